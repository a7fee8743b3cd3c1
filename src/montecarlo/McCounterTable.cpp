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

void McCounterTable::Reset()
{
    m_blocks.clear();
    m_gates.fill(LossCounters{});
}

} // namespace zefo
