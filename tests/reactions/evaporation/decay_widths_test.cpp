#include "reactions/evaporation/decay_widths.h"

#include "base/installed.h"
#include "nucdata/Celement.h"
#include "options/Options.h"
#include "reactions/evaporation/evaporation_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zefo;

namespace {

// hbar in MeV s (CODATA 1998): hbar omega = 1 MeV gives omega = 1.519267e21 / s.
constexpr double kHbar_MeVs = 6.58211889e-22;
constexpr double kOmega = 1e-21 / kHbar_MeVs;   // 1e21 / s

// Simpson integral of f over [a, b] with n (even) intervals.
template <class F>
long double simpson(F f, double a, double b, int n)
{
    const double h = (b - a) / n;
    long double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i)
        sum += (i % 2 != 0 ? 4.0L : 2.0L) * f(a + i * h);
    return sum * h / 3.0L;
}

} // namespace

TEST(ChannelSwitchesText, ElevenDigitsInThreeGroups)
{
    struct Row { const char* what; short switches[kDecayChannelCount]; const char* expected; };
    const Row rows[] = {
        {"the default switches", {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0}, "1010 1000 110"},
        {"all on", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "1111 1111 111"},
        {"all off", {}, "0000 0000 000"},
        {"any non-zero value is on", {2, 0, 0, 0, -1, 0, 0, 0, 0, 0, 7}, "1000 1000 001"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ChannelSwitchesText(row.switches), row.expected);
    }
    Options options;
    ScopedInstall<Options> installed(options);
    EXPECT_EQ(ChannelSwitchesText(), "1010 1000 110");
    options.values.EvaporationChannelSwitches[10] = 1;
    EXPECT_EQ(ChannelSwitchesText(), "1010 1000 111");
}

TEST(DecayWidthSettings, TakesEachValueFromItsOption)
{
    Options options;
    EXPECT_EQ(DecayWidthSettingsFrom(options), DecayWidthSettings{}) << "the defaults agree with the options";

    ProgramOptionValues& values = options.values;
    s_option& option = options.option;
    values.EvaporationChannelSwitches[1] = 1;
    values.Evaporation_Tunnelling = 0;
    values.Evaporation_Mode_manual = 1;
    values.Evaporation_R_Evaporation = 6.1;
    values.EvapAuto_tunneling_Auto_a0 = 0.1;
    values.EvapAuto_tunneling_Auto_a1 = 0.2;
    values.EvapAuto_tunneling_Auto_a2 = 0.3;
    values.Evaporation_NPevaporation = 48;
    values.Evaporation_DeltaOddEven = 11.0;
    option.Evaporation_BreakupTemperature050 = 9.0;
    option.Evaporation_BreakupTemperature150 = 6.0;
    option.Evaporation_BreakupTemperature250 = 5.0;
    option.Evaporation_BreakupDiffuseness = 0.2;
    option.Evaporation_DissipationKramers = 1;
    option.Evaporation_DissipationStepFunction = 0;
    option.Evaporation_DissipationBeta = 5.0;
    const DecayWidthSettings settings = DecayWidthSettingsFrom(options);
    EXPECT_EQ(settings.levelDensity, LevelDensitySettingsFrom(values));
    EXPECT_TRUE(settings.switchOn(kChannel2n));
    EXPECT_EQ(settings.tunnelling, 0);
    EXPECT_EQ(settings.evaporationRadius_fm, 6.1);
    EXPECT_EQ(settings.autoRadius_fm[0], 0.1);
    EXPECT_EQ(settings.autoRadius_fm[1], 0.2);
    EXPECT_EQ(settings.autoRadius_fm[2], 0.3);
    EXPECT_EQ(settings.NP, 48);
    EXPECT_EQ(settings.breakupTemperature_MeV[0], 9.0);
    EXPECT_EQ(settings.breakupTemperature_MeV[1], 6.0);
    EXPECT_EQ(settings.breakupTemperature_MeV[2], 5.0);
    EXPECT_EQ(settings.breakupDiffuseness_MeV, 0.2);
    EXPECT_EQ(settings.dissipationKramers, 1);
    EXPECT_EQ(settings.dissipationStepFunction, 0);
    EXPECT_EQ(settings.dissipationBeta, 5.0);
}

TEST(KramersFactor, ReducesTheBohrWheelerWidthWithDissipation)
{
    struct Row { const char* what; double beta, expected, tolerance; };
    const Row rows[] = {
        {"the default beta = 2e21 / s", 2.0, 0.538970, 1e-6},
        {"no dissipation: the Bohr-Wheeler width", 0.0, 1.0, 1e-15},
        {"critical damping beta = 2 omega: sqrt(2) - 1", 2.0 * kOmega, std::sqrt(2.0) - 1.0, 1e-5},
        // Strong damping: sqrt(x^2 + 1) - x -> 1 / (2x) = omega / beta, to 1 / (4 x^2) relative.
        {"overdamped, beta = 50e21 / s: omega / beta", 50.0, kOmega / 50.0, 2e-3 * kOmega / 50.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(KramersFactor(row.beta), row.expected, row.tolerance);
    }
    Options options;
    ScopedInstall<Options> installed(options);
    EXPECT_NEAR(KramersFactor(), 0.538970, 1e-6);
    options.option.Evaporation_DissipationBeta = 0.0;
    EXPECT_EQ(KramersFactor(), 1.0);
}

TEST(FissionTransientTime, LogarithmOfTheBarrierOverTheTemperature)
{
    const double L5 = std::log(50.0);   // Bf = 5 MeV, T = 1 MeV
    struct Row { const char* what; double Bf, T, beta, expected_s; };
    const Row rows[] = {
        {"underdamped: ln(10 Bf / T) / beta", 5.0, 1.0, 2.0, L5 / 2.0 * 1e-21},
        {"overdamped: beta ln(10 Bf / T) / (2 omega^2)", 5.0, 1.0, 10.0,
         10.0 * L5 / (2.0 * 1.51927 * 1.51927) * 1e-21},
        {"no transient when 10 Bf <= T", 0.1, 1.0, 2.0, 0.0},
        {"a zero barrier counts as 1e-10 MeV", 0.0, 1.0, 2.0, 0.0},
        {"a zero temperature counts as 0.001 MeV", 5.0, 0.0, 2.0, std::log(5e4) / 2.0 * 1e-21},
        {"beta 0 counts as 1e-5: a very long time", 5.0, 1.0, 0.0, L5 / 1e-5 * 1e-21},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(FissionTransientTime(row.Bf, row.T, row.beta), row.expected_s,
                    1e-9 * row.expected_s + 1e-40);
    }
    Options options;
    ScopedInstall<Options> installed(options);
    EXPECT_NEAR(FissionTransientTime(5.0, 1.0), 1.956e-21, 0.001e-21);
}

// The Lorentzian against the giant dipole resonances measured in photo-neutron cross sections.
TEST(GiantDipoleStrength, LorentzianOfTheGiantDipoleResonance)
{
    const double A = 208.0;
    const double E0 = 40.3 * std::pow(A, -0.2);
    EXPECT_NEAR(E0, 13.858, 5e-4);
    EXPECT_NEAR(GiantDipoleStrength(A, E0), 2.5 * A, 1e-9) << "the peak: 520 mb for 208Pb";
    // Half maximum where e^2 - E0^2 = +-e Gamma0: the two points lie exactly Gamma0 = 0.3 E0 apart.
    const double width = 0.3 * E0;
    const double root = std::sqrt(width * width + 4.0 * E0 * E0);
    const double low = (root - width) / 2.0, high = (root + width) / 2.0;
    EXPECT_NEAR(GiantDipoleStrength(A, low), 1.25 * A, 1e-9);
    EXPECT_NEAR(GiantDipoleStrength(A, high), 1.25 * A, 1e-9);
    EXPECT_EQ(GiantDipoleStrength(A, 0.0), 0.0);
    EXPECT_EQ(GiantDipoleStrength(A, -3.0), 0.0);

    // The integral of this Lorentzian over all energies is (pi / 2) sigma0 Gamma0.
    const auto strength = [&](double e) { return GiantDipoleStrength(A, e); };
    const long double integral = simpson(strength, 0.0, 2000.0, 400000);
    const double closedForm = std::numbers::pi / 2.0 * 2.5 * A * width;
    EXPECT_NEAR(static_cast<double>(integral), closedForm, 2e-3 * closedForm);
    // Thomas-Reiche-Kuhn sum rule 60 NZ / A mb MeV: the dipole strength of heavy nuclei exhausts it to within
    // about 20 %; here 1.14 times for 208Pb.
    const double trk = 60.0 * 126.0 * 82.0 / A;
    EXPECT_NEAR(closedForm / trk, 1.0, 0.2);

    // Ref: Rev. Mod. Phys. 47 (1975) 713: resonance energies (MeV) from
    // photo-neutron cross sections; the A^(-0.2) fit is within 5 % of them.
    struct Measured { const char* nucleus; double A, E_MeV; };
    const Measured measured[] = {{"90Zr", 90.0, 16.85}, {"120Sn", 120.0, 15.40}, {"208Pb", 208.0, 13.43}};
    for (const Measured& row : measured) {
        SCOPED_TRACE(row.nucleus);
        EXPECT_NEAR(40.3 * std::pow(row.A, -0.2), row.E_MeV, 0.05 * row.E_MeV);
        EXPECT_GT(GiantDipoleStrength(row.A, row.E_MeV), 0.95 * 2.5 * row.A) << "near the peak";
    }
}

TEST(BreakupTemperature, ParabolaThroughTheSettingsAtLeastTwoMeV)
{
    DecayWidthSettings defaults;
    DecayWidthSettings low;
    low.breakupTemperature_MeV[0] = 3.0;
    low.breakupTemperature_MeV[1] = 2.5;
    low.breakupTemperature_MeV[2] = 2.1;
    DecayWidthSettings negative;
    negative.breakupTemperature_MeV[0] = -5.0;   // raised to 0.01 MeV
    struct Row { const char* what; const DecayWidthSettings& settings; double A, expected; };
    const Row rows[] = {
        {"A = 50", defaults, 50.0, 8.0},
        {"A = 150", defaults, 150.0, 5.9},
        {"A = 250", defaults, 250.0, 4.7},
        // 8 - 0.021 (A - 50) + 4.5e-5 (A - 50)(A - 150)
        {"A = 100, between the points", defaults, 100.0, 6.8375},
        {"A = 20, extrapolated", defaults, 20.0, 8.0 + 0.63 + 4.5e-5 * 30.0 * 130.0},
        {"low settings, A = 250", low, 250.0, 2.1},
        {"low settings, A = 400: the parabola gives 1.6875, raised to 2", low, 400.0, 2.0},
        // Through (50, 0.01), (150, 5.9), (250, 4.7) at A = 50: the floor, then at least 2.
        {"a negative temperature counts as 0.01 MeV", negative, 50.0, 2.0},
        {"... and shapes the parabola", negative, 100.0,
         0.01 + (5.9 - 0.01) / 100.0 * 50.0 + (-1.2 / 100.0 - 5.89 / 100.0) / 200.0 * 50.0 * -50.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(BreakupTemperature(row.settings, row.A), row.expected, 1e-9);
    }
    Options options;
    ScopedInstall<Options> installed(options);
    options.option.Evaporation_BreakupTemperature150 = 6.5;
    EXPECT_NEAR(BreakupTemperature(150.0), 6.5, 1e-12);
}

// The closed forms approximate the integrals over the kinetic energy with rho(U - eps) ~ rho(U)
// exp(-eps / T); for a Fermi gas (no pairing, no shell effects) at U >= 30 MeV they hold to a few per cent.
TEST(EmissionWidthIntegral, ClosedFormsOfTheKineticEnergyIntegrals)
{
    LevelDensitySettings fermiGas;
    fermiGas.manualMode = 1;
    fermiGas.stateDensityMode = 0;
    for (const Celement& daughter : {Celement(50, 70, 0, 0), Celement(92, 146, 0, 0)}) {
        for (double U : {30.0, 60.0, 150.0}) {
            for (bool fission : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "A " << daughter.GetA() << ", U " << U << ", fission " << fission);
                const auto integrand = [&](double eps) {
                    return (fission ? 1.0L : eps) * LevelDensity(fermiGas, daughter, U - eps, fission, false);
                };
                const long double numeric = simpson(integrand, 0.0, U, 20000);
                const long double closed = EmissionWidthIntegral(fermiGas, daughter, U, fission);
                EXPECT_NEAR(static_cast<double>(closed / numeric), 1.0, 0.05);
            }
        }
    }
    // No level density, no width: at and below U = 1e-10 MeV.
    EXPECT_EQ(EmissionWidthIntegral(fermiGas, Celement(50, 70, 0, 0), 0.0, false), 0.0L);
    EXPECT_EQ(EmissionWidthIntegral(fermiGas, Celement(50, 70, 0, 0), -1.0, true), 0.0L);

    Options options;
    ScopedInstall<Options> installed(options);
    const Celement tin(50, 70, 0, 0);
    EXPECT_EQ(EmissionWidthIntegral(tin, 40.0, false),
              EmissionWidthIntegral(LevelDensitySettings{}, tin, 40.0, false));
}
