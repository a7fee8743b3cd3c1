// The RF separator scan on a scripted line: the grid and its degenerate ends, the checks of the parameter
// ranges, the rectangle of nuclei, what the separator is set to at each point, the normalized figures and
// their extremes, the log byte for byte, ESC (no point lines, the separator given back) and the progress.
#include "dialogs/optics/rf_scan_grid.h"

#include "rf_scan_script.h"
#include "rf_separator_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

// The 2 x 2 reference grid with a rate limit so low that the reference rates pass it. A null block
// is allowed: the scan then has no separator to set, and the tests of the figures alone use it
// that way. Mode 0 scans the phase, mode 1 the slit centre.
RfScanSettings referenceScan(BLOCK_Kicker* block, int tuningMode = 0)
{
    RfScanSettings s;
    s.grid = RfScanGridOf(ReferenceRfSettings(), tuningMode);
    s.block = block;
    s.primaryBeam = false;
    s.rateLimit = 1e-30;
    return s;
}

} // namespace

TEST(RfScanGrid, GridStepsAndDegenerateRanges)
{
    // The step is (max - min) / (n - 1), for example 180 / 4 = 45. One point would divide by zero,
    // and ends 1e-12 apart would give a step of 5e-13; both cases take 1 instead.
    struct Row {
        const char* what;
        double min, max;
        int n;
        int expectedN;
        double step;
    };
    const Row rows[] = {
        {"five phases over half a turn", 0.0, 180.0, 5, 5, 45.0},
        {"one point: the step is 1 for the frame", 10.0, 10.0, 1, 1, 1.0},
        {"a count below 1 is one point", 0.0, 180.0, 0, 1, 1.0},
        {"a vanishing step becomes 1", 5.0, 5.0 + 1e-12, 3, 3, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_datatw_options s;
        // Both axes get the same numbers, so the phase and the width are held to the same rule.
        s.Tmin = row.min, s.Tmax = row.max, s.T_N = row.n;
        s.Wmin = row.min, s.Wmax = row.max, s.W_N = row.n;
        const RfScanGridSpec g = RfScanGridOf(s, 0);
        EXPECT_EQ(g.nT, row.expectedN);
        EXPECT_EQ(g.nW, row.expectedN);
        EXPECT_DOUBLE_EQ(g.dT, row.step);
        EXPECT_DOUBLE_EQ(g.dW, row.step);
    }
}

TEST(RfScanGrid, RangesAreMadeUsableOrRefusedNamingTheCell)
{
    // The input is minimum, maximum and count of the first axis, then the same of the width.
    // Unlike RfScanGridOf, which turns a count below 1 into one point, this check refuses it. The
    // mode decides whether the first axis is named as phase or slit centre.
    struct Row {
        const char* what;
        RfScanRangeInput in;
        int mode;
        bool accepted;
        const char* cell;   // accepted: none
        double tMax, wMax;
    };
    const Row rows[] = {
        {"equal ends become minimum and minimum + 1", {10, 10, 3, 2, 2, 4}, 0, true, "", 11.0, 3.0},
        {"one point puts the maximum on the minimum", {10, 50, 1, 2, 8, 1}, 0, true, "", 10.0, 2.0},
        {"phase maximum below its minimum", {90, 10, 3, 2, 8, 4}, 0, false, "Phase shift (deg): maximum", 0, 0},
        {"slit-centre count below 1", {-5, 5, 0, 2, 8, 4}, 1, false, "Slits center (mm): number of points", 0, 0},
        {"width maximum below its minimum", {0, 90, 3, 8, 2, 4}, 0, false, "Slits width (mm): maximum", 0, 0},
        {"width count below 1", {0, 90, 3, 2, 8, -2}, 0, false, "Slits width (mm): number of points", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RfScanRangeCheck c = CheckRfScanRanges(row.in, row.mode);
        EXPECT_EQ(c.accepted, row.accepted);
        EXPECT_EQ(c.badCell, row.cell);
        // A refused row promises no ranges, so its two zeros are never compared.
        if (row.accepted) {
            EXPECT_DOUBLE_EQ(c.ranges.tMax, row.tMax);
            EXPECT_DOUBLE_EQ(c.ranges.wMax, row.wMax);
        }
    }
}

TEST(RfScanGrid, RectangleAroundTheFragmentKeepsItsCornersOnTheChart)
{
    // The corners are ordered lower Z, lower N, upper Z, upper N. In the last row 2 - 3 = -1 and 1
    // - 3 = -2 are both raised to 1, while the upper corner stays at Z + dP = 5 and N + dN = 4;
    // the rectangle is cut, not shifted.
    struct Row {
        int Z, N, dP, dN;
        ScanRectangle expected;
    };
    const Row rows[] = {
        {14, 28, 3, 3, {11, 25, 17, 31}},
        {14, 28, 0, 0, {14, 28, 14, 28}},   // the fragment alone
        {2, 1, 3, 3, {1, 1, 5, 4}},         // Z - dP and N - dN below 1 give 1
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "Z " << row.Z << " N " << row.N);
        EXPECT_EQ(RfScanRectangle(row.Z, row.N, row.dP, row.dN), row.expected);
    }
}

TEST(RfScanGrid, SetsThePhaseOrTheSlitCentreAndTheWidthAtEachPoint)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "phase scanned" : "slit centre scanned");
        SeparatorFixture line;
        BLOCK_Kicker& K = AddRfSeparator(line);
        K.Rf().SetPhaseShift(33.0);
        s_slit_one& slit = K.Plane(1).Slit();
        // These edges give a centre of 1 and a width of 8, and neither scanned width equals 8, so
        // a slit left unset would show up.
        slit.SetEdges(-3.0, 5.0, 0, 0);
        ScriptedRfLine host(&K, ReferenceRfRates());
        RfScanSettings s = referenceScan(&K, mode);
        if (mode == 1) {
            // The step has to change with the ends, because the grid already holds the 90 degree
            // step of the reference settings.
            s.grid.tMin = -4.0, s.grid.tMax = 4.0, s.grid.dT = 8.0;
        }
        RfScanGrid(s, host, ScanHooks{});
        // The loop below indexes four records, one for each Tune call, so a wrong count must end
        // the test here.
        ASSERT_EQ(host.seen.size(), 4u);
        const double firsts[2] = {s.grid.tMin, s.grid.tMax};
        for (std::size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            // The first axis is the outer loop and the width the inner one: k = 0, 1 have the
            // first minimum with widths 2 and 6, and k = 2, 3 the first maximum with the same
            // widths.
            const double first = firsts[k / 2], width = k % 2 == 0 ? 2.0 : 6.0;
            EXPECT_NEAR(host.seen[k].width, width, 1e-12);
            if (mode == 0) {
                EXPECT_DOUBLE_EQ(host.seen[k].phase, first);
                EXPECT_NEAR(host.seen[k].centre, 1.0, 1e-12);   // the centre stays
            } else {
                EXPECT_DOUBLE_EQ(host.seen[k].phase, 33.0);
                EXPECT_NEAR(host.seen[k].centre, first, 1e-12);
            }
        }
        // Both come back exactly.
        EXPECT_EQ(K.Rf().GetPhaseShift(), 33.0);
        // The edges are compared exactly, with no tolerance, so an edge rebuilt from centre and
        // width with a rounding error would fail. The slit is a reference into the block and shows
        // its state after the scan.
        EXPECT_EQ(slit.GetLeftEdge(), -3.0);
        EXPECT_EQ(slit.GetRightEdge(), 5.0);
    }
}

TEST(RfScanGrid, NormalizesAndCombinesAsWorkedOutByHand)
{
    ScriptedRfLine host(nullptr, ReferenceRfRates());
    const RfScanResult r = RfScanGrid(referenceScan(nullptr), host, ScanHooks{});
    ASSERT_TRUE(r.valid);
    EXPECT_FALSE(r.stopped);
    // The cell with the highest intensity has RateN = 1; a tenth of it gives 0 and a hundredth -1.
    EXPECT_DOUBLE_EQ(r.rateN[1], 1.0);
    // RateN is the decimal logarithm of 10 x rate / highest rate: 100 of 1000 gives log10(1) = 0
    // and 10 of 1000 gives log10(0.1) = -1.
    EXPECT_NEAR(r.rateN[0], 0.0, 1e-12);
    EXPECT_NEAR(r.rateN[3], -1.0, 1e-12);
    EXPECT_EQ(r.rate[2], -777.0);   // no fragment: no rate, no figures
    // -777 marks a point without figures. The point keeps its index, so the log goes from 1 to 3.
    EXPECT_EQ(r.combined[2], -777.0);
    // With weights 1, 1 and 0.1 this is RateN 1 + PurityN 0.5 + 0.1 x IP 0.5 = 1.55. Purity alone
    // peaks at point 3, where the combination is only -1 + 1 - 0.1 = -0.1.
    EXPECT_NEAR(r.combined[1], 1.55, 1e-12);
    EXPECT_EQ(r.extremes[kRfCombined].indexAtMaximum, 1);
    EXPECT_EQ(r.extremes[kRfPurity].indexAtMaximum, 3);
    EXPECT_EQ(RfScanLogText(r), kReferenceRfLog);
}

TEST(RfScanGrid, EqualMaximaKeepTheFirstPoint)
{
    // Points 0 to 2 tie in each figure and point 3 is lower, so a maximum replaced on equality
    // would end at index 2.
    ScriptedRfLine host(nullptr, {{50.0, 100.0}, {50.0, 100.0}, {50.0, 100.0}, {5.0, 100.0}});
    const RfScanResult r = RfScanGrid(referenceScan(nullptr), host, ScanHooks{});
    for (int f : {kRfIntensity, kRfPurity, kRfIP, kRfCombined})
        EXPECT_EQ(r.extremes[static_cast<std::size_t>(f)].indexAtMaximum, 0) << RfScanFigureName(f);
}

TEST(RfScanGrid, RatesAtOrBelowTheLimitOrImplausibleAreNotKept)
{
    struct Row {
        const char* what;
        ScriptedRfLine::Rates point;
        bool kept;
    };
    // The fragment's rate and the total must each lie strictly above the limit of 1. The 1e50 row
    // passes that limit and is refused by the upper bound alone.
    const Row rows[] = {
        {"above the limit", {2.0, 4.0}, true},
        {"at the limit", {1.0, 4.0}, false},
        {"total at the limit", {2.0, 1.0}, false},
        {"1e50 or more", {1e50, 2e50}, false},
        {"not in the store", {std::nullopt, 4.0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedRfLine host(nullptr, {row.point});
        RfScanSettings s = referenceScan(nullptr);
        // With a single point, refusing it leaves the scan with no maximum, which makes the whole
        // result invalid and its log empty.
        s.grid.nT = s.grid.nW = 1;
        s.rateLimit = 1.0;
        const RfScanResult r = RfScanGrid(s, host, ScanHooks{});
        EXPECT_EQ(r.valid, row.kept);
        EXPECT_EQ(r.rate[0] > 0.0, row.kept);
        if (!row.kept) {
            EXPECT_EQ(RfScanLogText(r), "");
        }
    }
}

TEST(RfScanGrid, EscapeAtThirdPointWritesNoPointLinesAndGivesTheSeparatorBack)
{
    SeparatorFixture line;
    BLOCK_Kicker& K = AddRfSeparator(line);
    K.Rf().SetPhaseShift(12.5);
    // This must be a copy: a reference would follow the scan and compare the slit with itself.
    const s_slit_one before = K.Plane(1).Slit();
    ScriptedRfLine host(&K, ReferenceRfRates());
    bool escape = false;
    // The flag goes up inside the third area calculation, so the scan has to finish that point and
    // stop before the fourth.
    host.during = [&](int point) { escape = point == 3; };
    ScanHooks hooks;
    hooks.escapePressed = [&] { return escape; };
    const RfScanResult r = RfScanGrid(referenceScan(&K), host, hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(host.areas, 3);
    EXPECT_EQ(K.Rf().GetPhaseShift(), 12.5);
    EXPECT_EQ(K.Plane(1).Slit(), before);
    // A maximum was found before ESC: the statistics without the combination, no header, no point lines.
    ASSERT_TRUE(r.valid);
    // RateN needs the highest rate of the whole grid, so an interrupted scan has no combined
    // figures. The Combined line then keeps its starting maximum of -1e50 and index -1.
    const std::string log = RfScanLogText(r);
    EXPECT_EQ(log.find("N\t"), std::string::npos);
    // rfind with position 0 tests for a prefix: the log must begin with the statistics.
    EXPECT_EQ(log.rfind("\n=============== statistics", 0), 0u);
    EXPECT_NE(log.find("Combined \t-1.000e+50\t0.000e+00 \t0.000e+00 \t-1\n"), std::string::npos);
    EXPECT_EQ(log.find("for combined plot"), std::string::npos);
}

TEST(RfScanGrid, PrimaryBeamIsAddedAtEveryPointWhenAsked)
{
    for (bool primary : {false, true}) {
        ScriptedRfLine host(nullptr, ReferenceRfRates());
        RfScanSettings s = referenceScan(nullptr);
        s.primaryBeam = primary;
        RfScanGrid(s, host, ScanHooks{});
        // Four points mean four calls, one for each point and not one for the scan.
        EXPECT_EQ(host.primaryBeams, primary ? 4 : 0);
    }
}

TEST(RfScanGrid, ProgressShowsTheShareDoneAndTheRemainingTime)
{
    ScriptedRfLine host(nullptr, ReferenceRfRates());
    // A scripted clock replaces real time: each area calculation sets it to 10 s times the point's
    // number, so the remaining times are exact.
    double now = 0.0;
    host.during = [&](int point) { now = 10.0 * point; };
    std::vector<std::pair<int, std::string>> shown;
    ScanHooks hooks;
    hooks.clockSeconds = [&] { return now; };
    hooks.progress = [&](int percent, const std::string& text) { shown.emplace_back(percent, text); };
    RfScanGrid(referenceScan(nullptr), host, hooks);
    // Progress is told before each point, at 0, 25, 50 and 75 percent; there is no call for 100.
    // The first text is empty because no finished point gives a time to extrapolate from.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], std::make_pair(0, std::string()));
    // After point 1 of 4 with 10 s spent: (4 - 1 + 1) x 10 / 1 = 40 s.
    EXPECT_EQ(shown[1], std::make_pair(25, std::string("it remains 00:00:40")));
    // After point 3 with 30 s spent: (4 - 3 + 1) x 30 / 3 = 20 s.
    EXPECT_EQ(shown[3], std::make_pair(75, std::string("it remains 00:00:20")));
}
