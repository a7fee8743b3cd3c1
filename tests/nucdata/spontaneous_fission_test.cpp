#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/spontaneous_fission.h"

#include "nucdata/Celement.h"
#include "support/nuclear_data_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace zefo;

namespace {
constexpr double kYear_s = 31556926.0;
}

TEST(SpontaneousFissionHalfLife, SystematicsAgainstMeasuredHalfLives)
{
    // Partial fission half-lives from NUBASE2020 (Chin. Phys. C 45 (2021) 030001):
    // half-life over fission branch. Formulas 1-3 and their maximum scatter around them by up to a factor of
    // 20 (250Cf); 1.5 decades catch any wrong term.
    struct Row { int Z, N; double measured_y; };
    const Row rows[] = {
        {94, 146, 6561.0 / 5.796e-8},   // 240Pu
        {96, 148, 18.11 / 1.37e-6},     // 244Cm
        {98, 152, 13.08 / 7.7e-4},      // 250Cf
        {98, 154, 2.645 / 0.031028},    // 252Cf
        {100, 156, 157.1 / 0.919 / 525949.2},   // 256Fm (minutes)
    };
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    for (const Row& row : rows) {
        for (int formula : {1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << row.Z << " " << row.N << " formula " << formula);
            const double T = SpontaneousFissionHalfLife(Celement(row.Z, row.N, 0, 0), formula);
            EXPECT_LT(std::fabs(std::log10(T / (row.measured_y * kYear_s))), 1.5);
        }
    }
}

TEST(SpontaneousFissionHalfLife, FormulaFourIsTheLargestAndResultsAreBounded)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    for (const char* name : {"240Pu", "239Pu", "252Cf", "257Fm", "208Pb", "150Sm"}) {
        SCOPED_TRACE(name);
        const Celement nucleus(name);
        double largest = -777.0;
        for (int f = 0; f <= 3; ++f) {
            const double T = SpontaneousFissionHalfLife(nucleus, f);
            EXPECT_GE(T, 1e-20);
            EXPECT_LE(T, 1e20);
            largest = std::max(largest, T);
        }
        EXPECT_EQ(SpontaneousFissionHalfLife(nucleus, 4), largest);
    }
    // Far from fission: the cap of 1e20 s (log10 of the years capped at 23 would be 7e30 s).
    EXPECT_EQ(SpontaneousFissionHalfLife(Celement("150Sm"), 2), 1e20);
    EXPECT_EQ(SpontaneousFissionHalfLife(Celement("240Pu"), 6), -777.0);
    EXPECT_EQ(SpontaneousFissionHalfLife(Celement("240Pu"), -1), -777.0);
}

TEST(SpontaneousFissionHalfLife, OddNucleiInTheTwoLastRenXuFormulas)
{
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    // Even-even: formula 3 shifts nothing and has no odd term, so both agree; odd: they differ.
    const Celement even("244Cm"), odd("245Cm");
    EXPECT_DOUBLE_EQ(SpontaneousFissionHalfLife(even, 2), SpontaneousFissionHalfLife(even, 3));
    EXPECT_NE(SpontaneousFissionHalfLife(odd, 2), SpontaneousFissionHalfLife(odd, 3));
}

TEST(SpontaneousFissionHalfLife, BarrierFormulaTakesTheOddEvenTermByClass)
{
    // Formula 5 with a fixed 3 MeV barrier from the user table (model 4), low enough to stay below the
    // 1e20 s cap: log10 T(y) minus the even-even expression is the class's odd term.
    test::MassTableState masses;
    test::TempDir dir;
    Session& g = masses.state();
    g.options.paths.programFolder = dir.path().string() + "/";
    g.options.option.FissionBarrier_Mode = 4;
    test::WriteFile(dir / "bin" / "fis-barrier-user.dat",
                    "98 252 3.0 3.0\n98 253 3.0 3.0\n99 253 3.0 3.0\n99 254 3.0 3.0\n");
    struct Row { int Z, A; double h; };
    const Row rows[] = {{98, 252, 0.0}, {98, 253, 1.53897}, {99, 253, 1.53897}, {99, 254, 0.80822}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.A);
        const double x = double(row.Z) * row.Z / row.A;
        const double evenEven = 1146.44 - 75.3153 * x + 1.63792 * x * x - 0.0119827 * x * x * x +
                                3.0 * (7.23613 - 0.09470222 * x);
        const double T = SpontaneousFissionHalfLife(Celement(row.Z, row.A - row.Z, 0, 0), 5);
        EXPECT_NEAR(std::log10(T / kYear_s) - evenEven, row.h, 1e-9);
    }
}
