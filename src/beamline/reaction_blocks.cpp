#include "beamline/reaction_blocks.h"

#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"

namespace zefo {

namespace {

constexpr int kMaxReactionBlocks = 3;   // behind the stripper

// Calls visit(block) for the enabled blocks after the stripper block up to the first one behind an
// enabled Faraday cup; visit returns false to stop.
template <class Visit>
void walkBehindStripper(const BeamLine& line, Visit visit)
{
    bool cupPassed = false;
    for (BLOCK* b = NextEnabledBlock(line.StripperAsBlock()); b && !cupPassed; b = NextEnabledBlock(b)) {
        if (!visit(b))
            return;
        cupPassed = b->IsFaradayCup();
    }
}

} // namespace

bool IsCountedMatterBlock(const BLOCK* block)
{
    if (!block || !block->IsEnabled())
        return false;
    const int kind = block->GetKind();
    if (kind < blockkind::kTarget || kind > blockkind::kMaterial || IsAfterFaradayCup(block))
        return false;
    const auto* matter = static_cast<const BLOCK_Compound_CS*>(block);
    return matter->GetFlag() != 0 && matter->GetThickness() > 0.0;
}

int CountedBlockOrdinal(const BeamLine& line, const BLOCK* block)
{
    int count = 1;
    int result = -1;
    walkBehindStripper(line, [&](BLOCK* b) {
        if (IsCountedMatterBlock(b))
            ++count;
        if (block && b == block) {
            result = count - 1;
            return false;
        }
        return true;
    });
    return result >= 0 ? result : count;
}

int LimitCountedMatterBlocks(BeamLine& line)
{
    int count = 1;
    walkBehindStripper(line, [&count](BLOCK* b) {
        if (IsCountedMatterBlock(b)) {
            if (count <= kMaxReactionBlocks)
                ++count;
            else
                static_cast<BLOCK_Compound_CS*>(b)->SetFlag(0);
        }
        return true;
    });
    return count;
}

BLOCK* NthCountedBlock(BeamLine& line, int n)
{
    BLOCK* found = nullptr;
    int index = 0;
    walkBehindStripper(line, [&](BLOCK* b) {
        if (IsCountedMatterBlock(b) && index++ == n) {
            found = b;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace zefo
