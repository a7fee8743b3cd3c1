/*
 * Checks the numbers and texts behind the plots of fragment output from a target. Five profiles
 * over the thickness give the limits, the limits give the frame, and the last point of the
 * profiles gives the values in two labels. A second group builds the chart of parent nuclei, with
 * its window, cells and filter bands, from a parent list, a fragment and a projectile. The last
 * test follows the memory of the parent list when it is handed over.
 */
#include "resultplots/fragments_from_target.h"

#include "nucdata/DifCcross.h"
#include "numerics/distribution.h"
#include "reactions/secondary/SR_filter.h"
#include "support/counting_allocator.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;

namespace {

// Z comes first here, while rectangle() takes its N margin before its Z margin.
Celement nucleus(int Z, int N) { return Celement(Z, N, Z, 0); }

// The bottom margins count up from the fragment and the top margins down from the projectile.
// Other members of the filter keep their defaults.
SR_filter rectangle(int nTop, int zTop, int nBot, int zBot)
{
    SR_filter f;
    f.nTop = nTop;
    f.zTop = zTop;
    f.nBot = nBot;
    f.zBot = zBot;
    return f;
}

// Five profiles over 0..t with NPsec/2 bins; profile k holds value(k, bin).
std::vector<distribution> profiles(int NPsec, double t, double (*value)(int k, int bin))
{
    std::vector<distribution> set;
    for (int k = 0; k < kFragmentsOutputCurves; ++k) {
        set.emplace_back(0.0, t, NPsec / 2, "trans");
        // The upper bound is inclusive because NPsec / 2 bins have one more grid point: NPsec 16
        // gives points 0 to 8, the last at thickness t.
        for (int i = 0; i <= NPsec / 2; ++i)
            set.back().SetBin(i, value(k, i));
    }
    return set;
}

} // namespace

// The smallest positive value is curve 0 at bin 1, 1e-6, and the largest is curve 4 at bin 8,
// 4e-5.
TEST(FragmentsFromTarget, ProfileLimitsAndFrame)
{
    // Zeros are left out of the lower limit; the upper is the largest value of all five curves.
    const auto set = profiles(16, 400.0, [](int k, int bin) { return bin == 0 ? 0.0 : (k + 1) * 1e-6 * bin; });
    const FragmentsOutputLimits limits = FragmentsOutputRange(set);
    EXPECT_DOUBLE_EQ(limits.lower, 1e-6);
    EXPECT_DOUBLE_EQ(limits.upper, 5 * 1e-6 * 8);
    const FragmentsOutputFrame frame = FragmentsOutputFrameOf(set[0].GetStep(), 400.0, limits);
    // The step is 400 / 8 = 50, so the frame opens just before the first point behind the target's
    // entrance and leaves out thickness 0.
    EXPECT_DOUBLE_EQ(frame.xMin, 0.99 * 50.0);
    EXPECT_DOUBLE_EQ(frame.xMax, 404.0);
    EXPECT_DOUBLE_EQ(frame.yMin, 0.9e-6);
    EXPECT_DOUBLE_EQ(frame.yMax, 1.2 * 4e-5);

    // Nothing positive: the starting limits stay.
    const FragmentsOutputLimits none = FragmentsOutputRange(profiles(16, 1.0, [](int, int) { return 0.0; }));
    // The limits start crossed, lower above upper, so an empty set can be recognised by that
    // order.
    EXPECT_EQ(none.lower, 1e50);
    EXPECT_EQ(none.upper, 1e-50);

    // The two range lines sit at the two ranges, whichever is longer.
    for (const auto& [rp, rf] : {std::pair{900.0, 300.0}, std::pair{300.0, 900.0}}) {
        // Centre 600 and half width 300 must come out for both orders; a signed difference would
        // swap the two edges.
        const PlotBand band = RangeBand(rp, rf);
        EXPECT_DOUBLE_EQ(band.centre - band.halfWidth, 300.0);
        EXPECT_DOUBLE_EQ(band.centre + band.halfWidth, 900.0);
    }
}

// The window runs from one below the lighter of fragment and projectile to one above the
// projectile in Z and two above it in N. For 20O from 12C that gives Z 5 to 7 and N 5 to 8. Z does
// not go below 1, nor N below 0.
TEST(FragmentsFromTarget, ParentsChartWindowAndFilterBands)
{
    struct Case {
        const char* what;
        Celement fragment, projectile;
        int filterMode;
        SR_filter filter;
        int Zlow, Zhigh, Nlow, Nhigh;
        bool bands;
    };
    const SR_filter fragmentation = rectangle(5, 5, 6, 6);
    // Filter modes 1 and 3 use the rectangle, 0 and 2 do not. Mode 3 still gives no bands when the
    // projectile is lighter than the fragment.
    const Case cases[] = {
        {"1H from 48Ca: the chart starts at Z 1", nucleus(1, 0), nucleus(20, 28), 1, fragmentation, 1, 21, 0, 30,
         true},
        {"3He: Z 2 - 1", nucleus(2, 1), nucleus(20, 28), 0, fragmentation, 1, 21, 0, 30, false},
        {"12C beam, 20O fragment: a lighter projectile gives no rectangle", nucleus(8, 12), nucleus(6, 6), 3,
         fragmentation, 5, 7, 5, 8, false},
        {"132Sn from 238U, rectangle on", nucleus(50, 82), nucleus(92, 146), 1, fragmentation, 49, 93, 81, 148,
         true},
        {"132Sn from 238U, rectangle or diagonal", nucleus(50, 82), nucleus(92, 146), 3, fragmentation, 49, 93, 81,
         148, true},
        {"132Sn from 238U, diagonal only", nucleus(50, 82), nucleus(92, 146), 2, fragmentation, 49, 93, 81, 148,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ParentNucleiMap map = BuildParentNucleiMap({}, c.fragment, c.projectile, c.filter, c.filterMode);
        EXPECT_EQ(map.Zlow, c.Zlow);
        EXPECT_EQ(map.Zhigh, c.Zhigh);
        EXPECT_EQ(map.Nlow, c.Nlow);
        EXPECT_EQ(map.Nhigh, c.Nhigh);
        // N is drawn along x and Z along y. For Zlow = 1 the margin of 1.4 would reach -0.4, so
        // the edge is held at 0.
        EXPECT_DOUBLE_EQ(map.yMin, std::max(0.0, c.Zlow - 1.4));
        EXPECT_DOUBLE_EQ(map.xMax, c.Nhigh + 1.4);
        EXPECT_EQ(map.nBand.has_value(), c.bands);
        EXPECT_EQ(map.zBand.has_value(), c.bands);
    }

    // The rectangle's lines: N from 82 + 6 + 0.5 to 146 - 5 - 0.5, Z from 50 + 6 + 0.5 to 92 - 5 - 0.5.
    const ParentNucleiMap map = BuildParentNucleiMap({}, nucleus(50, 82), nucleus(92, 146), fragmentation, 1);
    // Both bands must exist before they are dereferenced; the assertion ends the test otherwise.
    ASSERT_TRUE(map.nBand && map.zBand);
    EXPECT_NEAR(map.nBand->centre - map.nBand->halfWidth, 88.5, 1e-4);
    EXPECT_NEAR(map.nBand->centre + map.nBand->halfWidth, 140.5, 1e-4);
    EXPECT_NEAR(map.zBand->centre - map.zBand->halfWidth, 56.5, 1e-4);
    EXPECT_NEAR(map.zBand->centre + map.zBand->halfWidth, 86.5, 1e-4);
}

// Entry 0 is skipped by its position, although its 0.5 is the largest value. Of the others 1e-30,
// 0 and -777 are dropped, while 3e-29 stays.
TEST(FragmentsFromTarget, ParentsAboveTheThresholdBecomeCells)
{
    // Entry 0 is the fragment itself; then parents of every kind of value.
    const std::vector<Ccross> parents = {
        {nucleus(16, 20), 0.5, 0.0, 0}, {nucleus(17, 20), 2e-3, 0.0, 0}, {nucleus(17, 21), 1e-30, 0.0, 0},
        {nucleus(18, 20), 0.0, 0.0, 0}, {nucleus(18, 22), -777.0, 0.0, 0}, {nucleus(19, 24), 3e-29, 0.0, 0}};
    const ParentNucleiMap map = BuildParentNucleiMap(parents, nucleus(16, 20), nucleus(20, 28), SR_filter{}, 0);
    ASSERT_EQ(map.value.size(), 2u);
    EXPECT_EQ(map.x, (std::vector<double>{20, 24}));
    EXPECT_EQ(map.y, (std::vector<double>{17, 19}));
    EXPECT_EQ(map.value, (std::vector<double>{2e-3, 3e-29}));
    EXPECT_TRUE(BuildParentNucleiMap({parents[0], parents[2]}, nucleus(16, 20), nucleus(20, 28), SR_filter{}, 0)
                    .empty());
}

TEST(FragmentsFromTarget, LabelsReportTheFullThickness)
{
    // NPsec 16: eight slices, bin 8 is the target exit; bin 7 must not be reported.
    const auto set = profiles(16, 200.0, [](int k, int bin) {
        // The array is static because profiles() takes a plain function pointer, which a lambda
        // with captures cannot become. The order is total, primary, secondary, lost, without
        // corrections.
        static const double exit[] = {3e-3, 2e-3, 1e-3, 4e-4, 5e-3};
        return bin == 8 ? exit[k] : 1e-9 * (bin + 1);
    });
    const FragmentOutputAtExit exit = FragmentOutputAtTargetExit(set);
    EXPECT_EQ(FragmentOutputLabel("$36$S", exit),
              "$36$S fragment output =>   Total: 3.00e-03     Primary: 2.00e-03     Secondary: 1.00e-03");
    EXPECT_EQ(FragmentRatioLabel(exit),
              "Total / Primary: 1.50e+00      Lost fragments: 4.00e-04      Without corrections: 5.00e-03");
    // No primary output to speak of: the ratio shows 0.
    FragmentOutputAtExit none = exit;
    none.primary = 1e-131;
    // rfind with position 0 tests the start of the text only, so the rest of the label does not
    // matter here.
    EXPECT_EQ(FragmentRatioLabel(none).rfind("Total / Primary: 0.00e+00 ", 0), 0u);

    EXPECT_EQ(FragmentsReactionLabel("$48$Ca (140 MeV/u)", "Be", "$36$S", 16),
              "$48$Ca (140 MeV/u) + Be -> $36$S   (NPsec=16)");
    EXPECT_EQ(FragmentsRangesLabel("$48$Ca", "$36$S", 140.0, "Be", 1234.5, 987.0),
              "Ranges of $48$Ca & $36$S with energy 140.0 MeV/u in Be are 1.23e+03 & 9.87e+02 mg/cm2");
    EXPECT_EQ(FragmentsCountLabel(57, 420), "Number of nuclei in secondary reactions calculations: 57    Square: 420");
}

// Runs the same handover twice and compares the live allocations around the second run.
TEST(FragmentsFromTarget, TheParentListIsFreedWithItsDifferentialCrossSections)
{
    auto takeAndDrop = [] {
        std::vector<Ccross> stored;
        const DifCcross differential;
        for (int Z = 10; Z < 20; ++Z)
            stored.emplace_back(nucleus(Z, Z + 2), 0, &differential);
        // A failing ASSERT leaves just the lambda, so the test body would go on to the allocation
        // counts.
        ASSERT_NE(stored[3].GetDifferential(), nullptr);
        {
            // The inner block destroys the taken list before the lambda returns, so its memory is
            // released by the time the count is read.
            const std::vector<Ccross> taken = TakeParentList(stored);
            EXPECT_EQ(taken.size(), 10u);
            EXPECT_NE(taken[3].GetDifferential(), nullptr);
            // The calculation state keeps neither the entries nor their storage.
            EXPECT_TRUE(stored.empty());
            // clear() alone would empty the vector but keep its buffer, so a capacity of 0 shows
            // that the storage went along too.
            EXPECT_EQ(stored.capacity(), 0u);
        }
    };
    takeAndDrop();   // once for what the first use of the nucleus and distribution code keeps for good
    const long before = test::LiveAllocations();
    takeAndDrop();
    // Every entry and its differential cross section are gone again (the sanitized build checks the same).
    EXPECT_EQ(test::LiveAllocations(), before);
}
