#include "resultplots/target_wedge_scan.h"

#include "resultplots/target_wedge_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace zefo {
namespace {

// A line whose rates at the end depend on the two thicknesses only; it records what the scan set.
class FakeLine : public TargetWedgeServices {
public:
    std::function<TargetWedgeRates(double a, double b)> rates;   // a, b: the two variables of the mode
    int mode = 0;
    double merit = 1.0;
    bool tunes = true;
    double angle = 2.5;
    std::function<void(int)> duringArea;   // runs inside each area calculation with its count

    double target = 0.0, wedge1 = 0.0, wedge2 = 0.0;
    std::vector<std::string> calls;
    int areas = 0;
    int beams = 0;
    int accepted = 0;

    void SetTargetThickness(double t) override { target = t; }
    void SetWedgeThickness(int wedge, double t) override { (wedge == 1 ? wedge1 : wedge2) = t; }
    double OptimizeChargeStates() override
    {
        calls.push_back("charge states");
        return merit;
    }
    void AcceptChargeStates() override { ++accepted; }
    bool TuneLine() override
    {
        calls.push_back("tune");
        return tunes;
    }
    double AdjustWedgeAngles() override { return angle; }
    void CalculateArea() override
    {
        calls.push_back("area");
        ++areas;
        if (duringArea)
            duringArea(areas);
    }
    void CalculatePrimaryBeam() override
    {
        calls.push_back("beam");
        ++beams;
    }
    TargetWedgeRates ReadRates() override
    {
        return mode == 0 ? rates(target, wedge1) : rates(wedge1, wedge2);
    }
};

s_datatw_options settings2x2()
{
    s_datatw_options s;
    s.Tmin = 10.0;
    s.Tmax = 20.0;
    s.T_N = 2;
    s.Wmin = 100.0;
    s.Wmax = 200.0;
    s.W_N = 2;
    s.coef0 = 0.5;   // WI
    s.coef1 = 0.6;   // WP
    s.coef2 = 1.0;   // WIP
    return s;
}

TargetWedgeRequest requestOf(const s_datatw_options& s, bool wedge1 = true, bool wedge2 = false)
{
    TargetWedgeRequest r;
    r.grid = TargetWedgeGridOf(s, wedge1, wedge2);
    r.wedge1 = wedge1;
    r.wedge2 = wedge2;
    r.primaryBeam = true;
    r.threshold = 1e-20;
    r.WI = s.coef0;
    r.WP = s.coef1;
    r.WIP = s.coef2;
    return r;
}

// Four points of the 2 x 2 grid: the best at (10, 200); none at (20, 100).
TargetWedgeRates fourPoints(double t, double w)
{
    if (t == 10.0 && w == 100.0)
        return {1000.0, 100.0};
    if (t == 10.0 && w == 200.0)
        return {2000.0, 1000.0};
    if (t == 20.0 && w == 100.0)
        return {1000.0, std::nullopt};
    return {1000.0, 10.0};
}

std::string written(const TargetWedgeResult& result)
{
    std::FILE* file = std::tmpfile();
    WriteTargetWedgeFile(file, result);
    std::rewind(file);
    std::string text;
    for (int ch; (ch = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(ch));
    std::fclose(file);
    return text;
}

ScanHooks noHooks(std::function<bool()> escape = {})
{
    ScanHooks h;
    h.escapePressed = std::move(escape);
    return h;
}

TEST(TargetWedgeGrid, CountsAndStepsFollowTheModeAndTheWedgesPresent)
{
    struct Row {
        const char* what;
        int mode;
        bool wedge1, wedge2;
        int nx, ny;
        double sx, sy;
        const char* xName;
        const char* yName;
    };
    const Row rows[] = {
        {"target and wedge", 0, true, false, 20, 15, 10.0, 5.0, "Target", "Wedge"},
        {"no wedge: a scan over the target only", 0, false, false, 20, 1, 10.0, 70.0, "Target", "Wedge"},
        {"two wedges", 1, true, true, 15, 10, 5.0, 3.0, "Wedge1", "Wedge2"},
        {"no second wedge", 1, true, false, 15, 1, 5.0, 27.0, "Wedge1", "Wedge2"},
        {"no first wedge", 1, false, true, 1, 10, 70.0, 3.0, "Wedge1", "Wedge2"},
    };
    s_datatw_options s;
    s.Tmin = 10.0, s.Tmax = 200.0, s.T_N = 20;
    s.Wmin = 30.0, s.Wmax = 100.0, s.W_N = 15;
    s.W2min = 3.0, s.W2max = 30.0, s.W2_N = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s.mode = row.mode;
        const TargetWedgeGrid g = TargetWedgeGridOf(s, row.wedge1, row.wedge2);
        EXPECT_EQ(g.nx, row.nx);
        EXPECT_EQ(g.ny, row.ny);
        EXPECT_DOUBLE_EQ(g.sx, row.sx);
        EXPECT_DOUBLE_EQ(g.sy, row.sy);
        EXPECT_EQ(g.xName, row.xName);
        EXPECT_EQ(g.yName, row.yName);
    }
    // Equal ends give a step of 1 rather than 0.
    s.mode = 0;
    s.Tmax = s.Tmin;
    EXPECT_DOUBLE_EQ(TargetWedgeGridOf(s, true, false).sx, 1.0);
    EXPECT_STREQ(TargetWedgeModeName(0), "Target & Wedge");
    EXPECT_STREQ(TargetWedgeModeName(1), "Wedge1 & Wedge2");
}

TEST(TargetWedgeRectangle, SurroundsTheFragmentAndStopsNearTheReferenceNucleus)
{
    struct Row {
        const char* what;
        int Z, N, dP, dN, refZ, refN, margin;
        ScanRectangle expected;
    };
    const Row rows[] = {
        {"20Ca-47 below a 48Ca beam: cut at Z 22, N 30", 20, 27, 3, 3, 20, 28, 2, {17, 24, 22, 30}},
        {"far from the beam", 14, 28, 3, 3, 20, 28, 2, {11, 25, 17, 30}},
        {"light fragment: corners at least 1", 2, 1, 3, 3, 20, 28, 2, {1, 1, 5, 4}},
        {"fusion residue: the compound nucleus with no margin", 50, 58, 3, 3, 52, 60, 0, {47, 55, 52, 60}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(TargetWedgeRectangle(row.Z, row.N, row.dP, row.dN, row.refZ, row.refN, row.margin), row.expected);
    }
}

TEST(TargetWedgePointAngle, CalculatesOrScalesOnlyPlaneWedgesOfAFixedAngleMode)
{
    struct Row {
        const char* what;
        WedgeAngleInput in;
        std::optional<double> expected;
    };
    const Row rows[] = {
        {"calculated achromatic", {0, 0, 0, 5.0, 100.0, 200.0, 7.5, 9.0}, 7.5},
        {"calculated monochromatic", {0, 1, 0, 5.0, 100.0, 200.0, 7.5, 9.0}, 9.0},
        {"calculated, not found: 0", {0, 0, 0, 5.0, 100.0, 200.0, -777.0, 9.0}, 0.0},
        {"scaled achromatic", {0, 0, 1, 5.0, 100.0, 200.0, -777.0, -777.0}, 10.0},
        {"scaled with initial thickness 0 keeps the angle", {0, 0, 1, 5.0, 0.0, 200.0, -777.0, -777.0}, 5.0},
        {"scaled monochromatic keeps the angle", {0, 1, 1, 5.0, 100.0, 200.0, -777.0, -777.0}, 5.0},
        {"user-defined angle mode: kept", {0, 2, 0, 5.0, 100.0, 200.0, 7.5, 9.0}, std::nullopt},
        {"curved profile: kept", {2, 0, 0, 5.0, 100.0, 200.0, 7.5, 9.0}, std::nullopt},
        {"custom shape: kept", {3, 1, 1, 5.0, 100.0, 200.0, 7.5, 9.0}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<double> got = TargetWedgePointAngle(row.in);
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *row.expected);
        }
    }
}

TEST(TargetWedgeScan, FindsTheBestPointAndWritesTheStatisticsFile)
{
    const s_datatw_options s = settings2x2();
    FakeLine line;
    line.rates = fourPoints;
    const TargetWedgeResult r = TargetWedgeScan(requestOf(s), line, noHooks());

    ASSERT_TRUE(r.valid);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(line.areas, 4);
    EXPECT_EQ(line.beams, 4);
    // Index k = ix * ny + iy: x runs in the outer loop.
    EXPECT_EQ(r.x, (std::vector<double>{10, 10, 20, 20}));
    EXPECT_EQ(r.y, (std::vector<double>{100, 200, 100, 200}));
    EXPECT_EQ(r.xErr[0], 5.0);
    EXPECT_EQ(r.yErr[3], 50.0);
    EXPECT_EQ(r.rate[2], -777.0);
    EXPECT_EQ(r.IP[2], -777.0);
    // At the point of the largest rate and purity: Ir = Pn = IP = 1, combined = WI + WP + WIP.
    EXPECT_EQ(r.extremes[kTwCombined].indexAtMaximum, 1);
    EXPECT_DOUBLE_EQ(r.IP[1], 1.0);
    EXPECT_NEAR(r.combined[1], 2.1, 1e-12);
    EXPECT_EQ(r.extremes[kTwTotal].maximum, 2000.0);

    const std::string expected =
        "N\tTarget       \tWedge          \tRate        \tTotal        \tPurity       \tRateN       \tPurityN      "
        "\tIP_N      \tCombined  \tWedgeAngle\n"
        "0\t1.000e+01 \t1.000e+02 \t1.000e+02 \t1.000e+03 \t1.000e-01 \t0.000e+00 \t2.000e-01 \t0.000e+00 "
        "\t1.200e-01 \t2.500e+00 \n"
        "1\t1.000e+01 \t2.000e+02 \t1.000e+03 \t2.000e+03 \t5.000e-01 \t1.000e+00 \t1.000e+00 \t1.000e+00 "
        "\t2.100e+00 \t2.500e+00 \n"
        "3\t2.000e+01 \t2.000e+02 \t1.000e+01 \t1.000e+03 \t1.000e-02 \t-1.000e+00\t2.000e-02 \t-2.000e-02"
        "\t-5.080e-01\t2.500e+00 \n"
        "\n=============== statistics ==================\n\n"
        "model    \tmaximum     \tTarget    \tWedge      \tindex\n"
        "Intensity\t1.000e+03 \t1.000e+01 \t2.000e+02 \t1\n"
        "Purity   \t5.000e-01 \t1.000e+01 \t2.000e+02 \t1\n"
        "IP       \t1.000e+00 \t1.000e+01 \t2.000e+02 \t1\n"
        "Combined \t2.100e+00 \t1.000e+01 \t2.000e+02 \t1\n"
        "\n\n=============== for combined plot ==================\n\n"
        "model    \tIntensity     \tPurity     \tIP\n"
        "Combined \t1.000e+03 \t5.000e-01 \t1.000e+00 \n";
    EXPECT_EQ(written(r), expected);
}

TEST(TargetWedgeScan, SetsTheVariablesOfTheMode)
{
    s_datatw_options s = settings2x2();
    s.mode = 1;
    s.W2min = 1.0, s.W2max = 3.0, s.W2_N = 3;
    FakeLine line;
    line.mode = 1;
    std::vector<std::pair<double, double>> seen;
    line.rates = [&](double a, double b) {
        seen.emplace_back(a, b);
        return TargetWedgeRates{10.0, 1.0};
    };
    line.target = -1.0;
    TargetWedgeScan(requestOf(s, true, true), line, noHooks());
    const std::vector<std::pair<double, double>> expected = {{100, 1}, {100, 2}, {100, 3},
                                                             {200, 1}, {200, 2}, {200, 3}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(line.target, -1.0);   // the target is not a variable of this mode
}

TEST(TargetWedgeScan, PointsThatCannotBeCalculatedAreLeftOut)
{
    const s_datatw_options s = settings2x2();
    struct Row {
        const char* what;
        bool chargeStates;
        double merit;
        bool tunes;
        double threshold;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {"charge-state merit at the threshold", true, 1e-3, true, 1e-3, {"charge states"}},
        {"the line cannot be tuned", false, 0.0, false, 0.0, {"tune"}},
        {"rate below the threshold", false, 0.0, true, 5000.0, {"tune", "area", "beam"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeLine line;
        line.rates = fourPoints;
        line.merit = row.merit;
        line.tunes = row.tunes;
        TargetWedgeRequest request = requestOf(s);
        request.chargeStateOptimisation = row.chargeStates;
        request.threshold = row.threshold;
        const TargetWedgeResult r = TargetWedgeScan(request, line, noHooks());
        EXPECT_FALSE(r.valid);
        EXPECT_EQ(r.rate, std::vector<double>(4, -777.0));
        EXPECT_EQ(std::vector<std::string>(line.calls.begin(), line.calls.begin() + row.calls.size()), row.calls);
        EXPECT_EQ(written(r), "");   // nothing to report
    }
    // A merit above the threshold makes the combination the line's before the tune.
    FakeLine line;
    line.rates = fourPoints;
    line.merit = 2.0;
    TargetWedgeRequest request = requestOf(s);
    request.chargeStateOptimisation = true;
    request.threshold = 1.0;
    EXPECT_TRUE(TargetWedgeScan(request, line, noHooks()).valid);
    EXPECT_EQ(line.accepted, 4);
}

TEST(TargetWedgeScan, EscapeInTheSecondRowEndsBothLoopsWithoutPointLines)
{
    s_datatw_options s = settings2x2();
    s.T_N = 3;
    FakeLine line;
    line.rates = fourPoints;
    bool escape = false;
    line.duringArea = [&](int count) { escape = count == 3; };   // the first point of the second row
    const TargetWedgeResult r = TargetWedgeScan(requestOf(s), line, noHooks([&] { return escape; }));
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(line.areas, 3);
    EXPECT_EQ(line.beams, 2);
    ASSERT_TRUE(r.valid);   // the first row found rates
    const std::string text = written(r);
    EXPECT_EQ(text.find("N\tTarget"), std::string::npos);
    EXPECT_EQ(text.find("1\t1.000e+01"), std::string::npos);
    EXPECT_EQ(text.rfind("\n=============== statistics ==================\n\n", 0), 0u);
    EXPECT_NE(text.find("Intensity\t1.000e+03 \t1.000e+01 \t2.000e+02 \t1\n"), std::string::npos);
    // Without combinations there is no best combined point to list.
    EXPECT_EQ(text.find("for combined plot"), std::string::npos);
}

TEST(TargetWedgeScan, ShowsTheRemainingTimeFromTheSecondPointOn)
{
    const s_datatw_options s = settings2x2();
    FakeLine line;
    line.rates = fourPoints;
    double now = 100.0;
    line.duringArea = [&](int) { now += 10.0; };
    std::vector<std::pair<int, std::string>> shown;
    ScanHooks hooks;
    hooks.clockSeconds = [&] { return now; };
    hooks.progress = [&](int percent, const std::string& text) { shown.emplace_back(percent, text); };
    TargetWedgeScan(requestOf(s), line, hooks);
    const std::vector<std::pair<int, std::string>> expected = {
        {0, ""}, {25, "it remains 00:00:40"}, {50, "it remains 00:00:30"}, {75, "it remains 00:00:20"}};
    EXPECT_EQ(shown, expected);
}

TEST(TargetWedgeFileName, NamedAfterTheDocumentInTheResultsFolder)
{
    EXPECT_EQ(TargetWedgeFileName("target_wedge.fit", false, "/home/u/ZEFO/run.zpp"), "run_TW.fit");
    EXPECT_EQ(TargetWedgeFileName("target_wedge.fit", true, ""), "target_wedge.fit");
    EXPECT_EQ(TargetWedgeFileName("mine.fit", true, "noname.zpp"), "mine.fit");
    EXPECT_EQ(TargetWedgeFilePath("run_TW.fit", "/home/u/ZEFO/results/"), "/home/u/ZEFO/results/run_TW.fit");
    EXPECT_EQ(TargetWedgeFilePath("/tmp/elsewhere.fit", "/home/u/ZEFO/results/"), "/tmp/elsewhere.fit");
    EXPECT_EQ(TargetWedgeFilePath("C:\\data\\x.fit", "/home/u/ZEFO/results/"), "C:\\data\\x.fit");
}

TEST(TargetWedgeLabels, DescribeTheRunAndCutLongLineConfigurations)
{
    s_datatw_options s = settings2x2();
    s.dP = 3, s.dN = 4;
    TargetWedgeGrid grid = TargetWedgeGridOf(s, true, false);
    TargetWedgeLabelInput in;
    in.projectile = "48Ca (140 MeV/u)";
    in.targetElement = "9Be";
    in.fragment = "42Si";
    in.chargeStateOptimisation = true;
    in.blockLetters = std::string(30, 'D');
    in.momentumAcceptance_percent = 2.5;
    in.secondaryReactions = true;
    in.wedgeName = "Wedge_1";
    std::array<std::string, 3> labels = TargetWedgeLabels(in, grid, s);
    EXPECT_EQ(labels[0], "T & W optimization: 48Ca (140 MeV/u) +9Be -> 42Si $optimization$    Config: "
                             + std::string(26, 'D') + "...");
    EXPECT_EQ(labels[1], "NofT=2;  NofW=2;      dP=3;  dN=4;      Weights: 0.50  0.60  1.00");
    EXPECT_EQ(labels[2], "dp/p=2.50%   SecReact: \"on\"    Wedge: Wedge_1");

    in.blockLetters = "TSDWDF";
    in.chargeStateOptimisation = false;
    in.secondaryReactions = false;
    in.wedgeName.clear();
    in.keepBlockName = "D2";
    in.keepBlockRigidity_Tm = 3.14159;
    labels = TargetWedgeLabels(in, grid, s);
    EXPECT_EQ(labels[0], "T & W optimization: 48Ca (140 MeV/u) +9Be -> 42Si    Config: TSDWDF");
    EXPECT_EQ(labels[2], "dp/p=2.50%   SecReact: \"off\"    Wedge: no    Keep values for the block: D2 (3.1416Tm)");
}

TEST(TargetWedgeSettings, OkMakesEveryRangeUsable)
{
    struct Row {
        const char* what;
        double min, max;
        int count;
        double okMin, okMax;
        int okCount;
    };
    const Row rows[] = {
        {"a proper range stays", 10.0, 50.0, 5, 10.0, 50.0, 5},
        {"equal ends: the maximum one larger", 10.0, 10.0, 5, 10.0, 11.0, 5},
        {"reverse order swapped", 20.0, 5.0, 3, 5.0, 20.0, 3},
        {"no points: one, at the minimum", 10.0, 30.0, 0, 10.0, 10.0, 1},
        {"one point: at the minimum", 10.0, 30.0, 1, 10.0, 10.0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_datatw_options s;
        s.Tmin = s.Wmin = s.W2min = row.min;
        s.Tmax = s.Wmax = s.W2max = row.max;
        s.T_N = s.W_N = s.W2_N = row.count;
        FinishTargetWedgeRanges(s);
        for (auto [min, max, count] : {std::tuple{s.Tmin, s.Tmax, s.T_N}, std::tuple{s.Wmin, s.Wmax, s.W_N},
                                       std::tuple{s.W2min, s.W2max, s.W2_N}}) {
            EXPECT_EQ(min, row.okMin);
            EXPECT_EQ(max, row.okMax);
            EXPECT_EQ(count, row.okCount);
        }
    }
}

TEST(TargetWedgeSettings, WedgeChoicesFollowTheLine)
{
    struct Row {
        const char* what;
        int wedge1, wedge2, wedges;
        int fitted1, fitted2;
    };
    const Row rows[] = {
        {"no wedge: none", 0, 1, 0, -1, -1},
        {"one wedge: both the same", -1, 1, 1, 0, 0},
        {"three wedges: kept", 2, 0, 3, 2, 0},
        {"beyond the last: the last", 5, -3, 2, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_datatw_options s;
        s.wedge1 = row.wedge1;
        s.wedge2 = row.wedge2;
        FitWedgeIndices(s, row.wedges);
        EXPECT_EQ(s.wedge1, row.fitted1);
        EXPECT_EQ(s.wedge2, row.fitted2);
    }
    s_datatw_options s;
    EXPECT_FALSE(TargetWedgeRangesSet(s, 0));   // nothing set at first
    SetDefaultTargetWedgeRanges(s, 1000.0, 2000.0, -1.0);
    EXPECT_DOUBLE_EQ(s.Tmin, 50.0);
    EXPECT_DOUBLE_EQ(s.Tmax, 800.0);
    EXPECT_DOUBLE_EQ(s.Wmin, 20.0);
    EXPECT_DOUBLE_EQ(s.Wmax, 1400.0);
    EXPECT_EQ(s.W2min, -777.0);
    EXPECT_TRUE(TargetWedgeRangesSet(s, 1));
    EXPECT_FALSE(TargetWedgeRangesSet(s, 2));   // the second wedge's range is still unset
}

} // namespace
} // namespace zefo
