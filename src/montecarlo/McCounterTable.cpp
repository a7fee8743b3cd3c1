#include "montecarlo/McCounterTable.h"

namespace zefo {

LossCounters& McCounterTable::At(const BLOCK& block)
{
    for (auto& row : m_blocks)
        if (row.first == &block)
            return row.second;
    m_blocks.emplace_back(&block, LossCounters{});
    return m_blocks.back().second;
}

const LossCounters* McCounterTable::Find(const BLOCK& block) const
{
    for (const auto& row : m_blocks)
        if (row.first == &block)
            return &row.second;
    return nullptr;
}

void McCounterTable::AddMapped(const McCounterTable& other,
                               std::span<const std::pair<const BLOCK*, const BLOCK*>> places)
{
    for (const auto& [there, here] : places)
        if (const LossCounters* counts = there && here ? other.Find(*there) : nullptr)
            At(*here).Add(*counts);
    for (std::size_t i = 0; i < m_gates.size(); ++i)
        m_gates[i].Add(other.m_gates[i]);
}

void McCounterTable::Reset()
{
    m_blocks.clear();
    m_gates.fill(LossCounters{});
}

} // namespace zefo
