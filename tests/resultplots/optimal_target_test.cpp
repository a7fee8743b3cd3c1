// The optimal-target search over a fake line whose rate has a known optimum: the grid, the stops (ESC, a
// fragment stopped in the target, no rigidity), the first-point rule, the search modes with and without
// secondary reactions, the charge-state widths and the result text.
#include "resultplots/optimal_target.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// The expected grids derive from it: 0.001 and 0.999 of this value, so thickness scans run from 1
// to 999 mg/cm2, and 16 intervals give steps of 62.375.
constexpr double kR = 1000.0;   // the fake's largest useful thickness, mg/cm2

// A line whose fragment rate at the target thickness x (mg/cm2) is x e^(-x/300): the optimum lies at 300.
class FakeLine : public OptimalTargetServices {
public:
    std::function<double(double)> setting = [](double x) { return x * std::exp(-x / 300.0); };
    // Exactly twice the setting rate at the same thickness, so both curves peak together and their
    // weights should differ by a factor of 2.
    std::function<double(double)> all = [](double x) { return 2.0 * x * std::exp(-x / 300.0); };
    // Looked up by grid index, not by thickness, so a row can end the scan at a chosen point. The
    // default of 80 stays far above the 3.4 % limit.
    std::function<double(int)> dead = [](int) { return 80.0; };     // percent, by point
    std::function<double(int)> rigidity = [](int) { return 3.0; };  // Tm, by point
    double primary_mb = 1.0;
    // Multiplies both rates in Transmit and is also reported there as the secondary factor, which
    // lets the search divide it out again for the primary curves.
    double secondaryFactor = 1.0;
    double chargeWidth = 1.0;

    double thickness = 500.0;   // tilted mg/cm2
    double tilt = 0.0;
    // Set by BeginPoint and read by dead and rigidity, so the search has to announce a point
    // before it asks for its rigidity or transmits it.
    int point = -1;
    int transmissions = 0;
    int micronRestores = 0;
    int thicknessSets = 0;
    int clears = 0;
    // Assigned at every freeze call rather than latched: a later freeze at another point would
    // turn it back to false, so it ends true only if the last call came during point 1.
    bool frozenAtPoint1 = false;
    std::vector<double> tilts;

    double MaxUsefulThickness() override { return kR; }
    // Leaves the line at the full useful thickness R, so a thickness search must set its own value
    // before the first transport. A return of zero stands for a fragment with no primary cross
    // section.
    double PrepareSecondaryReactions(double R) override
    {
        thickness = R;
        return primary_mb;
    }
    void BeginPoint(int i) override { point = i; }
    void FreezeFissionCaches() override { frozenAtPoint1 = point == 1; }
    void SetThickness(double x) override
    {
        ++thicknessSets;
        thickness = x;
    }
    // Counts the call and leaves the thickness alone; the angle test needs only the number of
    // calls, since its rate depends on the tilt.
    void RestoreMicronThickness() override { ++micronRestores; }
    void SetTilt(double degrees) override
    {
        tilt = degrees;
        tilts.push_back(degrees);
    }
    double UpdateReferenceMomenta() override { return rigidity(point); }
    // Builds a point from the present thickness and point index alone, so a repeated transport at
    // the same settings gives the same answer unless a test replaces a rate function with one that
    // counts its calls.
    OptimalTargetPoint Transmit() override
    {
        ++transmissions;
        OptimalTargetPoint p;
        p.stored = true;
        p.settingFound = true;
        p.setting = setting(thickness) * secondaryFactor;
        p.all = all(thickness) * secondaryFactor;
        p.energy_MeVu = 100.0;
        p.dE_MeVu = 1.0;
        // Linear in thickness so that the curve can be checked by hand: 1 mg/cm2 gives 2.001 mb
        // and 999 mg/cm2 gives 2.999 mb.
        p.crossSection_mb = 2.0 + thickness / 1000.0;
        p.dead_percent = dead(point);
        p.secondary = secondaryFactor;
        // Constant and nonzero, so a zero found later in a transmission curve can only mean a
        // point that was not filled or was wiped.
        p.xAngle = p.yAngle = p.xSpace = p.ySpace = p.react = 90.0;
        p.brho1_Tm = 3.0;
        p.brho2_Tm = 2.9;
        return p;
    }
    void ClearStore() override { ++clears; }
    double ChargeStateWidth(double) override { return chargeWidth; }
    std::string TargetText() override { return "Be"; }
    // Converts mg/cm2 to micrometres with a density of 1.848 g/cm3: 1848 mg/cm2 is 1 cm, and 1848
    // / 1.848 * 10 gives 10000.
    double TargetMicron() override { return thickness / 1.848 * 10.0; }
    double TargetInCurrentUnit() override { return thickness; }
};

// Answers false for the first `call` polls and true from then on. With 5, polls one to five pass
// and the sixth stops the scan; at one poll per point that is point 5, after points 0 to 4 were
// transmitted.
ScanHooks escapeAt(int call)
{
    ScanHooks hooks;
    // The count lives behind a shared pointer because std::function copies its closure; a plain
    // captured integer would give each copy of the hooks its own count.
    auto calls = std::make_shared<int>(0);
    hooks.escapePressed = [calls, call] { return ++*calls > call; };
    return hooks;
}

} // namespace

TEST(OptimalTargetSearch, GridOfTheOptionAndTheOptimumOfTheRate)
{
    struct Row {
        int option;
        int intervals;
    };
    // Options 0 and 3 are replaced by 32 intervals, while 4 and 16 are taken as they stand.
    for (const Row row : {Row{3, 32}, Row{0, 32}, Row{4, 4}, Row{16, 16}}) {
        FakeLine line;
        OptimalTargetRequest request;
        request.points = row.option;
        OptimalTargetResult r = OptimalTargetSearch(request, line, {});
        SCOPED_TRACE(row.option);
        EXPECT_EQ(r.points, row.intervals);
        EXPECT_EQ(line.transmissions, row.intervals + 1 + 1);   // the grid, then once at the optimum
        EXPECT_DOUBLE_EQ(r.gridMin, 0.001 * kR);
        EXPECT_DOUBLE_EQ(r.gridMax, 0.999 * kR);
        const double step = (r.gridMax - r.gridMin) / row.intervals;
        // Four intervals make a step of 249.5 mg/cm2, too coarse for the tolerance of one step to
        // say much about a peak at 300.
        if (row.intervals >= 16) {
            EXPECT_NEAR(r.optimum, 300.0, step);
        }
        // The line is left at the optimum for the final transport.
        EXPECT_DOUBLE_EQ(line.thickness, r.optimum);
        EXPECT_DOUBLE_EQ(r.targetValue, r.optimum);
        EXPECT_EQ(r.mode, kRateSetting);   // "Mode" 2 without secondary reactions
        EXPECT_FALSE(r.ended);
        // Normalized curves with their maxima as weights; "All" weighs at least as much as "Reglage".
        EXPECT_NEAR(r.rates[kRateSetting].MaxValue(), 1.0, 1e-12);
        // The tolerance is 2 % of the larger weight, since the weights are the curve maxima before
        // normalizing.
        EXPECT_NEAR(r.rateWeights[kRateAll], 2.0 * r.rateWeights[kRateSetting], 0.02 * r.rateWeights[kRateAll]);
        EXPECT_EQ(r.rateWeights[kRateSettingSecondary], 0.0);
        EXPECT_EQ(r.rateWeights[kRateAllSecondary], 0.0);
        // The secondary factor is plotted in percent, so a factor of 1 reads 100.
        EXPECT_DOUBLE_EQ(r.transmissions[kSecond].GetBin(3), 100.0);
    }
}

// The rate ignores thickness and reads the tilt through a captured reference to the line. Fifteen
// intervals over 75 degrees put a point every 5 degrees, so the peak at 30 falls on point 6.
TEST(OptimalTargetSearch, AngleSearchTiltsAtTheMicronThicknessOfTheTarget)
{
    FakeLine line;
    // A rate that peaks at 30 degrees of tilt.
    line.setting = [&line](double) { return std::exp(-std::pow((line.tilt - 30.0) / 10.0, 2)); };
    line.all = line.setting;
    OptimalTargetRequest request;
    request.variable = kOptimalAngle;
    request.points = 15;
    OptimalTargetResult r = OptimalTargetSearch(request, line, {});
    EXPECT_DOUBLE_EQ(r.gridMin, 0.0);
    EXPECT_DOUBLE_EQ(r.gridMax, 75.0);
    EXPECT_EQ(line.micronRestores, 1);
    EXPECT_EQ(line.thicknessSets, 0);
    ASSERT_EQ(line.tilts.size(), 17u);   // 16 points and the optimum
    EXPECT_DOUBLE_EQ(line.tilts.front(), 0.0);
    // Index 15 is the last grid point; index 16 is the extra call that leaves the line at the
    // optimum.
    EXPECT_DOUBLE_EQ(line.tilts[15], 75.0);
    EXPECT_NEAR(r.optimum, 30.0, 5.0);
    EXPECT_STREQ(r.rates[0].GetUnitText(), "angle");
    EXPECT_NE(r.text.find("degrees"), std::string::npos);
}

TEST(OptimalTargetSearch, StopsEndTheScanWithZerosAfterThem)
{
    struct Row {
        const char* what;
        std::function<void(FakeLine&)> arrange;
        ScanHooks hooks;
        int lastTransmitted;    // grid points transmitted
        bool escaped;
        bool finalTransport;
    };
    // The stops act at different moments, which the counts show. The dead percentage comes out of
    // a transport, so point 6 is transmitted first and 7 points count; the rigidity is known
    // beforehand, so only points 0 to 5 count. ESC also skips the final transport at the optimum.
    const Row rows[] = {
        {"dead below 3.4 %", [](FakeLine& l) { l.dead = [](int i) { return i >= 6 ? 3.3 : 50.0; }; }, {}, 7, false,
         true},
        {"no rigidity", [](FakeLine& l) { l.rigidity = [](int i) { return i >= 6 ? 1e-5 : 2.0; }; }, {}, 6, false,
         true},
        {"ESC at point 5", [](FakeLine&) {}, escapeAt(5), 5, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeLine line;
        row.arrange(line);
        OptimalTargetRequest request;
        request.points = 16;
        OptimalTargetResult r = OptimalTargetSearch(request, line, row.hooks);
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(r.escaped, row.escaped);
        EXPECT_EQ(line.transmissions, row.lastTransmitted + (row.finalTransport ? 1 : 0));
        // Points 6.. are zero (the dead point itself too); the earlier ones hold the rates.
        for (int i = 6; i <= 16; ++i) {
            EXPECT_EQ(r.rates[kRateSetting].GetBin(i), 0.0) << i;
            EXPECT_EQ(r.transmissions[kXAngle].GetBin(i), 0.0) << i;
        }
        // Point 4 is transmitted in all three rows; under ESC it is the last one.
        EXPECT_GT(r.rates[kRateSetting].GetBin(4), 0.0);
        // One clearing is expected however the scan ends, with or without a final transport.
        EXPECT_EQ(line.clears, 1);
    }
}

TEST(OptimalTargetSearch, FirstPointOfNothingIsShownAtAThousandthOfTheSecond)
{
    FakeLine line;
    int calls = 0;
    // Counts transports, not thicknesses: the first one, grid point 0, yields nothing and later
    // ones yield 5, including the final transport. The replaced first value is then 5 / 1000 =
    // 0.005.
    line.setting = [&calls](double) { return calls++ == 0 ? 0.0 : 5.0; };
    OptimalTargetRequest request;
    request.points = 8;
    OptimalTargetResult r = OptimalTargetSearch(request, line, {});
    // Normalized by 5: the first point is 0.005 before normalizing.
    EXPECT_NEAR(r.rates[kRateSetting].GetBin(0) * r.rateWeights[kRateSetting], 0.005, 1e-12);
    EXPECT_NEAR(r.smallestRate, 0.005, 1e-12);
}

TEST(OptimalTargetSearch, SearchModesWithAndWithoutSecondaryReactions)
{
    // "Reglage" peaks at 300, "All" at 600: the mode decides the optimum.
    const auto peakAt = [](double x0) { return [x0](double x) { return std::exp(-std::pow((x - x0) / 150.0, 2)); }; };
    struct Row {
        const char* what;
        int mode;
        bool secondary;
        double primary_mb;
        int searched;
        double optimum;
        bool primaryZeroText;
    };
    // Without secondary reactions the mode is mapped to one of the two primary curves, 2 to the
    // setting and 3 to all; with them, modes 1 and 2 name the curve directly. The last row has
    // nothing to search in the primary curve, so the mode must move to the matching secondary
    // curve and the text must say so.
    const Row rows[] = {
        {"mode 2 without secondary reactions takes Reglage", 2, false, 1.0, kRateSetting, 300.0, false},
        {"mode 3 without secondary reactions takes All", 3, false, 1.0, kRateAll, 600.0, false},
        {"mode 1 with secondary reactions", 1, true, 1.0, kRateAll, 600.0, false},
        {"mode 2 with secondary reactions", 2, true, 1.0, kRateSettingSecondary, 300.0, false},
        {"zero primary cross section: mode 0 moves to Regl+SecR", 0, true, 0.0, kRateSettingSecondary, 300.0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeLine line;
        line.setting = peakAt(300.0);
        line.all = peakAt(600.0);
        line.primary_mb = row.primary_mb;
        // Set in every row; it doubles the heights without moving the peaks, so the expected
        // optimum stays 300 or 600.
        line.secondaryFactor = 2.0;
        OptimalTargetRequest request;
        request.points = 32;
        request.mode = row.mode;
        request.secondaryReactions = row.secondary;
        OptimalTargetResult r = OptimalTargetSearch(request, line, {});
        EXPECT_EQ(r.mode, row.searched);
        // Allows about one grid step, which is 998 / 32 = 31.19 mg/cm2.
        EXPECT_NEAR(r.optimum, row.optimum, 999.0 / 32);
        const std::string tail = "   Primary CS=0!!!!";
        const bool endsWithTail = r.text.size() > tail.size() && r.text.ends_with(tail);
        EXPECT_EQ(endsWithTail, row.primaryZeroText);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        EXPECT_EQ(r.text.rfind(std::string("Searching Mode : ") + OptimalRateCurveName(row.searched), 0), 0u);
        if (row.secondary) {
            EXPECT_DOUBLE_EQ(r.transmissions[kSecond].GetBin(5), 200.0);
            if (row.primary_mb > 0.0) {
                // The primary rates: the secondary reactions' factor of 2 taken out.
                EXPECT_NEAR(r.rateWeights[kRateSettingSecondary] / r.rateWeights[kRateSetting], 2.0, 1e-9);
            } else {
                // With no primary cross section the primary curves must stay at zero, weights
                // included, and not be normalized by a zero maximum.
                EXPECT_EQ(r.rateWeights[kRateSetting], 0.0);
                EXPECT_EQ(r.rateWeights[kRateAll], 0.0);
                EXPECT_EQ(r.rates[kRateSetting].MaxValue(), 0.0);
            }
        }
    }
}

TEST(OptimalTargetSearch, ShownCurvesFollowTheChargeStateOption)
{
    FakeLine line;
    OptimalTargetRequest request;
    request.points = 8;
    request.mode = 1;
    // Hides the curve over all charge states from the plot but not from the search, so the
    // searched and the shown mode differ here.
    request.allStatesShown = false;
    OptimalTargetResult r = OptimalTargetSearch(request, line, {});
    EXPECT_EQ(r.mode, kRateAll);          // the search still takes "All"
    EXPECT_EQ(r.shownMode, kRateSetting); // the text shows the weight of the curve on the plot
    EXPECT_EQ(r.rateWeights[kRateAll], 0.0);
    EXPECT_GT(r.rateWeights[kRateSetting], 0.0);
}

TEST(OptimalTargetSearch, FirstChargeStateStepDividesByTheWidthOfAtLeastHalfACharge)
{
    for (const double width : {0.2, 2.0}) {
        FakeLine plain;
        OptimalTargetRequest request;
        // The same request serves both runs: first without the charge step as the reference, then
        // with it.
        request.points = 8;
        OptimalTargetResult r0 = OptimalTargetSearch(request, plain, {});
        FakeLine line;
        line.chargeWidth = width;
        request.firstChargeStep = true;
        OptimalTargetResult r = OptimalTargetSearch(request, line, {});
        // A width of 0.2 is raised to 0.5, so the weight doubles; a width of 2.0 is used as it is
        // and halves it.
        EXPECT_NEAR(r.rateWeights[kRateSetting], r0.rateWeights[kRateSetting] / std::max(width, 0.5), 1e-9) << width;
    }
}

TEST(OptimalTargetSearch, FissionCachesFrozenFromTheSecondPoint)
{
    FakeLine line;
    OptimalTargetRequest request;
    request.points = 4;
    request.freezeFission = true;
    (void)OptimalTargetSearch(request, line, {});
    EXPECT_TRUE(line.frozenAtPoint1);
}

TEST(OptimalTargetSearch, CrossSectionCurveOnlyWithEnergyDependentCrossSections)
{
    for (const bool dependent : {false, true}) {
        SCOPED_TRACE(dependent);
        FakeLine line;
        OptimalTargetRequest request;
        request.points = 4;
        request.energyDependent = dependent;
        OptimalTargetResult r = OptimalTargetSearch(request, line, {});
        if (dependent) {
            // Bins 4 and 0 are the grid ends at 999 and 1 mg/cm2. The cross section curve keeps
            // its values in mb, unlike the normalized rates.
            EXPECT_NEAR(r.crossSection.GetBin(4), 2.0 + 0.999, 1e-12);
            EXPECT_NEAR(r.crossSection.GetBin(0), 2.0 + 0.001, 1e-12);
        } else {
            EXPECT_EQ(r.crossSection.MaxValue(), 0.0);
        }
    }
}

TEST(OptimalTargetSearch, WithoutAUsefulThicknessNothingIsSearched)
{
    // Overrides only the useful thickness; the counters of the base show whether the search
    // touched the line at all.
    struct NoThickness : FakeLine {
        double MaxUsefulThickness() override { return 0.0; }
    };
    NoThickness line;
    OptimalTargetRequest request;
    OptimalTargetResult r = OptimalTargetSearch(request, line, {});
    EXPECT_TRUE(r.noUsefulThickness);
    EXPECT_EQ(line.transmissions, 0);
    EXPECT_EQ(line.thicknessSets, 0);
    // The tilt search does not need it.
    request.variable = kOptimalAngle;
    // A fresh line starts its counters at zero, so the transmissions counted below belong to the
    // tilt search alone.
    NoThickness tilted;
    EXPECT_FALSE(OptimalTargetSearch(request, tilted, {}).noUsefulThickness);
    EXPECT_GT(tilted.transmissions, 0);
}
