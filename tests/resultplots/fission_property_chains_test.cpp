/*
 * Checks how a mean fragment property is formed from fission sources and then drawn as chains, a
 * summary or a map. FakeSource supplies cross sections and emission losses per (Z, N); FakeControl
 * supplies the stretch of a chain and the stop flags. One source gives a property P and its weight
 * sigma for a nucleus, FissionPropertyAt adds P x sigma and sigma over the sources, and
 * FissionPropertyChains walks the requested chains with those sums. The frame and the label are
 * built last, from the request and the finished plot.
 */
#include "resultplots/fission_property_chains.h"

#include "base/missing_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace zefo {
namespace {

// A source whose tables are given cell by cell; cells not given read 0.
class FakeSource : public FissionPropertySource {
public:
    using Table = std::map<std::pair<int, int>, double>;
    Table finalCS, excitedCS, aIn, nIn, aOut, nOut;
    std::map<std::pair<int, int>, std::pair<double, double>> excitation;
    std::map<std::pair<int, int>, FissionPairMotion> motion;
    // sigmaF is the total that tkeSuppression multiplies: 0.05 of 1000 mb puts the limit at 50 mb.
    double sigmaF = 1000.0, Ex = 20.0;
    // read() consults this for FinalCS and ExcitedCS. The four loss getters go through at() and
    // stay cell by cell, so a test can make the cross sections uniform and still choose the
    // losses.
    std::function<double(int, int)> everywhere;   // when set, every table reads this

    static double at(const Table& t, int Z, int N)
    {
        // find() leaves the table as it is; operator[] would not compile on a const map and would
        // otherwise add cells.
        const auto it = t.find({Z, N});
        return it == t.end() ? 0.0 : it->second;
    }
    double read(const Table& t, int Z, int N) const { return everywhere ? everywhere(Z, N) : at(t, Z, N); }
    double FinalCS(int Z, int N) override { return read(finalCS, Z, N); }
    double ExcitedCS(int Z, int N) override { return read(excitedCS, Z, N); }
    double MassLossIn(int Z, int N) override { return at(aIn, Z, N); }
    double NeutronLossIn(int Z, int N) override { return at(nIn, Z, N); }
    double MassLossOut(int Z, int N) override { return at(aOut, Z, N); }
    double NeutronLossOut(int Z, int N) override { return at(nOut, Z, N); }
    void PairExcitation(int Z, int N, double& E1, double& E2) override
    {
        const auto it = excitation.find({Z, N});
        E1 = it == excitation.end() ? 0.0 : it->second.first;
        E2 = it == excitation.end() ? 0.0 : it->second.second;
    }
    // A split without an entry returns a default FissionPairMotion, so a kinetic energy test has
    // to fill in the motion itself.
    FissionPairMotion PairKinematics(int Z, int N) override
    {
        const auto it = motion.find({Z, N});
        return it == motion.end() ? FissionPairMotion{} : it->second;
    }
    double ExcitationEnergy() const override { return Ex; }
    double FissionCrossSection() const override { return sigmaF; }
};

// 92 and 238 matter for two-fragment requests of properties 2 to 7, where the partner is what
// remains of the projectile. The TKE suppression keeps its default unless a test sets it.
FissionPropertyRequest requestOf(int property, bool both)
{
    FissionPropertyRequest r;
    r.property = property;
    r.bothFragments = both;
    r.projectileZ = 92;
    r.projectileA = 238;
    return r;
}

// finalCS stays empty here, so a sigma of 10 shows that property 1 takes its weight from the
// excited fragments.
TEST(FissionPropertyOfSource, ExcitationEnergyOfOneOrBothFragments)
{
    FakeSource s;
    s.excitedCS[{50, 80}] = 10.0;
    s.excitation[{50, 80}] = {6.0, 9.0};
    s.excitedCS[{40, 60}] = 10.0;
    s.excitation[{40, 60}] = {-1.0, 9.0};   // a split that cannot give the fragment its energy
    // Both fragments add up, 6 + 9 = 15, but a negative first energy is passed on unchanged: {-1,
    // 9} gives -1 and not 8.
    struct Case { int Z, N; bool both; double P; } cases[] = {
        {50, 80, false, 6.0}, {50, 80, true, 15.0}, {40, 60, false, -1.0}, {40, 60, true, -1.0}};
    for (const Case& c : cases) {
        const FissionPropertyTerm t = FissionPropertyOfSource(s, requestOf(1, c.both), c.Z, c.N);
        EXPECT_DOUBLE_EQ(t.P, c.P) << c.Z << " " << c.both;
        EXPECT_DOUBLE_EQ(t.sigma, 10.0);
    }
    // A negative excitation gives nothing to the sums: the source counts 0 for that nucleus.
    FissionPropertySource* sources[] = {&s};
    // The weight has to vanish together with the product. With S left at 10 the impossible split
    // would still pull the mean down.
    const FissionPropertySums sums = FissionPropertyAt(sources, requestOf(1, true), 40, 60);
    EXPECT_EQ(sums.PS, 0.0);
    EXPECT_EQ(sums.S, 0.0);
}

// The motion holds energies per nucleon, so they are multiplied by mass numbers: 130 x 0.8 = 104
// for the fragment, and (42 + 62) x 1.2 = 124.8 more for the partner.
TEST(FissionPropertyOfSource, KineticEnergyNeedsAPartnerThatSurvives)
{
    FakeSource s;
    s.finalCS[{50, 80}] = 20.0;
    s.motion[{50, 80}] = {true, 0.8, 1.2, 42, 64};
    s.aOut[{42, 64}] = 2.4;            // partner after emission: N = trunc(64 - 2.4 + 0.5) = 62
    // The survival check reads the partner's cell before emission. (42, 62) is left at 0 here and
    // the pair still counts.
    s.finalCS[{42, 64}] = 5.0;
    const FissionPropertyTerm one = FissionPropertyOfSource(s, requestOf(0, false), 50, 80);
    EXPECT_DOUBLE_EQ(one.P, 130 * 0.8);
    const FissionPropertyTerm both = FissionPropertyOfSource(s, requestOf(0, true), 50, 80);
    EXPECT_DOUBLE_EQ(both.P, 130 * 0.8 + (42 + 62) * 1.2);
    EXPECT_DOUBLE_EQ(both.sigma, 20.0);

    // sigma goes to 0 along with P, so a nucleus with a lost partner drops out of the weighting
    // instead of entering as a zero.
    s.finalCS[{42, 64}] = 0.0;          // the partner is not made: the nucleus leaves the mean
    const FissionPropertyTerm lost = FissionPropertyOfSource(s, requestOf(0, true), 50, 80);
    EXPECT_EQ(lost.P, 0.0);
    EXPECT_EQ(lost.sigma, 0.0);

    s.motion[{50, 80}].valid = false;   // no kinematics: nothing
    EXPECT_EQ(FissionPropertyOfSource(s, requestOf(0, false), 50, 80).sigma, 0.0);

    // The fragment's own cross section below "TKE" x sigma_f drops its kinetic energy.
    s.motion[{50, 80}].valid = true;
    FissionPropertyRequest r = requestOf(0, false);
    r.tkeSuppression = 0.05;             // 50 mb > 20 mb
    EXPECT_EQ(FissionPropertyOfSource(s, r, 50, 80).P, 0.0);
    r.tkeSuppression = 0.01;             // 10 mb < 20 mb
    EXPECT_GT(FissionPropertyOfSource(s, r, 50, 80).P, 0.0);
}

// Properties 2, 3 and 4 are the losses dA, dN and their difference on the way in; 5, 6 and 7 are
// the same on the way out. The partner is found differently for the two groups, so its losses are
// stored in two different cells.
TEST(FissionPropertyOfSource, EmissionLossesWithThePartnerFromTheProjectile)
{
    FakeSource s;
    s.finalCS[{50, 80}] = 1.0;
    s.excitedCS[{50, 80}] = 1.0;
    s.aIn[{50, 80}] = 3.2;
    s.nIn[{50, 80}] = 3.0;       // D = 0.2
    s.aOut[{50, 80}] = 4.0;
    s.nOut[{50, 80}] = 4.0;      // D = 0 -> 1e-9
    // Partner for properties 2..4: Z' = trunc(50.2 + 0.5) = 50, A' = trunc(130 + 3.2 + 0.5) = 133,
    // Zc = 42, Nc = 238 - 133 - 42 = 63.
    s.aIn[{42, 63}] = 2.0;
    // The partner's own difference is 2.0 - 1.5 = 0.5, which makes property 4 for both fragments
    // 0.2 + 0.5 = 0.7.
    s.nIn[{42, 63}] = 1.5;
    // Partner for 5..7: (Z, A) itself: Zc = 42, Nc = 238 - 130 - 42 = 66.
    s.aOut[{42, 66}] = 1.0;
    // Equal losses again give a difference of 0, raised to 1e-9. The floor applies per fragment,
    // hence 2e-9 for the pair.
    s.nOut[{42, 66}] = 1.0;
    struct Case { int property; bool both; double P; } cases[] = {
        {2, false, 3.2}, {3, false, 3.0}, {4, false, 0.2},
        {2, true, 5.2}, {3, true, 4.5}, {4, true, 0.7},
        {5, false, 4.0}, {6, false, 4.0}, {7, false, 1e-9},
        {5, true, 5.0}, {6, true, 5.0}, {7, true, 2e-9},
    };
    // 3.2 - 3.0 is not exactly 0.2 in binary, so the comparison needs a tolerance. It stays well
    // under 1e-9, or the floor could disappear unnoticed.
    for (const Case& c : cases) {
        const double P = FissionPropertyOfSource(s, requestOf(c.property, c.both), 50, 80).P;
        EXPECT_NEAR(P, c.P, 1e-12) << "property " << c.property << " both " << c.both;
    }
    // A partner outside the tables adds 0 (1e-9 for a charge change).
    FissionPropertyRequest light = requestOf(4, true);
    // The partner charge becomes 40 - 50 = -10. The tolerance below is tightened to 1e-15 so that
    // the added 1e-9 is really tested.
    light.projectileZ = 40;
    EXPECT_NEAR(FissionPropertyOfSource(s, light, 50, 80).P, 0.2 + 1e-9, 1e-15);
}

// The weighted mean is (60 + 60) / 40 = 3, while a plain mean of 2 and 6 would give 4. The third
// source has no cell for the nucleus and changes neither sum.
TEST(FissionPropertyAt, WeightsBySigmaAndSkipsSourcesWithoutTheNucleus)
{
    FakeSource a, b, empty;
    a.finalCS[{50, 80}] = 30.0;
    a.aIn[{50, 80}] = 2.0;
    b.finalCS[{50, 80}] = 10.0;
    b.aIn[{50, 80}] = 6.0;
    FissionPropertySource* sources[] = {&a, &b, &empty};
    const FissionPropertySums s = FissionPropertyAt(sources, requestOf(2, false), 50, 80);
    EXPECT_DOUBLE_EQ(s.PS / s.S, (30 * 2.0 + 10 * 6.0) / 40.0);
    // With no source holding the nucleus S stays 0, so a caller must look at S before dividing by
    // it.
    const FissionPropertySums none = FissionPropertyAt(sources, requestOf(2, false), 51, 80);
    EXPECT_EQ(none.S, 0.0);
}

// Keeps two kinds of stop apart: stop is reset by ClearStop, pending survives it. That lets a test
// tell a stop consumed inside a chain from one still standing when the chain ends.
class FakeControl : public FissionChainControl {
public:
    int halfLength = 3;
    bool stop = false;
    int raiseAtStretch = -1;   // a stop arrives while this chain is prepared and stays to its end
    int stretches = 0, clears = 0;
    std::pair<int, int> ChainStretch(int, int, int value) override
    {
        // The counter is compared before it is raised, so 0 means the first chain and the default
        // -1 never matches.
        if (stretches++ == raiseAtStretch)
            pending = true;
        // The stretch is centred 20 above the chain's value: for value 80 and half length 3 it
        // runs from 97 to 104.
        return {value + 20 - halfLength, value + 20 + halfLength + 1};
    }
    bool StopRequested() override { return stop || pending; }
    void ClearStop() override
    {
        stop = false;
        ++clears;
    }
    bool pending = false;   // not cleared: seen after the chain's coordinates
};

// Asks for the mean dA_in of a single fragment. With functionOf at 2 the isotope chains run over
// N; a test that wants Z as the coordinate resets it to 0.
FissionPropertyChainRequest chainRequest(int plotType, int lower, int upper, int selection)
{
    FissionPropertyChainRequest r;
    r.chain.plotType = plotType;
    r.chain.functionOf = 2;
    r.range[s_plot_range::kLower] = lower;
    r.range[s_plot_range::kUpper] = upper;
    r.range[s_plot_range::kSelection] = selection;
    r.property = requestOf(2, false);
    return r;
}

TEST(FissionPropertyChains, IsotopeChainsAndTheirLabel)
{
    FakeSource s;
    // The equal 5 mb weights cancel in the mean, so the curve shows the losses themselves: 1, 2
    // and 3 at N = 100, 101 and 102.
    s.everywhere = [](int, int N) { return N >= 100 && N <= 102 ? 5.0 : 0.0; };
    for (int Z = 80; Z <= 84; ++Z)
        for (int N = 100; N <= 102; ++N)
            s.aIn[{Z, N}] = N - 99.0;
    FissionPropertySource* sources[] = {&s};
    FakeControl control;
    // Selection 2 keeps the even values, so 81 and 83 are skipped and the label ends in "even".
    const FissionPropertyChainRequest r = chainRequest(0, 80, 84, 2);
    const FissionPropertyChainPlot plot = FissionPropertyChains(r, sources, control, 1e-20);
    ASSERT_EQ(plot.chainValues, (std::vector<int>{80, 82, 84}));
    ASSERT_EQ(plot.curves.size(), 3u);
    EXPECT_EQ(plot.curves[0].name, "Z=80");
    EXPECT_DOUBLE_EQ(plot.curves[0].weight, 3.0);   // the old maximum of the normalised curve
    EXPECT_DOUBLE_EQ(plot.valueMin, 1.0);
    EXPECT_DOUBLE_EQ(plot.valueMax, 3.0);
    EXPECT_DOUBLE_EQ(plot.coordinateMin, 100.0);
    EXPECT_DOUBLE_EQ(plot.coordinateMax, 102.0);
    EXPECT_EQ(FissionPropertyLabel0(r, plot, "238U 1000 MeV/u", "Pb"),
              "--- just ONE fragment ---      238U 1000 MeV/u + Pb ->  Z=80-84 even");
    // Equal limits shorten the label to one value, without a range or a parity word.
    const FissionPropertyChainRequest single = chainRequest(0, 82, 82, 0);
    const FissionPropertyChainPlot one = FissionPropertyChains(single, sources, control, 1e-20);
    EXPECT_EQ(FissionPropertyLabel0(single, one, "P", "T"), "--- just ONE fragment ---      P + T ->  Z=82");
    // The one-dimensional frame follows the non-zero coordinates and values.
    const ChainPlotFrame f = FissionPropertyFrame(r, plot, false, 0, 0);
    // The x range is widened by 0.4 on both sides. The lower y limit lies 0.1 under the smallest
    // value, and the upper one 1% over the largest: 3 x 1.01 = 3.03.
    EXPECT_DOUBLE_EQ(f.xMin, 99.6);
    EXPECT_DOUBLE_EQ(f.xMax, 102.4);
    EXPECT_DOUBLE_EQ(f.yMin, 0.9);
    EXPECT_DOUBLE_EQ(f.yMax, 3.03);
    EXPECT_EQ(f.yTitle, "dA_in (nucl)");
}

TEST(FissionPropertyChains, MissingBinsStayAndCountAsNonZeroWhenCut)
{
    // Isobar chains over Z: A = 6 with Z from -1 .. 7 holds positions that name no nucleus (N < 0 or Z < 0).
    FakeSource s;
    s.everywhere = [](int Z, int) { return Z == 2 ? 1.0 : 0.0; };
    s.aIn[{2, 4}] = 1.5;
    FissionPropertySource* sources[] = {&s};
    class Stretch : public FakeControl {
        // The stretch is forced past both ends of the isobar: at Z = -1 there is no such charge,
        // and at Z = 7 the neutron number would be 6 - 7 = -1.
        std::pair<int, int> ChainStretch(int, int, int) override { return {-1, 8}; }
    } control;
    FissionPropertyChainRequest r = chainRequest(1, 6, 6, 0);
    r.chain.functionOf = 0;
    const FissionPropertyChainPlot plot = FissionPropertyChains(r, sources, control, 1e-20);
    ASSERT_EQ(plot.curves.size(), 1u);
    const distribution& d = plot.curves[0].values;
    // The -777 at Z = -1 stays as the first bin; zeros after Z = 2 up to the -777 at Z = 7, 8 are kept.
    EXPECT_DOUBLE_EQ(d.GetX(0), -1.0);
    // Trimming of empty ends tests for zero, and -777 is not zero. If missing bins were trimmed as
    // well, the curve would shrink towards Z = 2.
    EXPECT_EQ(d.GetBin(0), kMissingValue);
    EXPECT_EQ(d.GetBin(d.GetNumberOfBins()), kMissingValue);
}

// Each chain holds one nucleus with a cross section, at N = 100, so its mean is that nucleus's
// loss Z - 78: 2, 3 and 4. Z = 81 would give 3, but its weight is under the 1e-20 passed in.
TEST(FissionPropertyChains, SummaryOverChainsAndItsThreshold)
{
    FakeSource s;
    s.everywhere = [](int Z, int N) { return N == 100 ? (Z == 81 ? 1e-30 : 4.0) : 0.0; };
    for (int Z = 80; Z <= 82; ++Z)
        s.aIn[{Z, 100}] = Z - 78.0;
    FissionPropertySource* sources[] = {&s};
    FakeControl control;
    FissionPropertyChainRequest r = chainRequest(6, 80, 82, 0);
    const FissionPropertyChainPlot plot = FissionPropertyChains(r, sources, control, 1e-20);
    ASSERT_TRUE(plot.summary.has_value());
    EXPECT_EQ(plot.summaryName, "<dA_in>");
    EXPECT_DOUBLE_EQ(plot.summary->GetBin(0), 2.0);
    EXPECT_DOUBLE_EQ(plot.summary->GetBin(1), 0.0);   // 1e-30 mb is below the threshold
    EXPECT_DOUBLE_EQ(plot.summary->GetBin(2), 4.0);
    // The zero of the rejected chain is left out of the minimum; otherwise the frame would start
    // near 0 instead of at 1.9.
    EXPECT_DOUBLE_EQ(plot.summaryMin, 2.0);
    EXPECT_DOUBLE_EQ(plot.summaryMax, 4.0);
    const ChainPlotFrame f = FissionPropertyFrame(r, plot, false, 0, 0);
    EXPECT_DOUBLE_EQ(f.yMin, 1.9);
    EXPECT_DOUBLE_EQ(f.xMin, 79.6);
    EXPECT_EQ(f.yTitle, "<dA_in> (nucl)");
}

// A stop seen at a nucleus is cleared and both chains are finished. A stop still raised after a
// chain ends the loop, keeps the curve already made and leaves out the summary.
TEST(FissionPropertyChains, StopsInsideAndAfterAChain)
{
    FakeSource s;
    s.everywhere = [](int, int) { return 1.0; };
    s.aIn[{80, 100}] = 1.0;
    FissionPropertySource* sources[] = {&s};
    FakeControl inside;
    inside.stop = true;           // consumed at the first nucleus; the walk goes on
    const FissionPropertyChainPlot went = FissionPropertyChains(chainRequest(0, 80, 81, 0), sources, inside, 1e-20);
    EXPECT_FALSE(went.stopped);
    EXPECT_EQ(went.curves.size(), 2u);
    EXPECT_EQ(inside.clears, 1);
    FakeControl after;
    after.raiseAtStretch = 0;     // still set after the first chain: the loop ends
    const FissionPropertyChainPlot ended = FissionPropertyChains(chainRequest(6, 80, 82, 0), sources, after, 1e-20);
    EXPECT_TRUE(ended.stopped);
    EXPECT_EQ(ended.curves.size(), 1u);
    EXPECT_FALSE(ended.summary.has_value());
}

// With the Coulomb frame switched on, the upper limits come from the projectile numbers passed in,
// 92 + 1 and 146 + 1, whatever the plot type. Only the left edge differs between the types tested.
TEST(FissionPropertyChains, MapFramesAndTheirRoom)
{
    FakeSource s;
    s.everywhere = [](int, int) { return 1.0; };
    for (int Z = 30; Z <= 32; ++Z)
        for (int N = 40; N <= 60; ++N)
            s.aIn[{Z, N}] = 1.0;
    FissionPropertySource* sources[] = {&s};
    FakeControl control;
    control.halfLength = 2;
    struct Case { int plotType; double xMin; } cases[] = {{0, 2.0}, {1, 2.0}, {2, 2.0}, {3, -10.0}, {4, -70.0}};
    for (const Case& c : cases) {
        FissionPropertyChainRequest r = chainRequest(c.plotType, 30, 32, 0);
        r.twoDimensional = true;
        const FissionPropertyChainPlot plot = FissionPropertyChains(r, sources, control, 1e-20);
        const ChainPlotFrame coulomb = FissionPropertyFrame(r, plot, true, 92, 146);
        EXPECT_DOUBLE_EQ(coulomb.xMin, c.xMin) << c.plotType;
        EXPECT_DOUBLE_EQ(coulomb.xMax, 93.0);
        EXPECT_DOUBLE_EQ(coulomb.yMin, 2.0);
        EXPECT_DOUBLE_EQ(coulomb.yMax, 147.0);
    }
    FissionPropertyChainRequest r = chainRequest(0, 30, 32, 0);
    r.twoDimensional = true;
    const FissionPropertyChainPlot plot = FissionPropertyChains(r, sources, control, 1e-20);
    const ChainPlotFrame f = FissionPropertyFrame(r, plot, false, 0, 0);
    EXPECT_DOUBLE_EQ(f.xMin, 29.6);
    EXPECT_DOUBLE_EQ(f.xMax, 32.4);
    EXPECT_DOUBLE_EQ(f.yMin, 47.6);   // N from 48 to 52 for value + 20 -+ 2
    EXPECT_EQ(f.xTitle, "Protons (Z)   -- final --");
    EXPECT_FALSE(plot.map.full);

    // More positive nuclei than the map holds: the map stops at its room and says so.
    FakeSource wide;
    wide.everywhere = [](int, int) { return 1.0; };
    wide.nOut.clear();
    // 120 chains of at least 121 positions offer more than 13,000 nuclei with N >= 0, which is
    // meant to exceed the room of the map.
    FissionPropertyChainRequest big = chainRequest(0, 1, 120, 0);
    big.twoDimensional = true;
    big.property = requestOf(7, false);   // dZ_out: at least 1e-9 everywhere
    FakeControl longChains;
    longChains.halfLength = 60;
    FissionPropertySource* many[] = {&wide};
    const FissionPropertyChainPlot full = FissionPropertyChains(big, many, longChains, 1e-20);
    EXPECT_TRUE(full.map.full);
    // The map is filled exactly to its limit, so the nucleus that finds no room is not stored.
    EXPECT_EQ(full.map.x.size(), static_cast<std::size_t>(kMaxCrossSectionMapPoints));
}

} // namespace
} // namespace zefo
