/*
 * Checks how distribution lays out its grid, keeps its cached statistics and combines with other
 * distributions. A grid of n intervals holds n + 1 values, so MakeDistribution derives the step
 * from the number of values it is given. The cases are small enough to be worked out by hand,
 * which lets many of them compare values exactly. The caches run through the whole file: -777 for
 * the mean, 0 for sigma and -1e50 for the maximum mean "not computed", CachedMean, GetCachedSigma
 * and GetCachedMax only report them, while Mean, Sigma and CachedMax fill them in. A test of a
 * cache therefore has to compute it first and change the distribution afterwards, or it would
 * compare one unset mark with another.
 */
#include "numerics/distribution.h"

#include "base/installed.h"
#include "distribution_test_support.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

using namespace zefo;
using test::MakeDistribution;
using test::SampleDistribution;
using test::ValuesOf;
using ::testing::ElementsAre;

TEST(Distribution, ConstructionLaysOutTheGrid)
{
    ScopedSession state;
    // Equal bounds do not keep their position: for 5, 5 and 64 intervals the step becomes 1e-5 and
    // the grid spans 64 * 1e-5 = 6.4e-4 around zero, hence the limits of 3.2e-4. With 0 intervals
    // the same rule puts both limits at 0, and the step still stays non-zero.
    struct Row {
        const char* what;
        double xmin, xmax;
        int n;
        double expectedMin, expectedMax, expectedStep;
        int expectedN;
    } rows[] = {
        {"rising", 0, 10, 10, 0, 10, 1, 10},
        {"falling", 10, 0, 5, 10, 0, -2, 5},
        {"equal bounds: narrow grid around zero", 5, 5, 64, -3.2e-4, 3.2e-4, 1e-5, 64},
        {"single point", 2, 2, 0, 0, 0, 1e-5, 0},
        {"default bin count", 0, 1, -1, 0, 1, 1.0 / 64, 64},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        distribution d(r.xmin, r.xmax, r.n);
        EXPECT_NEAR(d.GetXMin(), r.expectedMin, 1e-15);
        EXPECT_NEAR(d.GetXMax(), r.expectedMax, 1e-15);
        EXPECT_NEAR(d.GetStep(), r.expectedStep, 1e-15);
        EXPECT_EQ(d.GetNumberOfBins(), r.expectedN);
        // One value more than there are intervals, so even the grid of 0 intervals owns one value.
        EXPECT_EQ(ValuesOf(d), std::vector<double>(r.expectedN + 1, 0.0));
        EXPECT_EQ(d.CachedMean(), -777.0);
        EXPECT_EQ(d.GetCachedSigma(), 0.0);
    }
    // A negative count is the fixed default, not the count of the options in force; nor is it read from any
    // context, so a worker of a parallel calculation may ask for it too.
    state.state().options.CurrentDistributionPoints = 32;
    // The options now say 32, so a constructor that consulted them would be caught here.
    EXPECT_EQ(distribution(0, 1, -1).GetNumberOfBins(), 64);
    WorkerThreadScope worker;
    EXPECT_EQ(distribution(0, 1, -3).GetNumberOfBins(), 64);
}

TEST(Distribution, TextsDefaultAndAreCopied)
{
    distribution plain(0, 1, 4);
    // The title has no default and may be null, so callers have to check it; unit and dimension
    // fall back to fixed texts.
    EXPECT_EQ(plain.GetTitle(), nullptr);
    EXPECT_STREQ(plain.GetUnitText(), "unit");
    EXPECT_STREQ(plain.GetDimensionText(), "dim");

    std::string unit = "MeV/u";
    distribution labelled(0, 1, 4, unit.c_str(), "energy after target");
    unit[0] = 'X';   // the distribution keeps its own copy
    // The unit given to the constructor also answers as the title.
    EXPECT_STREQ(labelled.GetTitle(), "MeV/u");
    distribution copy(labelled);
    copy.SetUnit("mm");
    // Null does not leave the text empty or unchanged but brings the default "dim" back.
    copy.SetDimension(nullptr);
    EXPECT_STREQ(labelled.GetUnitText(), "MeV/u");
    EXPECT_STREQ(labelled.GetDimensionText(), "energy after target");
    EXPECT_STREQ(copy.GetUnitText(), "mm");
    EXPECT_STREQ(copy.GetDimensionText(), "dim");
}

TEST(Distribution, CopyAndAssignKeepValuesAndCachesButNotTheSpline)
{
    distribution source = MakeDistribution(0, 4, {0, 1, 4, 1, 0}, "a", "b");
    source.Mean();
    source.MaxValue();
    source.SplineValue(1.5, 0, false);
    // Fatal, because the later checks that copies have no valid spline would prove nothing if the
    // source had none either.
    ASSERT_TRUE(source.SplineValid());

    distribution copy(source);
    EXPECT_EQ(ValuesOf(copy), ValuesOf(source));
    EXPECT_EQ(copy.CachedMean(), source.CachedMean());
    EXPECT_EQ(copy.GetCachedSigma(), source.GetCachedSigma());
    EXPECT_EQ(copy.GetCachedMax(), 4.0);
    EXPECT_FALSE(copy.SplineValid());
    copy.SetBin(2, 7.0);
    EXPECT_EQ(source.GetBin(2), 4.0);   // independent values

    // A different range and size on purpose: Assign has to replace the 9 values by 5 and take over
    // range and step as well.
    distribution other(-1, 1, 8);
    other.Assign(source);
    EXPECT_EQ(other.GetNumberOfBins(), 4);
    EXPECT_EQ(other.GetXMin(), 0.0);
    EXPECT_EQ(other.GetStep(), 1.0);
    EXPECT_EQ(ValuesOf(other), ValuesOf(source));
    EXPECT_EQ(other.CachedMean(), source.CachedMean());
    EXPECT_STREQ(other.GetUnitText(), "a");
    EXPECT_FALSE(other.SplineValid());
    const distribution& same = other;
    // An assignment that released its own values before copying them would lose them here.
    other = same;   // self-assignment leaves it intact
    EXPECT_EQ(ValuesOf(other), ValuesOf(source));
}

TEST(Distribution, SingleValueSettersMarkStatisticsStale)
{
    distribution d = MakeDistribution(0, 2, {1, 2, 1});
    // Has to run before each setter. expectStale leaves everything unset, so without a refill the
    // next setter would pass even if it cleared nothing.
    const auto freshCaches = [&] {
        d.Mean();
        d.Sigma();
        d.CachedMax();
        d.SplineValue(0.5, 0, false);
    };
    // The trace names the setter, since a failure inside this shared helper would otherwise not
    // tell which one left a cache behind.
    const auto expectStale = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(d.CachedMean(), -777.0);
        EXPECT_EQ(d.GetCachedSigma(), 0.0);
        EXPECT_EQ(d.GetCachedMax(), -1e50);
        EXPECT_FALSE(d.SplineValid());
    };
    freshCaches();
    d.SetBin(0, 3);
    expectStale("SetBin");
    freshCaches();
    d.SetBinNonNegative(1, -4);
    expectStale("SetBinNonNegative");
    EXPECT_EQ(d.GetBin(1), 0.0);
    freshCaches();
    // 1 - 5 = -4 is stored as 0; AddToBin below then starts from that 0 and, having no lower
    // limit, leaves -5.
    d.AddToBinNonNegative(2, -5);
    expectStale("AddToBinNonNegative");
    EXPECT_EQ(d.GetBin(2), 0.0);
    freshCaches();
    d.AddToBin(2, -5);
    expectStale("AddToBin");
    // Read before the next freshCaches, because computing the moments sets negative values to 0.
    EXPECT_EQ(d.GetBin(2), -5.0);
    freshCaches();
    d.ScaleBin(0, 2);
    expectStale("ScaleBin");
    // Bin 0 has held 3 since the SetBin above, so the factor 2 gives 6.
    EXPECT_EQ(d.GetBin(0), 6.0);

    // The weights 1, 2, 1 need a neighbour on both sides, so the two end points come back as they
    // are.
    distribution s = MakeDistribution(0, 3, {4, 8, 0, 2});
    EXPECT_EQ(s.SmoothedBin(0), 4.0);
    EXPECT_EQ(s.SmoothedBin(1), 5.0);   // (4 + 16 + 0) / 4
    EXPECT_EQ(s.SmoothedBin(3), 2.0);
    s.FillWithAbscissae();
    EXPECT_THAT(ValuesOf(s), ElementsAre(0, 1, 2, 3));
}

TEST(Distribution, WholeValueOperationsKeepTheRightCaches)
{
    distribution d = MakeDistribution(2, 6, {0, 1, 2, 1, 0});
    d.Clear();
    EXPECT_THAT(ValuesOf(d), ElementsAre(0, 0, 0, 0, 0));
    // This differs from a newly built distribution of zeros, whose Mean stays at -777.
    EXPECT_EQ(d.Mean(), 2.0);   // a cleared distribution answers xmin

    distribution s = MakeDistribution(0, 4, {0, 1, 2, 1, 0});
    // Both moments are computed here so that the caches hold real numbers when Scale is called.
    const double mean = s.Mean(), sigma = s.Sigma();
    s.CachedMax();
    s.Scale(3.0);
    EXPECT_EQ(s.CachedMean(), mean);   // scaling keeps mean and sigma
    EXPECT_EQ(s.GetCachedSigma(), sigma);
    // The maximum is dropped rather than multiplied; the CachedMax below finds it again as 2 * 3 =
    // 6.
    EXPECT_EQ(s.GetCachedMax(), -1e50);
    EXPECT_EQ(s.CachedMax(), 6.0);

    s.AddConstant(0.0);
    EXPECT_EQ(s.CachedMean(), mean);   // adding nothing changes nothing
    s.AddConstant(1.0);
    // A constant changes the relative weight of the points, so the mean is given up, even though
    // for these symmetric values it would come out the same.
    EXPECT_EQ(s.CachedMean(), -777.0);
    EXPECT_THAT(ValuesOf(s), ElementsAre(1, 4, 7, 4, 1));
}

TEST(Distribution, RepairFillAndTrimEdges)
{
    // A negative value becomes the mean of its neighbours only if both are positive, as in (1 + 3)
    // / 2 = 2. At an end, or beside a zero, it becomes 0.
    struct RepairRow {
        const char* what;
        std::vector<double> values, expected;
    } repairs[] = {
        {"hole between positives", {1, -2, 3}, {1, 2, 3}},
        {"negative at an end", {-1, 2, 3}, {0, 2, 3}},
        {"negative next to zero", {0, -2, 3}, {0, 0, 3}},
    };
    for (const auto& r : repairs) {
        SCOPED_TRACE(r.what);
        distribution d = MakeDistribution(0, 1, r.values);
        d.RepairNegativeBins();
        EXPECT_EQ(ValuesOf(d), r.expected);
    }

    // Only zeros enclosed by positive values count as gaps. The two inner ones get a tiny positive
    // value and the result is 2, while the zeros at both ends stay.
    distribution gaps = MakeDistribution(0, 5, {0, 2, 0, 0, 4, 0});
    EXPECT_EQ(gaps.FillZeroGaps(), 2);
    EXPECT_THAT(ValuesOf(gaps), ElementsAre(0, 2, 2e-10, 2e-10, 4, 0));
    distribution single = MakeDistribution(0, 3, {0, 5, 0, 0});
    // With a single positive value nothing is enclosed, so nothing is filled.
    EXPECT_EQ(single.FillZeroGaps(), 0);

    // Only the outer zeros go. In the first row the step is 1 and the first and last non-zero
    // values sit at points 2 and 4, so three values on [2, 4] remain, including the zero between
    // them.
    struct TrimRow {
        const char* what;
        double xmin, xmax;
        std::vector<double> values, expected;
        double expectedMin, expectedMax;
    } trims[] = {
        {"zeros on both sides", 0, 5, {0, 0, 3, 0, 5, 0}, {3, 0, 5}, 2, 4},
        {"nothing to trim", 0, 5, {1, 0, 2}, {1, 0, 2}, 0, 5},
        {"all zero: a point at xmin", 1, 3, {0, 0, 0}, {0}, 1, 1},
    };
    for (const auto& r : trims) {
        SCOPED_TRACE(r.what);
        distribution d = MakeDistribution(r.xmin, r.xmax, r.values);
        // Trimming drops points without moving the others, so the step must survive, even where
        // one point is left and it could no longer be derived from the limits.
        const double step = d.GetStep();
        d.TrimZeroEdges();
        EXPECT_EQ(ValuesOf(d), r.expected);
        EXPECT_EQ(d.GetNumberOfBins(), static_cast<int>(r.expected.size()) - 1);
        EXPECT_DOUBLE_EQ(d.GetXMin(), r.expectedMin);
        EXPECT_DOUBLE_EQ(d.GetXMax(), r.expectedMax);
        EXPECT_EQ(d.GetStep(), step);
    }
    // The single point left by an all-zero distribution still answers without reading past its end.
    distribution empty = MakeDistribution(0, 2, {0, 0, 0});
    empty.TrimZeroEdges();
    EXPECT_EQ(empty.Interpolate(0.0, 1, false), 0.0);
    EXPECT_EQ(empty.Interpolate(1.0, 3, false), 0.0);
    EXPECT_EQ(empty.SplineValue(0.0, 0, false), 0.0);
    EXPECT_EQ(empty.IntegralSimpson(), 0.0);
}

TEST(Distribution, ScaleXRangesAndCollapse)
{
    // The grid has three points with step 5. The factor -2 maps [0, 10] to a range falling from 0
    // to -20; makeIncreasing then swaps the limits and reverses the values, so that each value
    // stays at its own x.
    struct Row {
        const char* what;
        double factor;
        bool makeIncreasing;
        double xmin, xmax;
        std::vector<double> values;
    } rows[] = {
        {"factor 1 changes nothing", 1.0, true, 0, 10, {1, 2, 3}},
        {"factor 0 collapses around 0", 0.0, true, -1e-5, 1e-5, {1, 1, 1}},
        {"negative factor, then turned around", -2.0, true, -20, 0, {3, 2, 1}},
        {"negative factor left falling", -2.0, false, 0, -20, {1, 2, 3}},
        {"stretch", 2.5, false, 0, 25, {1, 2, 3}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        distribution d = MakeDistribution(0, 10, {1, 2, 3});
        d.ScaleX(r.factor, r.makeIncreasing);
        EXPECT_NEAR(d.GetXMin(), r.xmin, 1e-15);
        EXPECT_NEAR(d.GetXMax(), r.xmax, 1e-15);
        EXPECT_EQ(ValuesOf(d), r.values);
        EXPECT_DOUBLE_EQ(d.GetStep(), (d.GetXMax() - d.GetXMin()) / 2);
    }
    distribution zero = MakeDistribution(0, 10, {1, 2, 3});
    zero.ScaleX(0.0, false);
    // The collapse sets the moments itself: the mean is the point it collapsed to and sigma is
    // half the width of the narrow grid.
    EXPECT_EQ(zero.CachedMean(), 0.0);
    EXPECT_EQ(zero.GetCachedSigma(), 1e-5);

    // A tiny factor collapses onto the mean of the unscaled values.
    distribution narrow = SampleDistribution(2, 4, 200, [](double x) { return test::Gaussian(x, 3.0, 0.2); });
    // Plain scaling would give the range 2e-6 to 4e-6, narrower than the collapsed grid of 2e-5.
    narrow.ScaleX(1e-6, true);
    EXPECT_NEAR(narrow.GetXMin(), 3 - 1e-5, 1e-12);
    EXPECT_NEAR(narrow.GetXMax(), 3 + 1e-5, 1e-12);

    // A plain stretch scales the cached moments with it.
    distribution moments =
        SampleDistribution(0, 10, 100, [](double x) { return test::Gaussian(x, 4.0, 1.0); });
    // Computed before scaling, since unset moments would leave nothing to scale.
    const double mean = moments.Mean(), sigma = moments.Sigma();
    moments.ScaleX(-3.0, false);
    EXPECT_DOUBLE_EQ(moments.CachedMean(), -3 * mean);
    // Sigma takes the size of the factor without its sign, whereas the mean above changes sign
    // with it.
    EXPECT_DOUBLE_EQ(moments.GetCachedSigma(), 3 * sigma);
}

TEST(Distribution, ShiftSetRangeAndMakeIncreasing)
{
    distribution d = MakeDistribution(0, 8, {0, 1, 2, 3, 4, 3, 2, 1, 0});
    d.ShiftX(2.5);
    // Shifting the mark as if it were a mean would give -774.5, which would then pass for a
    // computed value.
    EXPECT_EQ(d.CachedMean(), -777.0);   // a stale mean stays stale
    // This call also fills the cache, which the shift back has to carry along: 6.5 - 2.5 = 4.
    ASSERT_DOUBLE_EQ(d.Mean(), 6.5);
    d.ShiftX(-2.5);
    EXPECT_DOUBLE_EQ(d.CachedMean(), 4.0);
    EXPECT_EQ(d.GetXMin(), 0.0);

    distribution r = MakeDistribution(-3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    r.SetRange(0, 8);
    // SetRange does not compute this from the values: weighted by 1 to 9, the mean would be 240 /
    // 45 = 5.33.
    EXPECT_EQ(r.CachedMean(), 4.0);   // the middle of the new range
    EXPECT_EQ(r.GetStep(), 1.0);
    EXPECT_THAT(ValuesOf(r), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));

    // Equal bounds do not leave a zero step behind: a narrow grid around the point.
    r.SetRange(5, 5);
    // The 8 intervals of 1e-5 span 8e-5, half of it on each side of 5.
    EXPECT_NEAR(r.GetXMin(), 5 - 4e-5, 1e-12);
    EXPECT_NEAR(r.GetXMax(), 5 + 4e-5, 1e-12);
    EXPECT_GT(r.GetStep(), 0.0);
    // Both lookups depend on the step; if it were zero, a division by it would show up as infinity
    // or not-a-number.
    EXPECT_TRUE(std::isfinite(r.Interpolate(5.0, 1, false)));
    EXPECT_TRUE(std::isfinite(r.SplineValue(5.0, 0, false)));

    distribution falling = MakeDistribution(4, 0, {1, 2, 3});
    falling.MakeIncreasing();
    EXPECT_EQ(falling.GetXMin(), 0.0);
    EXPECT_EQ(falling.GetXMax(), 4.0);
    EXPECT_EQ(falling.GetStep(), 2.0);
    // The value 3 belonged to x = 0 and still does; only the order of storage has turned round.
    EXPECT_THAT(ValuesOf(falling), ElementsAre(3, 2, 1));
}

TEST(Distribution, DirectionAndEndIndexes)
{
    // On a falling grid the lowest x sits at the last index, so code that needs the lower end must
    // ask IndexOfLow instead of assuming index 0.
    struct Row {
        double xmin, xmax;
        int direction, indexOfLow, indexOfHigh;
        double low, high;
    } rows[] = {{0, 4, 1, 0, 4, 0, 4}, {4, 0, -1, 4, 0, 0, 4}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.xmin);
        distribution d(r.xmin, r.xmax, 4);
        EXPECT_EQ(d.Direction(), r.direction);
        EXPECT_EQ(d.IndexOfLow(), r.indexOfLow);
        EXPECT_EQ(d.IndexOfHigh(), r.indexOfHigh);
        EXPECT_EQ(d.Low(), r.low);
        EXPECT_EQ(d.High(), r.high);
    }
}

TEST(Distribution, BinOfAndFindBracket)
{
    distribution d(0, 8, 8);
    const double step = d.GetStep();
    // BinOf picks the nearest point, so 4.4 steps give 4 and 4.6 give 5; anything outside is held
    // at the first or last index.
    struct BinRow {
        double x;
        int bin;
    } bins[] = {{d.GetX(4) + 0.4 * step, 4}, {d.GetX(4) + 0.6 * step, 5}, {-3, 0}, {12, 8},
                {std::nan(""), 0}};   // no number: once converted to int unchecked (INT_MIN in practice)
    for (const auto& r : bins) {
        SCOPED_TRACE(r.x);
        EXPECT_EQ(d.BinOf(r.x), r.bin);
    }
    // The result is 0 on a grid point, 1 strictly between two points and -1 outside. On a point
    // the bracket reaches to both neighbours, 4 and 6 around 5, cut off at the ends of the grid;
    // outside, both indexes are 0.
    struct BracketRow {
        const char* what;
        double x;
        int result, lo, hi;
    } brackets[] = {
        {"at x(0)", 0.0, 0, 0, 1},
        {"at an inner point", 5.0, 0, 4, 6},
        {"at x(n)", 8.0, 0, 7, 8},
        {"just above x(3)", 3.0 + 1e-9, 1, 3, 4},
        {"below the range", -0.5, -1, 0, 0},
    };
    for (const auto& r : brackets) {
        SCOPED_TRACE(r.what);
        // Starting from -9, which is no valid index, shows whether both outputs are really
        // written.
        int lo = -9, hi = -9;
        EXPECT_EQ(d.FindBracket(r.x, lo, hi), r.result);
        EXPECT_EQ(lo, r.lo);
        EXPECT_EQ(hi, r.hi);
    }
    distribution falling(8, 0, 8);
    int lo = 0, hi = 0;
    EXPECT_EQ(falling.FindBracket(2.5, lo, hi), 1);   // x(5) = 3 > 2.5 > x(6) = 2
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 6);
}

TEST(Distribution, SignificantRangeAndTrim)
{
    distribution zeros(0, 4, 4);
    double low = 0, high = 0;
    zeros.SignificantRange(low, high);
    // These two limits are the answer for "no significant part", not a range to use as it stands;
    // TrimToSignificantRange leaves the grid alone in that case.
    EXPECT_EQ(low, -1e-50);
    EXPECT_EQ(high, 1e50);
    zeros.TrimToSignificantRange(1, false);   // no significant part: the grid stays
    EXPECT_EQ(zeros.GetXMin(), 0.0);
    EXPECT_EQ(zeros.GetXMax(), 4.0);

    // Runs of zeros are crossed up to the last zero; a tiny non-zero tail (below 1e-20 of the maximum)
    // keeps one point of it as a margin.
    distribution peak = MakeDistribution(0, 8, {0, 0, 1e-30, 2, 5, 2, 0, 0, 0});
    peak.SignificantRange(low, high);
    // The 1e-30 at x = 2 lies below 5e-20 and does not count as signal, and the limit is the zero
    // before it. On the other side the last real value is at 5 and the limit is the zero at 6.
    EXPECT_EQ(low, 1.0);
    EXPECT_EQ(high, 6.0);
    peak.TrimToSignificantRange(1, false);
    EXPECT_EQ(peak.GetXMin(), 1.0);
    EXPECT_EQ(peak.GetXMax(), 6.0);
    // Trimming keeps the number of intervals and interpolates: 8 intervals on [1, 6] make a step
    // of 0.625, which puts point 4 at 3.5.
    EXPECT_EQ(peak.GetNumberOfBins(), 8);
    EXPECT_DOUBLE_EQ(peak.GetBin(4), 3.5);   // x = 3.5, half way between 2 and 5
    EXPECT_EQ(peak.GetBin(8), 0.0);

    distribution full = MakeDistribution(0, 2, {1, 2, 1});
    full.SignificantRange(low, high);
    // Values that are large up to the ends leave no room for a margin, so the whole range comes
    // back.
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 2.0);
}

TEST(Distribution, RebinRestrictAndResample)
{
    // Linear interpolation reproduces a straight line exactly, so any deviation after re-binning
    // means a misplaced point.
    const auto line = [](double x) { return 2.0 * x + 1.0; };
    distribution d = SampleDistribution(0, 10, 10, line);
    // Limits beyond the grid are cut back to it, and limits in the wrong order, as in the next
    // call, are swapped.
    d.RestrictRange(-100, 100, 1, false);
    EXPECT_EQ(d.GetXMin(), 0.0);
    EXPECT_EQ(d.GetXMax(), 10.0);
    d.RestrictRange(8, 2, 1, false);
    EXPECT_EQ(d.GetXMin(), 2.0);
    EXPECT_EQ(d.GetXMax(), 8.0);
    EXPECT_EQ(d.GetNumberOfBins(), 10);
    for (int i = 0; i <= 10; ++i)
        EXPECT_NEAR(d.GetBin(i), line(d.GetX(i)), 1e-12) << i;

    // Rebin takes the grid's range, bin count and texts; negative results and points outside become 0.
    distribution source = SampleDistribution(0, 4, 8, [](double x) { return 1.0 - x; });
    const distribution grid(-1, 5, 6, "grid unit", "grid name");
    source.Rebin(grid, 1, false);
    EXPECT_EQ(source.GetNumberOfBins(), 6);
    EXPECT_EQ(source.GetXMin(), -1.0);
    EXPECT_STREQ(source.GetUnitText(), "grid unit");
    EXPECT_STREQ(source.GetDimensionText(), "grid name");
    // The new points lie at -1, 0, ..., 5. The source gives 1 at x = 0 and 0 at x = 1, is negative
    // from 2 to 4 and does not reach -1 or 5.
    EXPECT_THAT(ValuesOf(source), ElementsAre(0, 1, 0, 0, 0, 0, 0));

    // ResampleSupportOf takes the positive support and, when asked, the integral.
    distribution bump = MakeDistribution(0, 10, {0, 0, 0, 1, 4, 6, 4, 1, 0, 0, 0});
    distribution support(0, 1, 10);
    const double integral = support.ResampleSupportOf(bump, true, 1, false);
    // The returned integral is that of the source; the copy is scaled to match it, since
    // interpolation on another grid would change it slightly.
    EXPECT_DOUBLE_EQ(integral, bump.IntegralSimpson());
    EXPECT_EQ(support.GetXMin(), 3.0);
    EXPECT_EQ(support.GetXMax(), 7.0);
    EXPECT_NEAR(support.IntegralSimpson(), integral, 1e-12);
    distribution nothing(0, 1, 4);
    // Starts with ones to show that an empty source clears the target instead of leaving old
    // values.
    distribution target = MakeDistribution(0, 1, {1, 1});
    EXPECT_EQ(target.ResampleSupportOf(nothing, true, 1, false), 0.0);
    EXPECT_THAT(ValuesOf(target), ElementsAre(0, 0));
}

TEST(Distribution, ClipToWindowTakesTheWindowGrid)
{
    distribution d = SampleDistribution(0, 10, 20, [](double) { return 2.0; });
    d.ClipToWindow(20, 50, 1);   // no overlap: unchanged
    EXPECT_EQ(d.GetXMin(), 0.0);
    d.ClipToWindow(-4, 5, 1);    // the width counts without its sign
    // The window runs from 3 to 7. Of the 20 intervals, 18 cover it exactly and one more on each
    // side holds the edge point.
    const double step = 4.0 / 18;
    EXPECT_NEAR(d.GetXMin(), 3 - step, 1e-12);
    EXPECT_NEAR(d.GetXMax(), 7 + step, 1e-12);
    EXPECT_EQ(d.GetNumberOfBins(), 20);
    // The edge points are not cut to zero but keep 1e-4 of the value: 2 * 1e-4.
    EXPECT_NEAR(d.GetBin(0), 2e-4, 1e-15);
    EXPECT_EQ(d.GetBin(10), 2.0);
}

TEST(Distribution, MultiplyAddAndSum)
{
    distribution d = MakeDistribution(0, 4, {1, 2, 3, 4, 5});
    distribution factor = MakeDistribution(0, 4, {2, 1, -1, 1, 0});
    d.MultiplyBy(factor, 1, false, false);
    EXPECT_THAT(ValuesOf(d), ElementsAre(2, 2, 0, 4, 0));   // negative products become 0
    // Factor and target are the same object here, so a product must not be read back as a factor.
    d.MultiplyBy(d, 1, false, false);                       // with itself: squares
    EXPECT_THAT(ValuesOf(d), ElementsAre(4, 4, 0, 16, 0));
    distribution window = MakeDistribution(0, 4, {0, 1, 1, 1, 0});
    distribution trimmed = MakeDistribution(0, 4, {1, 1, 1, 1, 1});
    trimmed.MultiplyBy(window, 1, false, true);   // then trimmed to where the product matters
    // The product is non-zero from 1 to 3 and one zero is kept on each side, which is the whole
    // grid again.
    EXPECT_EQ(trimmed.GetXMin(), 0.0);
    EXPECT_EQ(trimmed.GetXMax(), 4.0);
    distribution edge = MakeDistribution(0, 4, {0, 0, 1, 1, 1});
    edge.MultiplyBy(window, 1, false, true);
    // This product is 0, 0, 1, 1, 0: the margin before the first non-zero point at 2 is x = 1, so
    // only x = 0 is lost.
    EXPECT_EQ(edge.GetXMin(), 1.0);
    EXPECT_EQ(edge.GetXMax(), 4.0);

    distribution sum = MakeDistribution(0, 4, {1, 1, 1, 1, 1});
    distribution narrow = MakeDistribution(1, 3, {-5, 2, 2});
    sum.AddInterpolated(narrow, 1, false, false, false);
    // At x = 1 the sum 1 - 5 = -4 becomes 0.
    EXPECT_THAT(ValuesOf(sum), ElementsAre(1, 0, 3, 3, 1));   // outside the source adds 0
    distribution extrapolated = MakeDistribution(0, 4, {1, 1, 1, 1, 1});
    distribution ramp = MakeDistribution(1, 3, {1, 2, 3});
    extrapolated.AddInterpolated(ramp, 1, false, true, true);
    // The ramp continues as 0 at x = 0 and 4 at x = 4, each added to 1.
    EXPECT_THAT(ValuesOf(extrapolated), ElementsAre(1, 2, 3, 4, 5));   // the line through end and middle

    distribution a = MakeDistribution(0, 2, {1, 1, 1});
    distribution b = MakeDistribution(2, 4, {2, 2, 2});
    distribution* list[] = {&a, &b};
    distribution result(0, 1, 4);
    result.SumOf(2, list, 1, false, nullptr, 0);
    EXPECT_EQ(result.GetXMin(), 0.0);
    EXPECT_EQ(result.GetXMax(), 4.0);
    // The result takes the union of both ranges; x = 2 belongs to both entries and gets 1 + 2 = 3.
    EXPECT_THAT(ValuesOf(result), ElementsAre(1, 1, 3, 2, 2));

    const double weights[] = {1.0, 0.0};   // a zero weight keeps the entry out of range and sum
    result.SumOf(2, list, 1, false, weights, 1);
    EXPECT_EQ(result.GetXMax(), 2.0);
    EXPECT_THAT(ValuesOf(result), ElementsAre(1, 1, 1, 1, 1));

    // Mode 0: each entry, re-binned onto [0, 4], is brought to its weight as sum of values first.
    const double sums[] = {6.0, 2.0};
    result.SumOf(2, list, 1, false, sums, 0);
    // On [0, 4] the first entry is 1, 1, 1, 0, 0 with sum 3 and is doubled to reach 6; the second
    // is 0, 0, 2, 2, 2 with sum 6 and is divided by 3 to reach 2. Both meet at x = 2.
    const double expected[] = {2, 2, 2 + 2.0 / 3, 2.0 / 3, 2.0 / 3};
    for (int i = 0; i <= 4; ++i)
        EXPECT_NEAR(result.GetBin(i), expected[i], 1e-12) << i;
}

TEST(Distribution, MinimumAndMaximumOfTwo)
{
    distribution a = MakeDistribution(0, 4, {1, 3, 1, 3, 1});
    distribution b = MakeDistribution(0, 4, {2, 2, 2, 2, 2});
    distribution low(0, 1, 4), high(0, 1, 4);
    low.MinimumOf(a, b, 1, false);
    high.MaximumOf(a, b, 1, false);
    EXPECT_THAT(ValuesOf(low), ElementsAre(1, 2, 1, 2, 1));
    EXPECT_THAT(ValuesOf(high), ElementsAre(2, 3, 2, 3, 2));

    distribution apart = MakeDistribution(10, 14, {1, 1, 1, 1, 1});
    low.MinimumOf(a, apart, 1, false);
    // Without a common range the result is an all-zero narrow grid around 0, so a caller still
    // gets a usable step.
    EXPECT_EQ(low.GetXMin(), -1e-5);
    EXPECT_EQ(low.GetXMax(), 1e-5);
    EXPECT_EQ(low.MaxValue(), 0.0);
}

TEST(DistributionAngles, MultiplyAndDivideBySinAngle)
{
    // Degrees over [0, 90]: every point times sin(theta).
    distribution degrees = test::SampleDistribution(0.0, 90.0, 9, [](double) { return 2.0; });
    // True means the axis is in degrees, false that it is in mrad; 100 mrad below is therefore
    // sin(0.1).
    degrees.MultiplyBySinAngle(true);
    for (int i = 0; i <= 9; ++i)
        EXPECT_NEAR(degrees.GetBin(i), 2.0 * std::sin(i * 10.0 * std::numbers::pi / 180.0), 1e-12) << i;
    // mrad, symmetric around 0: sin|theta|, never negative.
    distribution mrad = test::SampleDistribution(-100.0, 100.0, 4, [](double) { return 1.0; });
    mrad.MultiplyBySinAngle(false);
    EXPECT_NEAR(mrad.GetBin(0), std::sin(0.1), 1e-15);
    EXPECT_EQ(mrad.GetBin(2), 0.0);
    EXPECT_NEAR(mrad.GetBin(4), std::sin(0.1), 1e-15);

    // Division undoes the multiplication; the point at theta = 0 is filled from its neighbours' parabola.
    distribution around =
        test::SampleDistribution(-40.0, 80.0, 6, [](double x) { return 1.0 + 0.01 * x + x * x * 1e-4; });
    distribution weighted(around);
    weighted.MultiplyBySinAngle(false);
    // The value at theta = 0 is really lost here, so the division can only rebuild it from other
    // points. The source is itself a parabola, which is why the refill can be checked to 1e-12.
    ASSERT_EQ(weighted.GetBin(2), 0.0);
    weighted.DivideBySinAngle(false);
    for (int i : {0, 1, 3, 4, 5, 6})
        EXPECT_NEAR(weighted.GetBin(i), around.GetBin(i), 1e-12) << i;
    EXPECT_NEAR(weighted.GetBin(2), 1.0, 1e-12);   // the parabola through x = -20, 20, 40
}

TEST(Distribution, DebugDumpFollowsTheSwitch)
{
    ScopedSession state;
    test::TempDir dir;
    state.state().options.paths.userFolder = dir.path().string() + "/";
    const auto file = dir / "distrib.txt";
    distribution d = MakeDistribution(0, 1, {0.5, 2}, "MeV");
    const auto dump = [&](const char* title) {
        d.DebugDump(state.state().numerics, state.state().options, title);
    };
    d.CachedMax();

    dump("off");
    // With the switch off, not even an empty file may appear.
    EXPECT_FALSE(std::filesystem::exists(file));

    state.state().options.option.distributionDebug = true;
    dump("first");
    dump(nullptr);
    state.state().options.option.distributionDebug = false;
    // The switch is looked at inside DebugDump, so one more call is needed after turning it off
    // before the file is read. That call writes nothing, as the missing title "closes" shows.
    dump("closes");
    EXPECT_EQ(test::ReadFile(file),
              "first\t0.000000\t1.000000\t1.000000\t2.000000\tMeV\tdim\t0.500000\t2.000000\n"
              "\t0.000000\t1.000000\t1.000000\t2.000000\tMeV\tdim\t0.500000\t2.000000\n");
    // Switched on again, the file starts empty.
    state.state().options.option.distributionDebug = true;
    dump("again");
    state.state().options.option.distributionDebug = false;
    dump("closes");
    // A search limited to position 0 tests for a prefix: the earlier lines must be gone, not
    // followed by the new one.
    EXPECT_EQ(test::ReadFile(file).rfind("again\t", 0), 0u);
}

TEST(Distribution, WriteDistributionTextTwoColumns)
{
    test::TempDir dir;
    distribution d = MakeDistribution(-1, 1, {0.5, 1234.5, 0});
    ASSERT_TRUE(WriteDistributionText(dir / "spectrum.txt", d));
    // 1234.5 lies exactly half way between 1.234e+03 and 1.235e+03 and is rounded to the even
    // digit. Each line ends with a space before the line break.
    EXPECT_EQ(test::ReadFile(dir / "spectrum.txt"),
              "-1.000 5.000e-01 \n0.000 1.234e+03 \n1.000 0.000e+00 \n");
    // The folder is not created on the way; the failure comes back as false.
    EXPECT_FALSE(WriteDistributionText(dir / "missing folder" / "x.txt", d));
}

TEST(Distribution, ReverseDoubleArray)
{
    double values[] = {1, 2, 3, 4};
    ReverseDoubleArray(4, values);
    EXPECT_THAT(values, ElementsAre(4, 3, 2, 1));
    // A count of 0 must not touch the array, so the order from the first call remains.
    ReverseDoubleArray(0, values);
    EXPECT_THAT(values, ElementsAre(4, 3, 2, 1));
}
