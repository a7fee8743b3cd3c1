#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/spontaneous_fission.h"

#include "nucdata/Celement.h"
#include "support/nuclear_data_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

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

namespace {

// Ground states of NUBASE2020 (F.G. Kondev et al., Chin. Phys. C 45 (2021) 030001) with a measured
// half-life and a measured branch of spontaneous fission ("SF=" or "SF~"; beta-delayed fission, limits,
// "SF ?" and half-lives from systematics left out, "~" half-lives kept): Z, N, half-life with its unit,
// fission branch in per cent. The partial fission half-life is the half-life over the branch.
struct MeasuredFission {
    int Z, N;
    double halfLife;
    const char* unit;
    double percent;
};
const MeasuredFission kMeasuredFission[] = {
        {90, 142, 14.0, "Gy", 1.1e-9}, {92, 140, 68.9, "y", 2.7e-12}, {92, 142, 245.5, "ky", 1.64e-9},
        {96, 138, 52, "s", 2}, {92, 143, 704, "My", 7e-9}, {92, 144, 23.42, "My", 9.4e-8},
        {94, 142, 2.858, "y", 1.9e-7}, {98, 139, 0.8, "s", 30}, {92, 146, 4.463, "Gy", 5.44e-5},
        {94, 144, 87.7, "y", 1.9e-7}, {96, 142, 2.2, "h", 0.048}, {98, 140, 21.1, "ms", 97.5},
        {94, 145, 24.11, "ky", 3.1e-10}, {94, 146, 6.561, "ky", 5.796e-6}, {96, 144, 30.4, "d", 3.9e-6},
        {98, 142, 40.3, "s", 1.5}, {95, 146, 432.6, "y", 3.6e-10}, {94, 148, 375, "ky", 5.510e-4},
        {96, 146, 162.8, "d", 6.2e-6}, {100, 142, 800, "us", 100}, {95, 148, 7.350, "ky", 3.7e-9},
        {96, 147, 29.1, "y", 5.3e-9}, {100, 143, 231, "ms", 9}, {94, 150, 81.3, "My", 0.123},
        {96, 148, 18.11, "y", 1.37e-4}, {96, 149, 8.25, "ky", 6.1e-7}, {96, 150, 4.706, "ky", 0.02615},
        {98, 148, 35.7, "h", 2.4e-4}, {100, 146, 1.54, "s", 6.8}, {96, 152, 348, "ky", 8.39},
        {98, 150, 333.5, "d", 0.0029}, {100, 148, 34.5, "s", 0.10}, {97, 152, 327.2, "d", 47e-9},
        {98, 151, 351, "y", 5.0e-7}, {98, 152, 13.08, "y", 0.077}, {100, 150, 31.0, "m", 0.0069},
        {102, 148, 5.08, "us", 100}, {98, 154, 2.645, "y", 3.1028}, {100, 152, 25.39, "h", 0.0023},
        {102, 150, 2.467, "s", 31.3}, {103, 149, 369, "ms", 2}, {99, 154, 20.47, "d", 8.7e-6},
        {103, 150, 632, "ms", 1.0}, {104, 149, 13, "ms", 100}, {98, 156, 60.5, "d", 99.69},
        {100, 154, 3.240, "h", 0.0592}, {102, 152, 51.2, "s", 0.17}, {104, 150, 22.9, "us", 100},
        {99, 156, 39.8, "d", 0.0041}, {100, 155, 20.07, "h", 2.4e-5}, {104, 151, 1.63, "s", 47.2},
        {105, 150, 54, "ms", 67}, {98, 158, 12.3, "m", 100}, {100, 156, 157.1, "m", 91.9},
        {102, 154, 2.91, "s", 0.55}, {104, 152, 6.60, "ms", 99.69}, {100, 157, 100.5, "d", 0.210},
        {104, 153, 5.0, "s", 1.3}, {100, 158, 370, "us", 100}, {102, 156, 1.23, "ms", 100},
        {104, 154, 12.5, "ms", 95.1}, {106, 152, 2.7, "ms", 100}, {100, 159, 1.5, "s", 100},
        {101, 158, 1.60, "h", 100}, {103, 156, 6.2, "s", 22}, {101, 159, 27.8, "d", 100},
        {102, 158, 106, "ms", 100}, {104, 156, 21, "ms", 100}, {105, 155, 1.52, "s", 9.6},
        {106, 154, 4.95, "ms", 71}, {103, 158, 39, "m", 100}, {104, 157, 2.1, "s", 82},
        {105, 156, 4.7, "s", 73}, {106, 155, 183, "ms", 0.6}, {102, 160, 5, "ms", 100},
        {104, 158, 250, "ms", 100}, {105, 157, 34, "s", 52}, {106, 156, 10.3, "ms", 94},
        {104, 159, 11, "m", 100}, {105, 158, 29, "s", 56}, {106, 157, 940, "ms", 13},
        {107, 157, 1.07, "s", 14}, {108, 156, 0.7, "s", 30}, {104, 161, 1.6, "m", 100},
        {103, 163, 22, "h", 100}, {108, 158, 3.0, "ms", 24}, {104, 163, 2.5, "h", 100},
        {105, 162, 2.0, "h", 100}, {106, 161, 1.8, "m", 83}, {105, 163, 29, "h", 100},
        {105, 165, 1.7, "h", 87}, {106, 165, 2.2, "m", 58}, {110, 161, 144, "ms", 75},
        {108, 169, 12, "ms", 100}, {109, 168, 9, "s", 100}, {110, 169, 210, "ms", 88},
        {110, 170, 25, "ms", 100}, {110, 171, 14, "s", 90}, {111, 170, 19, "s", 87},
        {112, 170, 1.1, "ms", 100}, {112, 171, 4.7, "s", 19}, {112, 172, 102, "ms", 100},
        {114, 170, 3.1, "ms", 100}, {114, 172, 130, "ms", 41},
};

double seconds(double value, const std::string& unit)
{
    const std::pair<const char*, double> units[] = {{"us", 1e-6}, {"ms", 1e-3}, {"s", 1.0},
                                                    {"m", 60.0}, {"h", 3600.0}, {"d", 86400.0},
                                                    {"y", kYear_s}, {"ky", 1e3 * kYear_s},
                                                    {"My", 1e6 * kYear_s}, {"Gy", 1e9 * kYear_s}};
    for (const auto& [name, factor] : units)
        if (unit == name)
            return value * factor;
    ADD_FAILURE() << "unit " << unit;
    return 0.0;
}

bool evenEven(const MeasuredFission& m) { return m.Z % 2 == 0 && m.N % 2 == 0; }

} // namespace

TEST(SpontaneousFissionHalfLife, EachFormulaHoldsWhereItIsMeantTo)
{
    // Systematics of this kind follow log10 T over 30 orders of magnitude to within one to three of them for
    // even-even nuclei, and no systematics in Z and N follows every nucleus: the N = 158 isotones 258Fm and
    // 258No fission symmetrically, 5 to 7 orders faster than their neighbours, and stay in the set. So a
    // formula holds over a group of nuclei when its deviations from the measured partial half-lives,
    // log10(T / T_measured), average within one order of magnitude and scatter (rms) within three. Odd nuclei
    // add the hindrance of the unpaired nucleon, which changes by orders of magnitude with the orbital it
    // occupies, while the formulas give it one constant (or one shift of Z): for them two orders on average
    // and 3.5 in rms. Where the formulas do not hold: docs/physics.md.
    struct Group {
        const char* what;
        bool (*member)(const MeasuredFission&);
        std::vector<int> formulas;
        double meanLimit, rmsLimit;
    };
    const Group groups[] = {
        // The formulas in Z and N were made for even-even nuclei; formula 4 is the default.
        {"even-even, Th to Hs", [](const MeasuredFission& m) { return evenEven(m) && m.Z <= 108; },
         {1, 2, 3, 4}, 1.0, 3.0},
        // Their odd-even terms (a constant, or the shift of Z) for the odd actinides.
        {"odd, Th to Fm", [](const MeasuredFission& m) { return !evenEven(m) && m.Z <= 100; }, {1, 2, 3, 4},
         2.0, 3.5},
        // The mass-table shell energy of formula 0 holds from Md to Hs only (in the actinides the table mass
        // minus liquid-drop formula 1 lies 1 to 3 MeV above the shell energy the formula wants, beyond Hs the
        // term's factor changes sign).
        {"Md to Hs", [](const MeasuredFission& m) { return m.Z >= 101 && m.Z <= 108; }, {0}, 1.0, 3.0},
    };
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    Session& g = masses.state();
    for (const Group& group : groups) {
        for (int formula : group.formulas) {
            SCOPED_TRACE(testing::Message() << group.what << ", formula " << formula);
            std::vector<double> deviations;
            std::string listing;
            for (const MeasuredFission& m : kMeasuredFission) {
                if (!group.member(m))
                    continue;
                const double measured = seconds(m.halfLife, m.unit) * 100.0 / m.percent;
                const double T = SpontaneousFissionHalfLife(g.options, g.nuclear, Celement(m.Z, m.N, 0, 0),
                                                            formula);
                ASSERT_GT(T, 0.0) << m.Z << " " << m.N;
                deviations.push_back(std::log10(T / measured));
                listing += " " + std::to_string(m.Z) + "/" + std::to_string(m.N) + ":" +
                           std::to_string(deviations.back()).substr(0, 5);
            }
            ASSERT_GE(deviations.size(), 15u);
            double sum = 0.0, squares = 0.0;
            for (double d : deviations) {
                sum += d;
                squares += d * d;
            }
            const double n = static_cast<double>(deviations.size());
            EXPECT_LT(std::fabs(sum / n), group.meanLimit) << listing;
            EXPECT_LT(std::sqrt(squares / n), group.rmsLimit) << listing;
        }
    }
}

TEST(SpontaneousFissionHalfLife, DefaultLeavesFormulaZeroOutWhereItsShellTermTurnsOver)
{
    // Beyond Z^2/A = 42.62 the shell term of formula 0 would make a more strongly bound nucleus fission
    // faster; there it gives the heaviest nuclei half-lives up to 15 orders of magnitude too long (286Fl:
    // 3e11 s against 0.3 s), and the default takes the largest of the other three. 254Rf (Z^2/A = 42.58)
    // and 252Cf lie below it.
    struct Row { const char* nucleus; bool withFormulaZero; };
    const Row rows[] = {{"252Cf", true}, {"254Rf", true}, {"258Sg", false}, {"264Hs", false},
                        {"282Cn", false}, {"286Fl", false}};
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    Session& g = masses.state();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nucleus);
        const Celement nucleus(row.nucleus);
        double T[4];
        for (int f = 0; f <= 3; ++f)
            T[f] = SpontaneousFissionHalfLife(g.options, g.nuclear, nucleus, f);
        const double others = std::max({T[1], T[2], T[3]});
        const double expected = row.withFormulaZero ? std::max(others, T[0]) : others;
        EXPECT_EQ(SpontaneousFissionHalfLife(g.options, g.nuclear, nucleus, 4), expected);
        if (!row.withFormulaZero) {
            EXPECT_GT(T[0], others);   // the rule decides here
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
