#include "beamline/solenoid_field_region.h"

#include "beamline/BLOCK_Sol.h"

namespace zefo {

namespace {
constexpr int kRegionStarts[] = {0, 6, 12};
} // namespace

void SolenoidFieldRegion(int& region, int& offset, const BLOCK_Sol& block)
{
    const int option = block.GetTuningOption();
    region = 2;
    for (int g = 0; g < 2; ++g) {
        if (option < kRegionStarts[g + 1]) {
            region = g;
            break;
        }
    }
    offset = option - kRegionStarts[region];
}

} // namespace zefo
