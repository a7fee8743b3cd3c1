// The calculators' model half-lives over chains: made-up models where the frame rules need exact numbers,
// the installed alpha models for a difference over a real chain.
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/decay_half_life_chains.h"

#include "nucdata/Celement.h"
#include "nucdata/alpha_decay.h"
#include "nucdata/nuclide_status_grids.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace zefo;

namespace {

// Describes a single chain: the range starts and ends at the same Z, and the positions along it
// are N. The second argument is the number of the model to plot.
ChainMapRequest Chain(int Z, int first)
{
    ChainMapRequest r;
    r.chainKind = kChainZ;
    r.positionKind = kChainN;
    r.range = {Z, Z, 0};
    r.first = first;
    return r;
}

} // namespace

// The lower axis limit is 0.7 times the shortest half-life that takes part, but that half-life
// counts as at least 1e-20 s. So 5e-22 gives 0.7e-20, while 3e-5 gives 2.1e-5.
TEST(DecayHalfLifeChains, FissionFrameStartsAtTheShortestResolvedHalfLife)
{
    ScopedSession state;
    NuclideStatusGrids& grids = IsotopeGrids();
    // The grid stores the decay mode as a digit character, hence the added '0', in rows of
    // kRowLength entries, one row per Z.
    for (int N = 150; N <= 154; ++N)
        grids.status[static_cast<std::size_t>(100 * NuclideStatusGrids::kRowLength + N)] = '0' + kStatusSpontaneous_fission;
    struct Row {
        const char* what;
        double shortest, expectedYMin;
    };
    const Row rows[] = {
        {"below the resolved range: raised to 1e-20", 5e-22, 0.7e-20},
        {"within it", 3e-5, 0.7 * 3e-5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // N = 150: 0 s (takes no part), 151: the shortest, 152..154 longer, 155: none.
        const auto service = [&row](const Celement& n, int) {
            switch (n.GetN()) {
            // On a logarithmic axis a zero cannot be the lower limit, so this value must be left
            // out of the search for the shortest.
            case 150: return 0.0;
            case 151: return row.shortest;
            // The cast keeps the return type double, since all returns of the lambda have to agree
            // on one deduced type.
            case 155: return double(kMissingValue);
            default: return 1e3 * (n.GetN() - 151);
            }
        };
        const ChainMapPlot plot =
            DecayHalfLifeChains(DecayHalfLifeFamily::SpontaneousFission, Chain(100, 1), service, 2);
        EXPECT_DOUBLE_EQ(plot.yMin, row.expectedYMin);
        // The longest half-life is 1e3 x (154 - 151) = 3000 s, and the limit lies 5 above it.
        EXPECT_DOUBLE_EQ(plot.yMax, 3e3 + 5.0);
        EXPECT_TRUE(plot.yLog);
        EXPECT_EQ(plot.yTitle, "Spontaneous fission half-life, sec");
        EXPECT_EQ(plot.labels[0], "<formula 2 [NPA759(05)64]>");
        EXPECT_EQ(plot.labels[2], "");
    }
}

TEST(DecayHalfLifeChains, FissionPlotsOfTheBarrierSystematicsNameTheBarrierModel)
{
    ScopedSession state;
    // The labels and the number of curves must not depend on the values, so the models may answer
    // nothing at all.
    const auto none = [](const Celement&, int) { return double(kMissingValue); };
    struct Row {
        int first, second;
        bool difference;
        bool named;
    };
    // Method 5 is the one that uses the barrier model, whose number is the last argument of the
    // call. The barrier is named when that method is plotted alone, is either side of a
    // difference, or is part of all methods, which is selection 6.
    const Row rows[] = {{6, 0, false, true}, {5, 0, false, true}, {0, 5, true, true}, {1, 2, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first * 10 + row.second);
        ChainMapRequest r = Chain(100, row.first);
        r.second = row.second;
        r.difference = row.difference;
        const ChainMapPlot plot = DecayHalfLifeChains(DecayHalfLifeFamily::SpontaneousFission, r, none, 6);
        EXPECT_EQ(plot.labels[2], row.named ? "Fission Barrier model : 6 - FILE: P.Divovi et al., PRC91(2015)024310"
                                            : "");
        if (row.first == 6) {
            EXPECT_EQ(plot.curves.size(), 6u);
            EXPECT_EQ(plot.labels[0], "<All methods>");
            EXPECT_EQ(plot.title, "Spontaneous fission half-life");
        }
    }
}

TEST(DecayHalfLifeChains, DifferenceOfTwoAlphaModelsOverPolonium)
{
    test::InstalledSession installed;
    ChainMapRequest r = Chain(84, 1);   // Brown's formula ...
    r.difference = true;
    r.second = 2;                       // ... minus the older systematics
    const ChainMapPlot plot =
        DecayHalfLifeChains(DecayHalfLifeFamily::Alpha, r, DecayHalfLifeModelsInForce(DecayHalfLifeFamily::Alpha), 0);
    EXPECT_EQ(plot.title, "Alpha decay half-life  (difference between models)");
    EXPECT_EQ(plot.labels[0], "<1 - B.A.Zozid, PRC 46(1992)>  and  <2 - A.H.Ravudud et al.,1959>");
    const distribution& curve = plot.curves[0];
    double sum = 0.0;
    int n = 0;
    // The upper bound is inclusive because GetNumberOfBins is the highest index.
    for (int j = 0; j <= curve.GetNumberOfBins(); ++j) {
        const Celement polonium(84, static_cast<int>(std::lround(curve.GetX(j))), 0, 0);
        const double a = AlphaDecayHalfLife(polonium, 1), b = AlphaDecayHalfLife(polonium, 2);
        // A difference needs both models, so one missing half-life leaves the point missing and
        // out of the statistics.
        if (a == kMissingValue || b == kMissingValue) {
            EXPECT_EQ(curve.GetBin(j), kMissingValue);
            continue;
        }
        EXPECT_DOUBLE_EQ(curve.GetBin(j), a - b);   // seconds
        sum += (a - b) * (a - b);
        ++n;
    }
    // Guards against a chain with hardly any common points, and keeps the divisor n - 1 below well
    // away from zero.
    ASSERT_GT(n, 10);
    EXPECT_EQ(plot.compared, n);
    char text[64];
    // Sigma is the root of the summed squares over n - 1. The mean difference is not subtracted,
    // so a constant offset between the models counts too.
    std::snprintf(text, sizeof text, "sigma=%.3f     Npoints=%d", std::sqrt(sum / (n - 1)), n);
    EXPECT_EQ(plot.labels[2], text);
    // Brown's systematics against the measured 212Po half-life, 0.294(1) us (NUBASE2020): within a factor 3.
    const double T = AlphaDecayHalfLife(Celement(84, 128, 0, 0), 1);
    // The accepted window runs from 0.098 to 0.882 microseconds.
    EXPECT_GT(T, 0.294e-6 / 3.0);
    EXPECT_LT(T, 0.294e-6 * 3.0);
}
