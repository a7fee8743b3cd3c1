#pragma once
// The loss counters of one Monte Carlo window: one record per block the events reached and the four gate
// records. Each window owns its table, so two windows open on the same line never mix their counts; the
// transport counts into the table of the isotope it traces, the statistics window reads it.
#include "beamline/block_records.h"

#include <array>
#include <span>
#include <utility>
#include <vector>

namespace zefo {

class BLOCK;

class McCounterTable {
public:
    // The record of the block, made (zero) on its first use. Allocates only the first time a block is met:
    // an event loop that reaches the same blocks again allocates nothing.
    LossCounters& At(const BLOCK& block);
    // The record of the block, or null when no event reached it.
    const LossCounters* Find(const BLOCK& block) const;
    LossCounters& Gate(int i) { return m_gates[static_cast<std::size_t>(i)]; }
    const LossCounters& Gate(int i) const { return m_gates[static_cast<std::size_t>(i)]; }
    // Every record zero; the blocks are forgotten (they may have left the line), the memory kept.
    void Reset();
    // Adds the counts of other, a table of the same events' isotopes traced on another copy of the line:
    // places pairs each block of that copy with this table's block at its place. Blocks other has no
    // record of count nothing; the gates add up.
    void AddMapped(const McCounterTable& other, std::span<const std::pair<const BLOCK*, const BLOCK*>> places);

private:
    std::vector<std::pair<const BLOCK*, LossCounters>> m_blocks;
    std::array<LossCounters, 4> m_gates{};
};

} // namespace zefo
