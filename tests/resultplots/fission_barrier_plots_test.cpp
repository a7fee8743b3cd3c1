// The fission-barrier plots: barriers along chains over the shipped status grid with the program's models,
// a made-up model where the map's room must be overrun, and the barriers against angular momentum.
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/fission_barrier_plots.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/nuclide_chains.h"
#include "nucdata/nuclide_status_grids.h"
#include "resultplots/cross_section_chains.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zefo;

namespace {

// Builds a request for chains of constant Z with N as the position along each. The callers show
// the parity values: 0 takes every Z from firstZ to lastZ, 2 only the even ones. The model goes
// into the request's first slot; a test that wants a difference or a map sets the further fields
// itself.
ChainMapRequest isotopes(int firstZ, int lastZ, int parity, int model)
{
    ChainMapRequest r;
    r.chainKind = kChainZ;
    r.positionKind = kChainN;
    r.range = {firstZ, lastZ, parity};
    r.first = model;
    return r;
}

// The known stretch of an isotope chain: first N and one past the last.
std::pair<int, int> knownNeutrons(int Z)
{
    // The first two fields make it a chain of fixed Z running over N; the two zeros are
    // placeholders for the range that the next call fills in.
    NuclideChain chain{kChainZ, kChainN, 0, 0};
    ChainRangeOfKnownNuclides(chain, Z, kChainStatusGrid, false);
    return {chain.first, chain.end};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each call of models() and settings() builds its result from the options as they are then, so a
// test that changes an option must do so before it calls them.
struct FissionBarrierPlots : ::testing::Test {
    test::InstalledSession session;
    Options& options() { return session.state().options; }
    BarrierModels models() { return BarrierModelsOf(options(), session.state().nuclear); }
    BarrierSettings settings() { return BarrierSettingsOf(options().option); }
};

} // namespace

TEST_F(FissionBarrierPlots, OneModelAlongTheUraniumIsotopes)
{
    const ChainMapPlot plot = BuildBarrierChainPlot(isotopes(92, 92, 0, 1), settings(), models());
    ASSERT_EQ(plot.curves.size(), 1u);
    EXPECT_EQ(plot.legends[0], "Z=92");
    EXPECT_EQ(plot.xTitle, "N");
    EXPECT_EQ(plot.yTitle, " Fission barrier, MeV");
    EXPECT_EQ(plot.graphKind, 1);
    // The chain's stretch: from the lightest known isotope to the coordinate after the heaviest.
    const auto [first, end] = knownNeutrons(92);
    ASSERT_LT(first, end);
    // The axis leaves 0.4 free at each end. As the end is already one past the heaviest known
    // isotope, that isotope lies 1.4 from the right edge.
    EXPECT_DOUBLE_EQ(plot.xMin, first - 0.4);
    EXPECT_DOUBLE_EQ(plot.xMax, end + 0.4);
    // 238U's point is the rotating drop's barrier with the settings' corrections.
    const distribution& curve = plot.curves[0];
    // The curve has one point per N starting at the chain's first N, so the bin number is N minus
    // that start.
    const int bin238 = 146 - first;
    EXPECT_NEAR(curve.GetBin(bin238), FissionBarrierOf(options(), session.state().nuclear, Celement(92, 146, 92, 0), 0,
                                                       -1.0, 1, true),
                1e-12);
    EXPECT_GE(plot.yMin, 0.0);   // one model: the value axis starts at 0 at the lowest
    EXPECT_EQ(plot.labels[0], "<" + FissionBarrierModelNames()[1] + ">");
    EXPECT_EQ(plot.labels[1], "Z=92");
    EXPECT_EQ(plot.labels[2], "Barfac=1.00   Corrections [Odd-Even: \"yes\"  Shell: \"yes\"]  ");
}

TEST_F(FissionBarrierPlots, DifferenceOfTwoModelsWithItsSigma)
{
    // Parity 2 over 90 to 94 leaves Z = 90, 92 and 94, hence three curves. Model 0 is the first of
    // the pair and model 1, set below, is subtracted from it.
    ChainMapRequest r = isotopes(90, 94, 2, 0);
    r.difference = true;
    r.second = 1;
    const ChainMapPlot plot = BuildBarrierChainPlot(r, settings(), models());
    ASSERT_EQ(plot.curves.size(), 3u);
    EXPECT_EQ(plot.legends, (std::vector<std::string>{"Z=90", "Z=92", "Z=94"}));
    EXPECT_EQ(plot.labels[1], "Z=90-94 even");
    EXPECT_EQ(plot.labels[0], "Difference between: <" + FissionBarrierModelNames()[0] + ">  and  <" +
                                  FissionBarrierModelNames()[1] + ">");
    EXPECT_EQ(plot.yTitle, "d_Fission barrier, MeV");

    // Every point is the difference of the two models; sigma is their root mean square over all chains.
    const BarrierModels m = models();
    double sum = 0.0;
    int points = 0;
    for (std::size_t c = 0; c < plot.curves.size(); ++c) {
        const distribution& curve = plot.curves[c];
        const int Z = 90 + 2 * static_cast<int>(c);
        // The bin count is the number of intervals, so the last point has that very index and the
        // loop must include it.
        for (int j = 0; j <= curve.GetNumberOfBins(); ++j) {
            // Gaps in a curve count neither for sigma nor for the number of points.
            if (curve.GetBin(j) == kMissingValue)
                continue;
            // Rounded, not truncated: an abscissa a hair below a whole number would otherwise give
            // the neighbouring isotope.
            const int N = static_cast<int>(std::lround(curve.GetX(j)));
            const Celement nucleus(Z, N, Z, 0);
            EXPECT_NEAR(curve.GetBin(j), m.barrier(nucleus, 0, 0) - m.barrier(nucleus, 0, 1), 1e-9) << Z << " " << N;
            sum += curve.GetBin(j) * curve.GetBin(j);
            ++points;
        }
    }
    // Keeps the comparison above from passing on empty curves, and the division by points - 1
    // below from meeting 0.
    ASSERT_GT(points, 10);
    EXPECT_EQ(plot.compared, points);
    // The mean is not subtracted, though the divisor is points - 1: differences of 1, 2 and 2 MeV
    // would give sqrt(9 / 2) = 2.12.
    EXPECT_NEAR(plot.sigma, std::sqrt(sum / (points - 1)), 1e-9);
    EXPECT_TRUE(contains(plot.labels[2], "sigma=")) << plot.labels[2];
    EXPECT_TRUE(contains(plot.labels[2], "   Npoints=" + std::to_string(points))) << plot.labels[2];
    EXPECT_TRUE(contains(plot.labels[2], "Barfac=")) << plot.labels[2];
    EXPECT_FALSE(contains(plot.labels[2], "Mode=")) << plot.labels[2];   // no table model drawn
    EXPECT_LT(plot.yMin, 0.0);   // a difference may fall below 0
}

TEST_F(FissionBarrierPlots, AllModelsOnOneChain)
{
    // This option selects the "max" variant that the legends and the mode label below must show.
    options().option.FissionBarrier_InOutMax = 2;
    ChainMapRequest r = isotopes(92, 96, 0, kAllBarrierModels);   // every model on the lower chain value
    const ChainMapPlot plot = BuildBarrierChainPlot(r, settings(), models());
    // One curve per model, so the legends name models here and no longer the chains.
    ASSERT_EQ(plot.curves.size(), 7u);
    EXPECT_EQ(plot.legends[0], "\"Barfit\" - Z.E.Rediz");
    EXPECT_EQ(plot.legends[1], "\"FisRot\" - RLDM(Vadov)");
    EXPECT_EQ(plot.legends[3], "A.Rudezer et al.,NPA679 - \"max\"");
    EXPECT_EQ(plot.legends[4], "Experimental barriers - \"max\"");
    EXPECT_EQ(plot.legends[5], "P.Divovi ..,LANL-UR-08");
    EXPECT_TRUE(plot.labels[0].empty());
    EXPECT_TRUE(contains(plot.labels[2], "Barfac=1.00")) << plot.labels[2];
    EXPECT_TRUE(contains(plot.labels[2], "Mode=\"max\"")) << plot.labels[2];
    // All curves run along the uranium chain.
    const auto [first, end] = knownNeutrons(92);
    for (const distribution& curve : plot.curves)
        EXPECT_NEAR(curve.GetXMin(), first, 1e-3);   // neighbouring curves are shifted a hair apart
}

TEST_F(FissionBarrierPlots, DecayFilterKeepsOnlyNucleiOfThatStatus)
{
    ChainMapRequest r = isotopes(82, 82, 0, 1);
    r.decayFilter = 2;   // "Stable"
    const ChainMapPlot plot = BuildBarrierChainPlot(r, settings(), models());
    ASSERT_EQ(plot.curves.size(), 1u);
    EXPECT_EQ(plot.labels[1], "Z=82;     decay mode: Stable");
    const distribution& curve = plot.curves[0];
    int kept = 0, dropped = 0;
    for (int j = 0; j <= curve.GetNumberOfBins(); ++j) {
        const int N = static_cast<int>(std::lround(curve.GetX(j)));
        const bool stable = IsotopeStatus(Celement(82, N, 82, 0)) == kStatusStable;
        // Checked in both directions: a stable nucleus must have a value, and any other must leave
        // a gap.
        EXPECT_EQ(curve.GetBin(j) != kMissingValue, stable) << N;
        (stable ? kept : dropped) += 1;
    }
    // These counts keep the loop from passing on a chain that is empty or not filtered at all.
    EXPECT_GE(kept, 3);   // 206Pb, 207Pb, 208Pb at least
    // 208 - 82 = 126 is the neutron number of 208Pb; taking off the curve's first N gives its bin.
    EXPECT_NE(curve.GetBin(208 - 82 - static_cast<int>(curve.GetXMin())), kMissingValue);
    EXPECT_GT(dropped, 20);
}

TEST(FissionBarrierChainMap, StopsAtItsRoomAndSaysSo)
{
    // The fixture is not used here: the status grid is filled by hand, so the number of points can
    // be worked out exactly.
    ScopedSession state;
    NuclideStatusGrids& grids = IsotopeGrids();
    // A grid of 100 x 120 known nuclei: 12000 would-be points.
    for (int Z = 1; Z <= 100; ++Z)
        for (int N = 10; N < 130; ++N)
            grids.status[static_cast<std::size_t>(Z * NuclideStatusGrids::kRowLength + N)] = '0' + kStatusBetam;
    BarrierModels fake;
    // The same barrier for every nucleus, so no point is lost for want of a value and only the
    // room limits the count.
    fake.barrier = [](const Celement&, int, int) { return 5.0; };
    struct Row {
        const char* what;
        int lastZ;
        std::size_t points;
        bool full;
    };
    // Each chain gives 121 points, one more than its 120 known nuclei. 50 chains make 6050 and
    // fit; 100 would make 12100 and are cut at exactly 10000.
    const Row rows[] = {
        {"room to spare", 50, 50 * 121, false},   // N 10..130: the chain's stretch ends one past the last
        {"more than 10000", 100, 10000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ChainMapRequest r = isotopes(1, row.lastZ, 0, 1);
        r.twoDimensional = true;
        const ChainMapPlot plot = BuildBarrierChainPlot(r, BarrierSettings{}, fake);
        EXPECT_TRUE(plot.map);
        EXPECT_EQ(plot.graphKind, 25);
        EXPECT_EQ(plot.values.size(), row.points);
        EXPECT_EQ(plot.mapFull, row.full);
        // The text must appear only when the map was cut, in step with the flag.
        EXPECT_EQ(contains(plot.labels[2], kChainMapFullText), row.full) << plot.labels[2];
        EXPECT_EQ(plot.xTitle, "Protons (Z)");
        EXPECT_EQ(plot.yTitle, "Neutrons (N)");
    }
}

TEST_F(FissionBarrierPlots, UraniumAgainstAngularMomentum)
{
    options().option.FissionBarrier_Factor = 1.3;
    const Celement u238(92, 146, 92, 0);
    double B = 0.0, E = 0.0, zivevL = 0.0;
    // Called for its last output, the angular momentum at which this fit's barrier vanishes; B and
    // E are not used afterwards.
    BarFit(238, 92, 0, B, E, zivevL);
    const double rotatingL = FisRotVanishingL(238, 92);
    const BarrierVersusLPlot plot = BuildBarrierVersusLPlot(u238, zivevL, rotatingL, settings(), models());
    // The axis runs 10 units past the larger of the two vanishing momenta, so both curves are seen
    // to end.
    EXPECT_EQ(plot.n, static_cast<int>(std::lround(std::max(zivevL, rotatingL) + 10.0)));
    EXPECT_EQ(plot.zivev.GetNumberOfBins(), plot.n);
    EXPECT_TRUE(contains(plot.title, "fission barrier properties")) << plot.title;
    // With 0 here every L would take the first branch below, and the positive barriers would never
    // be checked.
    ASSERT_GT(plot.rotatingVanishingL, 0);
    for (int L = 0; L <= plot.n; ++L) {
        SCOPED_TRACE(L);
        double b = 0.0, e = 0.0, l = 0.0;
        BarFit(238, 92, L, b, e, l);
        // The factor 1.3 scales the fitted barrier; the yrast energy checked further down is
        // compared without it.
        EXPECT_NEAR(plot.zivev.GetBin(L), 1.3 * b, 1e-12);
        // From the vanishing momentum on, the barrier stays on the curve as 0 while the yrast
        // curve has a gap.
        if (L >= plot.rotatingVanishingL) {
            EXPECT_EQ(plot.rotating.GetBin(L), 0.0);
            EXPECT_EQ(plot.rotatingYrast.GetBin(L), kMissingValue);
        } else {
            EXPECT_GT(plot.rotating.GetBin(L), 0.0);
            EXPECT_NEAR(plot.rotatingYrast.GetBin(L), FisRotYrastEnergy(238, 92, L), 1e-12);
        }
    }
    EXPECT_EQ(plot.labels[1], "Barfac=1.30     Corrections [Odd-Even: \"yes\"  Shell: \"yes\"]");
    // The fit's momentum is cut to a whole number for the label, whereas the axis length above is
    // rounded: 78.9 would read 78.
    EXPECT_EQ(plot.labels[2], "Fission barriers vanish at L=" + std::to_string(static_cast<int>(zivevL)) +
                                  " (BarFit) & at L=" + std::to_string(plot.rotatingVanishingL) + " (FisRot)");
}

TEST_F(FissionBarrierPlots, AnInvalidFitLeavesGapsOnlyInItsGroundStateCurve)
{
    BarrierModels m = models();
    // Negative at every L, which marks the fit as invalid, and different at each L, so that a
    // shifted index would show.
    m.barFit = [](int, int, int L) { return BarFitValues{-1.0 - L, 0.0, 0.0}; };
    // The larger momentum, 40, plus 10 gives the 50 expected below.
    const BarrierVersusLPlot plot = BuildBarrierVersusLPlot(Celement(92, 146, 92, 0), 0.0, 40.0, settings(), m);
    EXPECT_EQ(plot.n, 50);
    for (int L = 0; L <= plot.n; ++L) {
        // The negative value is kept in the barrier curve, -4 at L = 3 for example; only the yrast
        // curve drops the point.
        EXPECT_EQ(plot.zivev.GetBin(L), -1.0 - L);   // the fit's value times the factor 1
        EXPECT_EQ(plot.zivevYrast.GetBin(L), kMissingValue);
    }
    EXPECT_TRUE(contains(plot.labels[2], "at L=0 (BarFit)")) << plot.labels[2];
}
