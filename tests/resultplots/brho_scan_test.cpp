/*
 * Runs BrhoScan against a fake beam line whose rates are known in closed form, so the scan's grid,
 * curves, optimum and call counts can be checked exactly. The scan sets a rigidity, has the
 * setting fragment transmitted, and may then add the area or the primary beam to the same rate
 * sum, which the fake restarts with each transmission. Scripted hooks supply ESC, the clock and
 * the progress record, so nothing depends on real time or a window. Two tests call the helpers
 * PrimaryBeamAdded and RemainingTimeText directly.
 */
#include "resultplots/brho_scan.h"

#include "views/remaining_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zefo {
namespace {

// A line whose fragment is transmitted around a peak rigidity: the setting charge states carry a Gaussian
// in Brho, all charge states twice that, and the rectangle adds a flat background. Outside the window the
// store stays empty.
class FakeScanServices : public ScanServices {
public:
    double peak_Tm = 3.1;
    double width_Tm = 0.3;
    // Unbounded by default, so every rigidity transmits and no point is dropped as lost; tests
    // narrow it to lose the fragment.
    double windowLow_Tm = -1e9, windowHigh_Tm = 1e9;
    bool hasBlock = true;
    double backgroundRate = 5.0;

    double brho_Tm = 0.0;
    std::vector<double> transmitted;   // the rigidity of each calculation
    int areaCalls = 0;
    int beamCalls = 0;

    bool HasScannedBlock() override { return hasBlock; }
    void SetScannedRigidity(double brho) override { brho_Tm = brho; }
    SettingFragmentRates TransmitSettingFragment() override
    {
        transmitted.push_back(brho_Tm);
        // Cleared before the window check, so a lost point leaves an empty store and not the
        // previous point's rates. The area and beam calculations add to this sum and therefore
        // have to follow the transmission.
        sum = 0.0;
        // Both ends belong to the window: with 2.0..3.0 Tm, exactly 2.0 and 3.0 still transmit.
        if (brho_Tm < windowLow_Tm || brho_Tm > windowHigh_Tm)
            return {};
        const double u = (brho_Tm - peak_Tm) / width_Tm;
        const double rate = 1000.0 * std::exp(-0.5 * u * u);
        sum = 2.0 * rate;
        return {true, rate, 2.0 * rate};
    }
    void CalculateArea() override
    {
        ++areaCalls;
        sum += backgroundRate;
    }
    void CalculatePrimaryBeam() override
    {
        ++beamCalls;
        sum += 1.0;
    }
    double StoreRateSum() override { return sum; }

private:
    double sum = 0.0;
};

struct ScriptedHooks {
    int escapeAtPoint = -1;   // 0-based point at which ESC is pressed; -1 never
    int polls = 0;
    std::vector<int> percents;
    std::vector<std::string> texts;
    // The callbacks hold a pointer to this object, so it has to outlive the scan that uses them.
    ScanHooks hooks()
    {
        ScanHooks h;
        // True for one poll only. The count starts at 0, so -1 never matches, and the number
        // equals the point index as long as the scan polls once per point.
        h.escapePressed = [this] { return polls++ == escapeAtPoint; };
        h.progress = [this](int percent, const std::string& text) {
            percents.push_back(percent);
            texts.push_back(text);
        };
        // A standing clock keeps the remaining-time text independent of the machine's speed.
        h.clockSeconds = [] { return 0.0; };
        return h;
    }
};

TEST(BrhoScanGrid, LimitsAndPointsFollowTheRules)
{
    struct Case {
        double min, max;
        int np;
        double low, high;
        int points;
    };
    const Case cases[] = {
        {2.0, 2.0, 8, 2.0, 3.0, 8},    // equal limits scan one Tm upwards
        {5.0, 1.0, 8, 1.0, 5.0, 8},    // reverse order is swapped
        {1.5, 4.5, 0, 1.5, 4.5, 32},   // NP below 4 is 32 bins, 33 points
        {1.5, 4.5, 3, 1.5, 4.5, 32},
        {1.5, 4.5, 4, 1.5, 4.5, 4},
    };
    for (const Case& c : cases) {
        FakeScanServices fake;
        ScriptedHooks script;
        BrhoScanRequest request;
        request.brhoMin_Tm = c.min;
        request.brhoMax_Tm = c.max;
        request.points = c.np;
        request.background = false;
        BrhoScanResult r = BrhoScan(request, fake, script.hooks());
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " np " << c.np);
        EXPECT_DOUBLE_EQ(r.brhoMin_Tm, c.low);
        EXPECT_DOUBLE_EQ(r.brhoMax_Tm, c.high);
        EXPECT_EQ(r.points, c.points);
        EXPECT_EQ(r.setting.GetNumberOfBins(), c.points);
        // Every point calculated once, then the optimum once more.
        ASSERT_EQ(fake.transmitted.size(), static_cast<std::size_t>(c.points + 2));
        EXPECT_DOUBLE_EQ(fake.transmitted.front(), c.low);
        // The bins have points + 1 edges, numbered 0 to points, so this index is the upper limit;
        // the entry after it is the repeat at the optimum.
        EXPECT_DOUBLE_EQ(fake.transmitted[static_cast<std::size_t>(c.points)], c.high);
        EXPECT_EQ(script.percents.back(), 100);
    }
}

TEST(BrhoScan, FindsThePeakWithinOneStepAndSetsItLast)
{
    FakeScanServices fake;
    ScriptedHooks script;
    BrhoScanRequest request;   // 1..5 Tm, 32 bins: a step of 0.125 Tm
    request.background = true;
    BrhoScanResult r = BrhoScan(request, fake, script.hooks());
    ASSERT_TRUE(r.optimum_Tm.has_value());
    // The grid points around 3.1 are 3.0 and 3.125 Tm. The nearer one, 3.125, gives 1000 exp(-0.5
    // (0.025/0.3)^2), about 997, which is why the weights below are compared with a tolerance.
    EXPECT_NEAR(*r.optimum_Tm, 3.1, 0.125);
    // The line is left at the optimum with the fragment calculated there.
    EXPECT_DOUBLE_EQ(fake.brho_Tm, *r.optimum_Tm);
    EXPECT_DOUBLE_EQ(fake.transmitted.back(), *r.optimum_Tm);
    // Curves normalized to 1 with their old maxima as weights; "All" takes the larger maximum.
    EXPECT_DOUBLE_EQ(r.setting.MaxValue(), 1.0);
    EXPECT_NEAR(r.weights[0], 1000.0, 30.0);
    EXPECT_NEAR(r.weights[1], 2000.0, 60.0);
    EXPECT_GT(r.weights[2], r.weights[1]);
    // One area calculation for each of the 33 grid points; the final calculation at the optimum
    // does not repeat it.
    EXPECT_EQ(fake.areaCalls, 33);
    EXPECT_EQ(fake.beamCalls, 0);
    EXPECT_DOUBLE_EQ(r.largestRate, r.weights[2]);
    EXPECT_EQ(BrhoOptimumLabel(r).rfind("Optimum brho: 3.", 0), 0u);
    EXPECT_NE(BrhoOptimumLabel(r).find("Tm;    Events: "), std::string::npos);
}

TEST(BrhoScan, ALostFragmentIsNotCalculatedAgainUnlessBackgroundOrFission)
{
    struct Case {
        bool background, fissionLike;
        std::size_t calls;   // transmissions, the optimum's included
    };
    // Window 2.0..3.0 Tm on the 1..5 grid of 8 bins (0.5 Tm): points 2, 3, 4 transmit, point 5 loses it.
    const Case cases[] = {{false, false, 6 + 1}, {true, false, 9 + 1}, {false, true, 9 + 1}};
    // In the first case points 0 and 1 (1.0 and 1.5 Tm) are lost too, but that does not end the
    // calculation, because the fragment has not been transmitted yet. Points 0 to 5 are
    // calculated, 6 to 8 are skipped, and the optimum makes 7 calls. With background or fission
    // all 9 points are calculated.
    for (const Case& c : cases) {
        FakeScanServices fake;
        fake.windowLow_Tm = 2.0;
        fake.windowHigh_Tm = 3.0;
        fake.peak_Tm = 2.5;
        ScriptedHooks script;
        BrhoScanRequest request;
        request.points = 8;
        request.background = c.background;
        request.fissionLike = c.fissionLike;
        BrhoScanResult r = BrhoScan(request, fake, script.hooks());
        SCOPED_TRACE(testing::Message() << "background " << c.background << " fission " << c.fissionLike);
        EXPECT_EQ(fake.transmitted.size(), c.calls);
        // Zero in all three cases, whether the point was calculated and lost or skipped.
        for (int i = 5; i <= 8; ++i) {
            EXPECT_EQ(r.setting.GetBin(i), 0.0);
            EXPECT_EQ(r.all.GetBin(i), 0.0);
        }
        if (c.background) {
            EXPECT_GT(r.background.GetBin(8), 0.0);   // the rectangle is still calculated
        }
        EXPECT_NEAR(*r.optimum_Tm, 2.5, 0.5);
    }
}

TEST(BrhoScan, EscapeLeavesLaterPointsZeroAndNoOptimum)
{
    FakeScanServices fake;
    ScriptedHooks script;
    // The sixth poll, made before point 5 is transmitted, so five points are complete.
    script.escapeAtPoint = 5;
    BrhoScanRequest request;
    request.points = 8;
    request.primaryBeam = true;
    BrhoScanResult r = BrhoScan(request, fake, script.hooks());
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.optimum_Tm.has_value());
    EXPECT_EQ(fake.transmitted.size(), 5u);   // points 0..4, no final calculation
    EXPECT_EQ(fake.beamCalls, 5);
    for (int i = 5; i <= 8; ++i) {
        EXPECT_EQ(r.setting.GetBin(i), 0.0);
        EXPECT_EQ(r.background.GetBin(i), 0.0);
    }
    EXPECT_EQ(BrhoOptimumLabel(r), "Optimum brho: none");
}

TEST(BrhoScan, NothingToScanOrNothingTransmittedGivesNoOptimum)
{
    FakeScanServices noBlock;
    noBlock.hasBlock = false;
    FakeScanServices lost;
    // Above the whole scanned range, so the fragment is lost at every point and the curves have no
    // maximum to normalize by.
    lost.windowLow_Tm = 100.0;
    for (FakeScanServices* fake : {&noBlock, &lost}) {
        ScriptedHooks script;
        BrhoScanRequest request;
        request.points = 8;
        request.background = false;
        BrhoScanResult r = BrhoScan(request, *fake, script.hooks());
        EXPECT_FALSE(r.optimum_Tm.has_value());
        EXPECT_EQ(r.weights[0], 0.0);
        EXPECT_EQ(r.weights[2], 0.0);
        EXPECT_EQ(r.setting.MaxValue(), 0.0);
    }
    // Without a block to scan, not even one transmission is requested.
    EXPECT_TRUE(noBlock.transmitted.empty());
}

TEST(BrhoScan, AllStatesCurveIsHiddenWhenChargeStatesAreOff)
{
    FakeScanServices fake;
    ScriptedHooks script;
    BrhoScanRequest request;
    request.points = 8;
    request.allStatesShown = false;
    request.background = false;
    BrhoScanResult r = BrhoScan(request, fake, script.hooks());
    EXPECT_GT(r.weights[0], 0.0);
    // The fake still returns twice the setting rate for all states, so the zero comes from the
    // scan leaving that curve out.
    EXPECT_EQ(r.weights[1], 0.0);
    EXPECT_EQ(r.weights[2], 0.0);
}

TEST(BrhoScan, PrimaryBeamIsAddedOnlyOutsideTheRectangle)
{
    const ScanRectangle r{10, 10, 20, 22};
    EXPECT_FALSE(PrimaryBeamAdded(r, 15, 15, 1));
    EXPECT_TRUE(PrimaryBeamAdded(r, 36, 50, 1));
    // One coordinate beyond its limit is enough: 15 lies within 10..20, but 23 exceeds 22.
    EXPECT_TRUE(PrimaryBeamAdded(r, 15, 23, 1));
    EXPECT_FALSE(PrimaryBeamAdded(r, 36, 50, 0));
}

TEST(BrhoScan, RemainingTimeAfterPointEightOfThirtyTwo)
{
    // 40 s for 8 points is 5 s each; 32 bins have 33 points, so 25 remain: 125 s, or 2 min 5 s.
    EXPECT_EQ(RemainingTimeText(32, 8, 40.0), "it remains 00:02:05");
    FakeScanServices fake;
    ScriptedHooks script;
    ScanHooks hooks = script.hooks();
    // The clock advances with each progress report. Eight reports precede the one for point 8, so
    // it reads 40 s there, the same input as in the direct call above.
    hooks.clockSeconds = [&script] { return 5.0 * static_cast<double>(script.percents.size()); };   // 5 s a point
    BrhoScanRequest request;
    request.background = false;
    BrhoScan(request, fake, hooks);
    ASSERT_GT(script.texts.size(), 8u);
    EXPECT_EQ(script.texts[0], "");
    EXPECT_EQ(script.texts[8], "it remains 00:02:05");
    EXPECT_EQ(script.percents[8], 25);
}

} // namespace
} // namespace zefo
