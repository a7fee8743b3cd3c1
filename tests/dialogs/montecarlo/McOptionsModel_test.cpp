// What opening the Monte Carlo options changes at once, and how a sigma cell is stored.
#include "dialogs/montecarlo/McOptionsModel.h"

#include "options/s_option.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(McOptionsModel, SetupCutsTheOrderAndTurnsLateralStragglingOff)
{
    struct Row { const char* what; int stored, highest; bool fission; int order, shownHighest, momentum; };
    constexpr Row rows[] = {
        {"order 3 on a second-order line", 3, 2, false, 2, 2, 0},
        {"order 1 kept", 1, 5, false, 1, 5, 0},
        {"a line without matrices counts as first order", 2, 0, false, 1, 1, 0},
        {"fission copies the angular switch", 2, 3, true, 2, 3, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        s_option o;
        o.MC_options_HighOrder = r.stored;
        o.MC_options_strag_lat = 1;
        o.MC_options_reaction_ang = 1;
        o.MC_options_reaction_mom = 0;
        EXPECT_EQ(ApplyMcOptionsSetup(o, r.highest, r.fission), r.shownHighest);
        EXPECT_EQ(o.MC_options_HighOrder, r.order);
        EXPECT_EQ(o.MC_options_strag_lat, 0);
        EXPECT_EQ(o.MC_options_reaction_mom, r.momentum);
    }
}

TEST(McOptionsModel, SigmaIsLimitedToItsRange)
{
    struct Row { const char* text; double sigma; };
    constexpr Row rows[] = {
        {"0.7", 0.5}, {"", 0.001}, {"0", 0.001}, {"0.25", 0.25}, {"  0.1", 0.1}, {".", 0.001}, {"0.0005", 0.001},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_DOUBLE_EQ(McSigmaFromText(r.text), r.sigma);
    }
}
