#include "numerics/distribution2.h"

#include "distribution_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;
using test::Gaussian;
using test::ValuesOf;

namespace {

// A Gaussian density on an even grid of n bins over [a, b].
distribution2 GaussianDensity(double a, double b, int n, double mean, double sigma)
{
    distribution2 d(a, b, n);
    for (int i = 0; i <= n; ++i)
        d.SetBin(i, Gaussian(d.GetGridX(i), mean, sigma));
    return d;
}

template <class G>
std::vector<double> Mapped(const distribution2& d, G g)
{
    std::vector<double> u;
    for (int i = 0; i <= d.GetNumberOfBins(); ++i)
        u.push_back(g(d.GetGridX(i)));
    return u;
}

} // namespace

TEST(ChangeOfVariable, LinearMapsScaleTheDensity)
{
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct);
        // u = 2x: twice the range, half the values, the same integral.
        distribution2 d = GaussianDensity(1, 9, 64, 5, 1);
        const double integral = d.Integral();
        std::vector<double> u = Mapped(d, [](double x) { return 2 * x; });
        EXPECT_EQ(d.ChangeVariable(u.data(), 1, nullptr, direct), 1.0);
        EXPECT_NEAR(d.GetXMin(), 2.0, 1e-12);
        EXPECT_NEAR(d.GetXMax(), 18.0, 1e-12);
        for (int j = 0; j <= 64; ++j) {
            const double x = d.GetGridX(j) / 2;
            EXPECT_NEAR(d.GetBin(j), Gaussian(x, 5, 1) / 2, 2e-3) << j;
        }
        EXPECT_NEAR(d.Integral(), integral, 2e-3 * integral);

        // u = -x: the mirror image on a grid that runs the way u runs; u is back in the caller's order.
        distribution2 m = GaussianDensity(1, 9, 64, 4, 1);
        std::vector<double> minus = Mapped(m, [](double x) { return -x; });
        const std::vector<double> callers = minus;
        EXPECT_EQ(m.ChangeVariable(minus.data(), 1, nullptr, direct), 1.0);
        EXPECT_EQ(minus, callers);
        EXPECT_NEAR(m.GetGridX(0), -1.0, 1e-12);
        EXPECT_NEAR(m.GetGridX(64), -9.0, 1e-12);
        EXPECT_EQ(m.Direction(), -1);
        for (int j = 0; j <= 64; ++j)
            EXPECT_NEAR(m.GetBin(j), Gaussian(-m.GetGridX(j), 4, 1), 2e-3) << j;
    }
}

TEST(ChangeOfVariable, ModeZeroCutsTheNegativePart)
{
    // u running from -5 to 5, the density symmetric about u = 0: the result starts at 0 and half of the
    // density is kept.
    distribution2 d = GaussianDensity(-5, 5, 64, 0, 1.5);
    std::vector<double> u = Mapped(d, [](double x) { return x; });
    EXPECT_NEAR(d.ChangeVariable(u.data(), 0, nullptr, false), 0.5, 1e-3);
    EXPECT_NEAR(d.GetXMin(), 0.0, 1e-12);
    EXPECT_NEAR(d.GetXMax(), 5.0, 1e-12);
    EXPECT_NEAR(d.GetBin(0), 1.0, 1e-3);

    // The same with u falling: the share kept does not depend on the way u runs.
    distribution2 mirrored = GaussianDensity(-5, 5, 64, 0, 1.5);
    std::vector<double> minus = Mapped(mirrored, [](double x) { return -x; });
    EXPECT_NEAR(mirrored.ChangeVariable(minus.data(), 0, nullptr, false), 0.5, 1e-3);

    // Mode 1 keeps the whole range.
    distribution2 whole = GaussianDensity(-5, 5, 64, 0, 1.5);
    std::vector<double> same = Mapped(whole, [](double x) { return x; });
    EXPECT_EQ(whole.ChangeVariable(same.data(), 1, nullptr, false), 1.0);
    EXPECT_NEAR(whole.GetXMin(), -5.0, 1e-12);
}

TEST(ChangeOfVariable, OntoATargetGrid)
{
    distribution2 d = GaussianDensity(0, 10, 32, 5, 1);
    std::vector<double> u = Mapped(d, [](double x) { return 3 * x + 1; });
    std::vector<double> target;
    for (int i = 0; i <= 32; ++i)
        target.push_back(10 + 12.0 * i / 32);   // 10 .. 22
    d.ChangeVariable(u.data(), 2, target.data(), false);
    EXPECT_EQ(std::vector<double>(d.GetGrid(), d.GetGrid() + 33), target);
    for (int j = 0; j <= 32; ++j)
        EXPECT_NEAR(d.GetBin(j), Gaussian((target[static_cast<std::size_t>(j)] - 1) / 3, 5, 1) / 3, 2e-3)
            << j;

    // A peak too narrow for the target grid lands on the two target points around it. Here the target
    // points next to the peak sit 1.5 bins away, where the spline through the single point dips below 0,
    // and the others lie beyond the mapped range: nothing of the peak is sampled.
    distribution2 spike(0, 10, 32);
    spike.SetBin(16, 2.0);   // at x = 5, u = 16
    std::vector<double> v = Mapped(spike, [](double x) { return 3 * x + 1; });
    std::vector<double> coarse;
    for (int i = 0; i <= 32; ++i)
        coarse.push_back(100 + i);
    coarse[0] = 16 - 1.40625;   // u at 1.5 bins (0.46875) from x = 5
    coarse[1] = 16 + 1.40625;
    spike.ChangeVariable(v.data(), 2, coarse.data(), false);
    EXPECT_NEAR(spike.GetBin(0), 1.0, 1e-12);
    EXPECT_NEAR(spike.GetBin(1), 1.0, 1e-12);
}

TEST(ChangeOfVariable, MappingThatRisesAndFalls)
{
    // u = x^2 on a grid through 0: the areas of the intervals are spread over the u they cover. A density
    // x^2 becomes 2 x^2 |dx/du| = sqrt(u) on [0, 4], of the same area 16/3.
    distribution2 d(-2, 2, 40);
    for (int i = 0; i <= 40; ++i)
        d.SetBin(i, d.GetGridX(i) * d.GetGridX(i));
    std::vector<double> u = Mapped(d, [](double x) { return x * x; });
    EXPECT_EQ(d.ChangeVariableNonMonotonic(u.data(), false), 0);
    EXPECT_TRUE(std::is_sorted(u.rbegin(), u.rend()));   // the caller's u is left sorted, descending
    EXPECT_NEAR(d.GetXMin(), 4.0, 1e-12);
    EXPECT_NEAR(d.GetXMax(), 0.0, 1e-12);
    EXPECT_NEAR(d.Integral(), 16.0 / 3, 0.05);
    for (double v : {0.5, 1.0, 2.25, 3.5})
        EXPECT_NEAR(d.InterpolateAt(v, 2, false, false), std::sqrt(v), 0.03) << v;

    distribution2 again(-2, 2, 40);
    for (int i = 0; i <= 40; ++i)
        again.SetBin(i, 1.0);
    std::vector<double> w = Mapped(again, [](double x) { return x * x; });
    EXPECT_EQ(again.ChangeVariable(w.data(), 1, nullptr, false), 1.0);

    // A flat part where both branches meet (u = 1/4 for |x| < 1/2): its area (1 of 4) lands in the bin of
    // u = 1/4 instead of being lost.
    distribution2 flat(-2, 2, 40);
    for (int i = 0; i <= 40; ++i)
        flat.SetBin(i, 1.0);
    std::vector<double> f = Mapped(flat, [](double x) { return std::fabs(x) < 0.5 ? 0.25 : x * x; });
    EXPECT_EQ(flat.ChangeVariable(f.data(), 1, nullptr, false), 1.0);
    EXPECT_NEAR(flat.Integral(), 4.0, 0.02);
    const double step = std::fabs(flat.GetGridX(1) - flat.GetGridX(0));
    int at = 0;
    for (int j = 0; j <= 40; ++j) {
        if (std::fabs(flat.GetGridX(j) - 0.25) < std::fabs(flat.GetGridX(at) - 0.25))
            at = j;
    }
    EXPECT_GE(flat.GetBin(at) * step, 1.0);

    // A monotonic u is left alone and its direction returned.
    distribution2 monotonic(0, 1, 4);
    std::vector<double> falling = {5, 4, 3, 2, 1};
    EXPECT_EQ(monotonic.ChangeVariableNonMonotonic(falling.data(), false), -1);
    EXPECT_EQ(falling, (std::vector<double>{5, 4, 3, 2, 1}));
}

TEST(ChangeOfVariable, ZeroIntegralChangesNothing)
{
    distribution2 empty(0, 4, 4);
    std::vector<double> u = {0, 2, 4, 6, 8};
    EXPECT_EQ(empty.ChangeVariable(u.data(), 1, nullptr, false), 0.0);
    EXPECT_EQ(empty.GetXMax(), 4.0);
    EXPECT_EQ(ValuesOf(empty), std::vector<double>(5, 0.0));
}

// A u that stays at one value over a run of points (fragments made behind the beam's range all leave at
// 0 MeV/u) holds the run's probability at that single value: it lands in the bin of that value, with no bin
// higher than the weight over one bin width, and the total is kept.
TEST(ChangeOfVariable, FlatRunsBecomeOneBinOfTheirWeight)
{
    struct Case {
        const char* name;
        int mode;
        double (*u)(double);   // over x in [0, 10]
        double flat;           // the value u keeps over its flat run
        double flatFrom, flatTo;
    };
    const Case cases[] = {
        {"flat at the start", 1, [](double x) { return x < 3 ? 2.0 : 2.0 + 2 * (x - 3); }, 2, 0, 3},
        {"flat in the middle", 1, [](double x) { return x < 4 ? x : x < 6.5 ? 4.0 : x - 2.5; }, 4, 4, 6.5},
        {"flat at the end", 1, [](double x) { return std::min(x, 7.0); }, 7, 7, 10},
        {"falling onto 0", 0, [](double x) { return std::max(7 - x, 0.0); }, 0, 7, 10},
        {"falling, flat at the start", 1, [](double x) { return x < 2 ? 9.0 : 9.0 - 0.5 * (x - 2); }, 9, 0, 2},
        {"falling, flat in the middle", 1, [](double x) { return x < 5 ? 10 - x : x < 7.5 ? 5.0 : 12.5 - x; }, 5, 5,
         7.5},
        {"whole range flat", 1, [](double) { return 3.0; }, 3, 0, 10},
        {"whole range flat at 0, cut at 0", 0, [](double) { return 0.0; }, 0, 0, 10},
    };
    const int n = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        distribution2 d = GaussianDensity(0, 10, n, 6, 2.5);
        const double total = d.Integral();
        double flatWeight = 0.0;   // the run's ends are grid points
        for (int i = 0; i < n; ++i) {
            if (d.GetGridX(i) >= c.flatFrom - 1e-12 && d.GetGridX(i + 1) <= c.flatTo + 1e-12)
                flatWeight += d.IntervalIntegral(i);
        }
        // The mean of u under the density, from the trapezoids of the source grid.
        double meanU = 0.0;
        for (int i = 0; i < n; ++i) {
            const double a = d.GetGridX(i), b = d.GetGridX(i + 1);
            meanU += 0.5 * (b - a) * (d.GetBin(i) * c.u(a) + d.GetBin(i + 1) * c.u(b));
        }
        meanU /= total;
        std::vector<double> u = Mapped(d, c.u);
        const std::vector<double> callers = u;

        EXPECT_EQ(d.ChangeVariable(u.data(), c.mode, nullptr, false), 1.0);
        EXPECT_EQ(u, callers);
        EXPECT_NEAR(d.Integral(), total, 1e-9 * total);
        const double binWidth = std::fabs(d.GetGridX(1) - d.GetGridX(0));
        ASSERT_GT(binWidth, 0.0);
        EXPECT_LE(d.Low(), c.flat);
        EXPECT_GE(d.High(), c.flat);
        int nearest = 0;
        for (int j = 0; j <= n; ++j) {
            EXPECT_TRUE(std::isfinite(d.GetBin(j))) << j;
            EXPECT_LE(d.GetBin(j), 2 * total / binWidth) << j;
            if (std::fabs(d.GetGridX(j) - c.flat) < std::fabs(d.GetGridX(nearest) - c.flat))
                nearest = j;
        }
        EXPECT_GE(d.GetBin(nearest) * binWidth, flatWeight * (1 - 1e-9));
        EXPECT_NEAR(d.Mean(), meanU, binWidth);
    }
}

// Where u has no flat part the conversion is what it always was, bit for bit: a small fixture's grid and
// values as they came out before flat runs were handled.
TEST(ChangeOfVariable, MonotonicMapsUnchanged)
{
    struct Case {
        const char* name;
        int mode;
        bool direct;
        double (*u)(double);
        double fraction;
        std::vector<double> grid, values;
    };
    const std::vector<Case> cases = {
        {"rising, spline", 1, false, [](double x) { return x * x + 1; }, 1.0,
         {0x1p+0, 0x1.4p+1, 0x1p+2, 0x1.6p+2, 0x1.cp+2, 0x1.1p+3, 0x1.4p+3},
         {0x1.163a084056034p+1, 0x1.ce0d2302388cep-1, 0x1.9035a42e877dcp-1, 0x1.6cbd88d195dadp-1,
          0x1.749208e101c4dp-1, 0x1.59b8b924c627p-1, 0x1.5c81816dd35c7p-1}},
        {"rising, interpolated", 1, true, [](double x) { return x * x + 1; }, 1.0,
         {0x1p+0, 0x1.4p+1, 0x1p+2, 0x1.6p+2, 0x1.cp+2, 0x1.1p+3, 0x1.4p+3},
         {0x1.163a084056034p+1, 0x1.d0d6e6f544067p-1, 0x1.88c51b48d09dcp-1, 0x1.6b997b8514681p-1,
          0x1.73c55cb001a0ep-1, 0x1.57d2c96e7fd2fp-1, 0x1.5c81816dd35c7p-1}},
        {"falling", 0, false, [](double x) { return 4 - x * x / 3; }, 1.0,
         {0x1p+2, 0x1.cp+1, 0x1.8p+1, 0x1.4p+1, 0x1p+1, 0x1.8p+0, 0x1p+0},
         {0x1.a1570c6081041p+2, 0x1.5a89da41aa69ap+1, 0x1.2c283b22e59e8p+1, 0x1.118e269d30641p+1,
          0x1.176d86a8c1535p+1, 0x1.034a8adb949d5p+1, 0x1.056121125e859p+1}},
        {"onto a target grid", 2, false, [](double x) { return x * x + 1; }, 1.0,
         {0x1p+0, 0x1.2aaaaaaaaaaaap+1, 0x1.d555555555555p+1, 0x1.4p+2, 0x1.9555555555555p+2,
          0x1.eaaaaaaaaaaabp+2, 0x1.2p+3},
         {0x1.163a084056034p+1, 0x1.96f1270e13309p-1, 0x1.bfa852c9f63cdp-1, 0x1.5df6192a66527p-1,
          0x1.789ccd76cd19fp-1, 0x1.665deff622fddp-1, 0x1.569a797a2cf4ap-1}},
        {"negative part cut", 0, false, [](double x) { return x * x - 2; }, 0x1.5483330e86397p-1,
         {0x0p+0, 0x1.2aaaaaaaaaaabp+0, 0x1.2aaaaaaaaaaabp+1, 0x1.cp+1, 0x1.2aaaaaaaaaaabp+2,
          0x1.7555555555556p+2, 0x1.cp+2},
         {0x1.0eb92efb9fe39p+0, 0x1.7d4f9df3029e5p-1, 0x1.6864ab319271cp-1, 0x1.78d006be7f57fp-1,
          0x1.665deff622fddp-1, 0x1.573aead3010f6p-1, 0x1.5c81816dd35c7p-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        distribution2 d(0, 3, 6);
        std::vector<double> target;
        for (int i = 0; i <= 6; ++i) {
            d.SetBin(i, 1 + d.GetGridX(i));
            target.push_back(1 + 8.0 * i / 6);
        }
        std::vector<double> u = Mapped(d, c.u);
        EXPECT_EQ(d.ChangeVariable(u.data(), c.mode, target.data(), c.direct), c.fraction);
        EXPECT_EQ(std::vector<double>(d.GetGrid(), d.GetGrid() + 7), c.grid);
        EXPECT_EQ(ValuesOf(d), c.values);
    }
}

// The spline route looks its points up walking from the previous interval. It must give the values of a
// look-up per point (the public SplineValue) bit for bit, also where the walk could go wrong: a grid that
// counts as rising but has a tiny step back (within GridDirection's tolerance, so the spline keeps it
// unsorted), a map that packs many new points into one interval, and an uneven grid.
TEST(ChangeOfVariable, SplineRouteEqualsAPointwiseLookUp)
{
    const int n = 100;
    const struct {
        const char* name;
        double (*x)(int);   // the grid
        double (*u)(int);   // the new variable at grid point i (strictly rising: the spline route)
    } cases[] = {
        {"even grid, square map", [](int i) { return 0.1 * i; }, [](int i) { return 0.01 * i * i + 1; }},
        {"uneven grid, root map", [](int i) { return 1e-3 * i * i; }, [](int i) { return std::sqrt(i + 1.0); }},
        {"a step back in the grid",
         [](int i) { return i == 30 ? 28.999999 : static_cast<double>(i); }, [](int i) { return 2.0 * i; }},
        {"crowded at the top", [](int i) { return 0.1 * i; }, [](int i) { return i < 90 ? i * 1e-3 : i - 89.9; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        distribution2 d(0, 1, n);
        std::vector<double> grid, u;
        for (int i = 0; i <= n; ++i) {
            grid.push_back(c.x(i));
            u.push_back(c.u(i));
        }
        d.SetGrid(grid.data());
        for (int i = 0; i <= n; ++i)
            d.SetBin(i, Gaussian(i, 40, 15) + 0.01 * (i % 7));
        ASSERT_EQ(d.Direction(), 1);

        // The map's documented steps, each point looked up on its own.
        distribution2 own(d), inverse(d), expected(d);
        for (int i = 0; i <= n; ++i)
            inverse.SetPoint(i, u[static_cast<std::size_t>(i)], d.GetGridX(i));
        inverse.SyncRange();
        expected.SetRange(inverse.Low(), inverse.High());
        for (int j = 0; j <= n; ++j) {
            const double v = expected.GetGridX(j);
            const double y = own.SplineValue(inverse.SplineValue(v, 0, false), 0, true);
            expected.SetBinNonNegative(j, std::fabs(y) * std::fabs(inverse.SplineValue(v, 1, false)));
        }

        EXPECT_EQ(d.ChangeVariable(u.data(), 1, nullptr, false), 1.0);
        EXPECT_EQ(ValuesOf(d), ValuesOf(expected));
        EXPECT_EQ(std::vector<double>(d.GetGrid(), d.GetGrid() + n + 1),
                  std::vector<double>(expected.GetGrid(), expected.GetGrid() + n + 1));
    }
}
