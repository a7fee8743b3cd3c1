#include "beamline/line_positions.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"

namespace zefo {

namespace {
constexpr double kNotInLine = -1.0;
} // namespace

bool OrderedSpan(BLOCK* a, BLOCK* b, BlockSpan& span)
{
    if (!a || !b)
        return false;
    BLOCK* first = nullptr;
    BLOCK* last = nullptr;
    for (BLOCK* block = a->Line().head(); block; block = NextEnabledBlock(block)) {
        if (!first && (block == a || block == b)) {
            first = block;
            last = block == a ? b : a;
        }
        if (first && block == last) {
            span = {first, last, first != a};
            return true;
        }
    }
    return false;
}

double LengthBeforeBlock(const BLOCK* block)
{
    double length = 0.0;
    for (const BLOCK* b = PreviousEnabledBlock(block); b; b = PreviousEnabledBlock(b))
        length += b->GetLength(false);
    return length;
}

double LengthToBlockEnd(const BLOCK* block) { return block->GetLength(false) + LengthBeforeBlock(block); }

double BlockDistance(BLOCK* a, BLOCK* b)
{
    if (a == b)
        return 0.0;
    BlockSpan span;
    if (!OrderedSpan(a, b, span))
        return kNotInLine;
    double length = 0.0;
    for (BLOCK* block = span.first;; block = NextEnabledBlock(block)) {
        length += block->GetLength(false);
        if (block == span.last)
            break;
    }
    return span.reversed ? -length : length;
}

BLOCK* FindBlockAtPosition(const BeamLine& line, double position, double& offset)
{
    double end = 0.0;
    for (BLOCK* b = line.head(); b; b = NextEnabledBlockSkipFit(b)) {
        if (!b->IsOptic())
            continue;
        const double start = end;
        end += b->GetLength(false);
        if (position <= end) {
            offset = position - start;
            return b;
        }
    }
    return nullptr;
}

} // namespace zefo
