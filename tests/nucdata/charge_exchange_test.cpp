#include "nucdata/charge_exchange.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "base/number_text.h"
#include "nucdata/nuclear_data_in_force.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace zefo {
namespace {

// A program folder whose "bin" holds the given charge-exchange files.
struct ChargeDataFolder {
    test::TempDir dir;
    ScopedSession state;
    ChargeDataFolder() { state.state().options.paths.programFolder = dir.path().string() + "/"; }
    void write(int Zt, const std::string& text) const
    {
        test::WriteFile(dir / ("bin/charge_data/x" + std::to_string(Zt) + ".data"), text);
    }
};

// One entry of a data file: free text, Zt_eff, Z_d, n_first, n_last, m_first, m_last.
std::string entry(double ZtEff, double Zd, int n1, int n2, int m1, int m2)
{
    return StringPrintf("shell\n%g\n%g\n%d\n%d\n%d\n%d\n", ZtEff, Zd, n1, n2, m1, m2);
}

TEST(IonisationFunction, TableValuesAndLimits)
{
    struct Row { double eta, expected; } rows[] = {
        {1.0, 0.6154}, {10.0, 0.1837}, {0.11, (0.04118 + 0.06292) / 2}, {95.0, 0.02666}, {2.2, (0.5325 + 0.4908) / 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.eta);
        EXPECT_NEAR(IonisationFunctionTable(row.eta), row.expected, 1e-9);
    }
    for (double eta : {0.1, 0.05, 0.0, -1.0, 95.5, 200.0})
        EXPECT_EQ(IonisationFunctionTable(eta), kMissingValue) << eta;
}

TEST(IonisationFunction, HighVelocityFormContinuesTheTable)
{
    EXPECT_NEAR(IonisationFunctionAsymptotic(95.0), 0.02666, 1e-12);
    EXPECT_NEAR(IonisationFunction(95.0001), IonisationFunction(95.0), 1e-7);
    // Bethe's form falls as ln(eta) / eta.
    EXPECT_GT(IonisationFunction(200.0), 0.0);
    EXPECT_LT(IonisationFunction(1000.0), IonisationFunction(200.0));
}

TEST(IonisationFunction, BelowTheTableGoesSmoothlyToZero)
{
    EXPECT_NEAR(IonisationFunction(0.1), 0.04118, 1e-12);
    EXPECT_NEAR(IonisationFunction(0.1000001), 0.04118, 1e-6);
    double previous = IonisationFunction(0.1);
    for (double eta : {0.08, 0.05, 0.02, 0.005}) {
        const double f = IonisationFunction(eta);
        EXPECT_GT(f, 0.0) << eta;
        EXPECT_LT(f, previous) << eta;
        previous = f;
    }
    EXPECT_EQ(IonisationFunction(0.0), 0.0);
}

TEST(ProjectileIonisationCrossSection, SlowHighChargeIonsHaveASmallPositiveLoss)
{
    // U at 5 MeV/u: eta = (137 beta / 92)^2 is about 0.024, below the tables.
    const double sigma = ProjectileIonisationCrossSection(92, 29, 5.0);
    EXPECT_GT(sigma, 0.0);
    EXPECT_LT(sigma, ProjectileIonisationCrossSection(92, 29, 50.0));
}

TEST(ProjectileIonisationCrossSection, RelativisticTermStaysFiniteWhereItsLogarithmVanishes)
{
    // For U, 2 beta^2 / eps passes 1 near 65 MeV/u; the cross section must rise smoothly through it.
    double previous = ProjectileIonisationCrossSection(92, 29, 40.0);
    for (double E = 41.0; E <= 120.0; E += 1.0) {
        const double sigma = ProjectileIonisationCrossSection(92, 29, E);
        ASSERT_TRUE(std::isfinite(sigma)) << E;
        EXPECT_GT(sigma, 0.0) << E;
        EXPECT_LT(std::fabs(sigma / previous - 1.0), 0.1) << E;
        previous = sigma;
    }
}

TEST(ProjectileIonisationCrossSection, HydrogenLikeBornScaling)
{
    // Born scaling: sigma(Zp, Zt, v) = (Zt^2 / Zp^4) sigma_H(v / Zp); at E = 25 keV/u x Zp^2 (v = Zp a.u.)
    // eta = 1 and the function is at its peak 0.6154: 4 pi a0^2 x 0.6154 = 2.166e-16 cm2 for H by protons.
    const double E = 0.0250 * 1.0;   // MeV/u, v = 1 a.u. (relativistic terms negligible)
    EXPECT_NEAR(ProjectileIonisationCrossSection(1, 1, E) / 2.166e-16, 1.0, 0.02);
    EXPECT_NEAR(ProjectileIonisationCrossSection(2, 3, 4.0 * E) / ProjectileIonisationCrossSection(1, 1, E),
                9.0 / 16.0, 0.02);
}

TEST(QuasiFreeElectrons, CountsOnlyShellsSlowEnough)
{
    // Carbon at 1 GeV/u: even its K electrons are slow against the projectile.
    EXPECT_EQ(QuasiFreeElectrons(6, 1000.0), 6.0);
    // Gold at 100 MeV/u: K, L, M and N shells are too fast (2 + 8 + 18 + 32 removed).
    EXPECT_EQ(QuasiFreeElectrons(79, 100.0), 19.0);
    // A slow projectile leaves nothing quasi-free, and never a negative count.
    EXPECT_EQ(QuasiFreeElectrons(10, 0.5), 0.0);
    EXPECT_EQ(QuasiFreeElectrons(2, 0.0), 0.0);
    // Electrons beyond the N shell always count.
    EXPECT_EQ(QuasiFreeElectrons(92, 0.5), 92.0 - 60.0);
}

TEST(KShellCaptureCrossSection, DependsOnZAndEnergyOnlyThroughBindingOverElectronEnergy)
{
    // Non-relativistically xi = Zp / v: doubling Zp and the velocity leaves the cross section unchanged.
    const double a = KShellCaptureCrossSection(5.0, 1.0);
    const double b = KShellCaptureCrossSection(10.0, 4.0);
    EXPECT_NEAR(b / a, 1.0, 3e-3);   // the Dirac binding energy departs from Z^2 by (alpha Z)^2 / 4
    EXPECT_EQ(KShellCaptureCrossSection(92.0, 0.0), 0.0);
    // A charge above 1/alpha: the binding energy is clamped at the electron rest energy.
    EXPECT_DOUBLE_EQ(KShellCaptureCrossSection(150.0, 100.0), KShellCaptureCrossSection(140.0, 100.0));
    EXPECT_NEAR(RadiativeCaptureCrossSection(92, 6, 500.0),
                1.2002 * 6 * KShellCaptureCrossSection(92, 500.0), 1e-30);
}

TEST(EikonalCaptureCrossSection, FallsAsOneOverGammaAtUltrarelativisticEnergies)
{
    // Capture falls off as 1/gamma at ultrarelativistic energies; R. Anholt, U. Becker, Phys. Rev. A 36
    // (1987) 4628. From 20 to 40 GeV/u gamma grows by 1.95.
    const double at20 = EikonalCaptureCrossSection(28.7, 92.0, 29.0, 1, 1, 20000.0);
    const double at40 = EikonalCaptureCrossSection(28.7, 92.0, 29.0, 1, 1, 40000.0);
    EXPECT_NEAR(at20 / at40, (1.0 + 40000.0 / 931.49432) / (1.0 + 20000.0 / 931.49432), 0.2);
    // Between 1 and 5 GeV/u it still falls far faster than 1/gamma.
    EXPECT_GT(EikonalCaptureCrossSection(28.7, 92.0, 29.0, 1, 1, 1000.0),
              20.0 * EikonalCaptureCrossSection(28.7, 92.0, 29.0, 1, 1, 5000.0));
    EXPECT_EQ(EikonalCaptureCrossSection(28.7, 92.0, 29.0, 1, 1, 0.0), 0.0);
}

TEST(ShellCaptureSum, CountsEachTargetAndProjectileState)
{
    const double r11 = EikonalCaptureCrossSection(20.0, 50.0, 29.0, 1, 1, 300.0);
    const double r12 = EikonalCaptureCrossSection(20.0, 50.0, 29.0, 1, 2, 300.0);
    const double r21 = EikonalCaptureCrossSection(20.0, 50.0, 29.0, 2, 1, 300.0);
    EXPECT_DOUBLE_EQ(ShellCaptureSum(20.0, 50.0, 29.0, 1, 1, 1, 1, 300.0, 0), 2.0 * r11);
    // Pass 1: the projectile K shell has one vacancy; the L shell is untouched.
    EXPECT_DOUBLE_EQ(ShellCaptureSum(20.0, 50.0, 29.0, 1, 1, 1, 2, 300.0, 1), r11 + 2.0 * 4.0 * r12);
    EXPECT_DOUBLE_EQ(ShellCaptureSum(20.0, 50.0, 29.0, 2, 2, 1, 1, 300.0, 0), 2.0 * 4.0 * r21);
    EXPECT_EQ(ShellCaptureSum(20.0, 50.0, 29.0, 2, 1, 1, 1, 300.0, 0), 0.0);
    EXPECT_EQ(ShellCaptureSum(20.0, 50.0, 29.0, 1, 1, 3, 2, 300.0, 0), 0.0);
}

TEST(ReadChargeExchangeData, SumsTheEntriesOfBothPasses)
{
    ChargeDataFolder folder;
    // An entry with an empty shell range is read but adds nothing.
    folder.write(29, "3\n" + entry(28.7, 29, 1, 1, 1, 2) + entry(24.85, 29, 2, 1, 1, 2) + entry(24.85, 29, 2, 2, 1, 2));
    double bare = -1.0, one = -1.0;
    ASSERT_EQ(ReadChargeExchangeData(92, 29, 400.0, bare, one), kChargeDataOk);
    EXPECT_DOUBLE_EQ(bare, ShellCaptureSum(28.7, 92, 29, 1, 1, 1, 2, 400.0, 0)
                               + ShellCaptureSum(24.85, 92, 29, 2, 2, 1, 2, 400.0, 0));
    // Pass 1: Zp - 0.3 for the first entry, Zp - 1 for every later one.
    EXPECT_DOUBLE_EQ(one, ShellCaptureSum(28.7, 91.7, 29, 1, 1, 1, 2, 400.0, 1)
                              + ShellCaptureSum(24.85, 91.0, 29, 2, 2, 1, 2, 400.0, 1));
}

TEST(ReadChargeExchangeData, ReportsBrokenFiles)
{
    struct Row { const char* what; std::string text; int status; } rows[] = {
        {"empty file", "", kChargeDataNoFirstLine},
        {"count 0", "0\n" + entry(5.7, 6, 1, 1, 1, 1), kChargeDataBadCount},
        {"count is text", "two\n" + entry(5.7, 6, 1, 1, 1, 1), kChargeDataBadCount},
        {"truncated entry", "2\n" + entry(5.7, 6, 1, 1, 1, 1) + "shell\n1.85\n", kChargeDataTruncated},
        // Counts and shell numbers are bounded: no overflow, no loop over billions of shells.
        {"count beyond int", "99999999999\n" + entry(5.7, 6, 1, 1, 1, 1), kChargeDataBadCount},
        {"count far beyond any atom", "40000\n" + entry(5.7, 6, 1, 1, 1, 1), kChargeDataBadCount},
        {"last target shell beyond int", "1\nshell\n5.7\n6\n1\n2147483648\n1\n1\n", kChargeDataBadShell},
        {"last target shell 40000", "1\nshell\n5.7\n6\n1\n40000\n1\n1\n", kChargeDataBadShell},
        {"first target shell 0", "1\nshell\n5.7\n6\n0\n1\n1\n1\n", kChargeDataBadShell},
        {"last projectile shell huge", "1\nshell\n5.7\n6\n1\n1\n1\n99999999999\n", kChargeDataBadShell},
        {"negative projectile shell", "1\nshell\n5.7\n6\n1\n1\n-3\n1\n", kChargeDataBadShell},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ChargeDataFolder folder;
        folder.write(6, row.text);
        double bare = -1.0, one = -1.0;
        EXPECT_EQ(ReadChargeExchangeData(20, 6, 100.0, bare, one), row.status);
        EXPECT_EQ(bare, 0.0);   // the pass did not finish: its output stays 0
        EXPECT_EQ(one, 0.0);
    }
}

TEST(ReadChargeExchangeData, ReadsEveryLineEnd)
{
    ChargeDataFolder folder;
    const std::string lf = "2\n" + entry(28.7, 29, 1, 1, 1, 2) + entry(24.85, 29, 2, 2, 1, 2);
    folder.write(29, lf);
    double bareLF = -1.0, oneLF = -1.0;
    ASSERT_EQ(ReadChargeExchangeData(92, 29, 400.0, bareLF, oneLF), kChargeDataOk);
    for (const char* lineEnd : {"\r\n", "\r"}) {
        SCOPED_TRACE(lineEnd[1] ? "CR LF" : "CR alone (old Mac OS)");
        std::string text;
        for (const char c : lf)
            text += c == '\n' ? std::string(lineEnd) : std::string(1, c);
        folder.write(29, text);
        double bare = -1.0, one = -1.0;
        ASSERT_EQ(ReadChargeExchangeData(92, 29, 400.0, bare, one), kChargeDataOk);
        EXPECT_EQ(bare, bareLF);
        EXPECT_EQ(one, oneLF);
    }
}

TEST(ReadChargeExchangeData, FindsFilesInTheInstallationNotTheWorkingDirectory)
{
    ChargeDataFolder folder;
    test::TempDir elsewhere;
    test::WriteFile(elsewhere / "charge_data/x6.data", "1\n" + entry(5.7, 6, 1, 1, 1, 1));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    double bare = -1.0, one = -1.0;
    const int missing = ReadChargeExchangeData(20, 6, 100.0, bare, one);
    folder.write(6, "1\n" + entry(5.7, 6, 1, 1, 1, 1));
    const int found = ReadChargeExchangeData(20, 6, 100.0, bare, one);
    std::filesystem::current_path(previous);
    EXPECT_EQ(missing, kChargeDataNoFile);
    EXPECT_EQ(found, kChargeDataOk);
    EXPECT_GT(bare, 0.0);
}

TEST(ReadChargeExchangeData, MissingFileLeavesOutputsUntouched)
{
    ChargeDataFolder folder;
    double bare = 7.0, one = 8.0;
    EXPECT_EQ(ReadChargeExchangeData(20, 6, 100.0, bare, one), kChargeDataNoFile);
    EXPECT_EQ(bare, 7.0);
    EXPECT_EQ(one, 8.0);
}

TEST(EquilibriumThicknessFromCrossSections, MissingDataCountsNoNonRadiativeCaptureAndSaysSoOnce)
{
    ChargeDataFolder folder;
    ScriptedUserHooks hooks;
    ScopedUserHooks scope(hooks);
    const Celement uranium(92, 146, 92, 0);
    const Compound copper(LayerDefaults{}, 29, 100.0, 3);
    const double first = EquilibriumThicknessFromCrossSections(uranium, 500.0, copper);
    const double second = EquilibriumThicknessFromCrossSections(uranium, 600.0, copper);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("Z = 29"), std::string::npos);
    EXPECT_GT(second, 0.0);

    const double loss = ProjectileIonisationCrossSection(92, 29, 500.0)
                        / std::pow(1.0 + std::pow(0.007297352521 * 92 / 2.0, 2), 2);
    const double sigma = 0.5 * RadiativeCaptureCrossSection(92, 29, 500.0) + loss;
    EXPECT_NEAR(first, 4.6 / sigma * copper.GetElementValue(0) * 1.660538921e-21, first * 1e-12);
}

TEST(EquilibriumThicknessFromCrossSections, InstalledDataAddCaptureAndShortenTheThickness)
{
    ScopedSession state;
    test::TempDir dir;
    std::filesystem::create_directory_symlink(test::SourceDataDir(), dir / "bin");
    state.state().options.paths.programFolder = dir.path().string() + "/";
    ScriptedUserHooks hooks;
    ScopedUserHooks scope(hooks);
    const Celement uranium(92, 146, 92, 0);
    for (int Zt : {1, 6, 13, 29, 79, 100}) {
        SCOPED_TRACE(Zt);
        double bare = 0.0, one = 0.0;
        ASSERT_EQ(ReadChargeExchangeData(92, Zt, 200.0, bare, one), kChargeDataOk);
        EXPECT_GT(bare, one);   // a bare ion offers two K vacancies, a hydrogen-like one
        EXPECT_GT(one, 0.0);
    }
    // U at 200 MeV/u in gold: charge-changing cross sections of 1e-21 .. 1e-19 cm2 per atom give
    // 1 .. 100 mg/cm2.
    const double thickness =
        EquilibriumThicknessFromCrossSections(uranium, 200.0, Compound(LayerDefaults{}, 79, 100.0, 3));
    EXPECT_GT(thickness, 1.0);
    EXPECT_LT(thickness, 100.0);
    EXPECT_TRUE(hooks.messages.empty());
}

} // namespace
} // namespace zefo
