#include "views/dynamic_plot_menu.h"

#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"

namespace zefo {

std::optional<int> PlotMenuRange(int id)
{
    for (int r = 0; r < plotmenu::kRanges; ++r)
        if (id >= plotmenu::kFirstId + plotmenu::kRangeStep * r && id < plotmenu::kRangeEnd + plotmenu::kRangeStep * r)
            return r;
    return std::nullopt;
}

int PlotMenuSlot(int id, int range) { return id - plotmenu::kFirstId - plotmenu::kRangeStep * range; }

std::vector<BLOCK*> PlotMenuBlocks(const BeamLine& line)
{
    std::vector<BLOCK*> blocks;
    if (const BLOCK* stripper = line.StripperAsBlock())
        for (BLOCK* b = NextNonFitBlock(stripper); b; b = NextNonFitBlock(b))
            blocks.push_back(b);
    return blocks;
}

} // namespace zefo
