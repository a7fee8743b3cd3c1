// The groups of the solenoid's tuning option: output sigmas, output centroids, matrix elements.
#include "beamline/line_in_force.h"
#include "beamline/solenoid_field_region.h"

#include "beamline/BLOCK_Sol.h"
#include "beamline/CreateBlock.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(SolenoidFieldRegion, SplitsTheTuningOptionAtSixAndTwelve)
{
    ScopedSession state;
    auto* sol = static_cast<BLOCK_Sol*>(CreateBlock(blockkind::kSolenoid, nullptr, nullptr));
    struct Row {
        int option, region, offset;
    };
    const Row rows[] = {
        {0, 0, 0},  {4, 0, 4},   {5, 0, 5},    // x, a, y, b, radius, radial angle of the sigmas
        {6, 1, 0},  {11, 1, 5},                // the same of the centroids
        {12, 2, 0}, {13, 2, 1},  {27, 2, 15},  // (x|x) .. (b|b)
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        sol->SetTuningOption(row.option);
        int region = -1, offset = -1;
        SolenoidFieldRegion(region, offset, *sol);
        EXPECT_EQ(region, row.region);
        EXPECT_EQ(offset, row.offset);
    }
}
