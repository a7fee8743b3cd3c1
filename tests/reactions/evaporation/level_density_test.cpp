#include "reactions/evaporation/evaporation_in_force.h"
#include "reactions/evaporation/level_density.h"

#include "base/installed.h"
#include "nucdata/Celement.h"
#include "nucdata/liquid_drop.h"
#include "options/Options.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

// Manual mode with the given state-density mode (0 Fermi gas, 1 + pairing, 2 + pairing and shell).
LevelDensitySettings manual(short mode)
{
    LevelDensitySettings settings;
    settings.manualMode = 1;
    settings.stateDensityMode = mode;
    return settings;
}

double asymptotic(double A) { return 0.111 * A + 0.107 * std::pow(A, 2.0 / 3.0); }

const Celement kRu100(44, 56, 0, 0);   // even-even, A = 100
const Celement kRu99(44, 55, 0, 0);    // odd A
const Celement kRh100(45, 55, 0, 0);   // odd-odd
const Celement kSn132(50, 82, 0, 0);   // doubly magic
const Celement kPb208(82, 126, 0, 0);  // doubly magic: the largest shell correction
const Celement kU238(92, 146, 0, 0);

} // namespace

TEST(LevelDensitySettings, PairingAndShellSwitches)
{
    struct Row { const char* what; short mode; int manual, autoA, A; bool pairing, shell; };
    const Row rows[] = {
        {"manual Fermi gas", 0, 1, 1, 100, false, false},
        {"manual with pairing", 1, 1, 1, 100, true, false},
        {"manual with pairing and shell", 2, 1, 1, 100, true, true},
        {"automatic: every A above Auto_A_Pairing, whatever the mode", 0, 0, 1, 2, true, true},
        {"automatic: A = Auto_A_Pairing has neither", 2, 0, 1, 1, false, false},
        {"automatic, threshold 50, A 40", 2, 0, 50, 40, false, false},
        {"automatic, threshold 50, A 60", 0, 0, 50, 60, true, true},
        {"neither manual nor automatic", 2, 2, 1, 100, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LevelDensitySettings settings;
        settings.stateDensityMode = row.mode;
        settings.manualMode = row.manual;
        settings.autoPairingA = row.autoA;
        EXPECT_EQ(settings.pairingOn(row.A), row.pairing);
        EXPECT_EQ(settings.shellOn(row.A), row.shell);
    }
}

TEST(PairingShift, BackShiftByOddEvenClass)
{
    const LevelDensitySettings on = manual(1), off = manual(0);
    struct Row { const char* what; const LevelDensitySettings& settings; Celement nucleus; bool saddle, force;
                 double expected; };
    const Row rows[] = {
        {"even-even, A = 100: 2 x 12 / 10", on, kRu100, false, false, 2.4},
        {"even-even at the saddle: 2 x 14 / 10", on, kRu100, true, false, 2.8},
        {"forced: the ground-state gap, also at the saddle and with pairing off", off, kRu100, true, true, 2.4},
        {"odd A", on, kRu99, false, false, 12.0 / std::sqrt(99.0)},
        {"odd-odd", on, kRh100, false, true, 0.0},
        // The odd proton and neutron of an odd-odd N = Z nucleus bind as a pair: one gap, as odd A.
        {"odd-odd N = Z (26Al)", on, Celement(13, 13, 0, 0), false, false, 12.0 / std::sqrt(26.0)},
        {"odd-odd N = Z at the saddle", on, Celement(13, 13, 0, 0), true, false, 14.0 / std::sqrt(26.0)},
        {"odd-odd two off N = Z (28Al)", on, Celement(13, 15, 0, 0), false, false, 0.0},
        {"even-even N = Z (24Mg)", on, Celement(12, 12, 0, 0), false, false, 24.0 / std::sqrt(24.0)},
        {"odd A next to N = Z (25Mg)", on, Celement(12, 13, 0, 0), false, false, 12.0 / std::sqrt(25.0)},
        {"pairing off", off, kRu100, false, false, 0.0},
        {"Z <= 2, even forced", on, Celement(2, 2, 0, 0), false, true, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(PairingShift(row.settings, row.nucleus, row.saddle, row.force), row.expected, 1e-12);
    }
}

TEST(LevelDensityParameter, AsymptoticValueAndSaddleFactor)
{
    const LevelDensitySettings fermiGas = manual(0);
    // a~ = 0.111 A + 0.107 A^(2/3): 13.405 1/MeV at A = 100, at any energy when shell effects are off.
    EXPECT_NEAR(LevelDensityParameter(fermiGas, kRu100, 10.0, false, true), 13.405, 0.001);
    EXPECT_NEAR(LevelDensityParameter(manual(2), kRu100, 10.0, false, false), 13.405, 0.001);
    // a_f / a_n at the saddle point: 1.08 below Z = 85, 1.04 above Z = 89, linear between.
    struct Row { int Z; double factor; };
    for (const Row row : {Row{84, 1.08}, Row{85, 1.08}, Row{87, 1.06}, Row{89, 1.04}, Row{92, 1.04}}) {
        SCOPED_TRACE(row.Z);
        const Celement nucleus(row.Z, 146, 0, 0);
        EXPECT_NEAR(LevelDensityParameter(fermiGas, nucleus, 10.0, true, true) /
                        LevelDensityParameter(fermiGas, nucleus, 10.0, false, true), row.factor, 1e-12);
    }
    EXPECT_EQ(LevelDensityParameter(fermiGas, Celement(0, 0, 0, 0), 10.0, false, true), 0.0);
}

// Ref: Sov. J. Nucl. Phys. 21 (1975) 255: a = a~ (1 + dW
// (1 - exp(-gamma U)) / U) tends to a~ (1 + dW / U) at high excitation (the shell effect fades) and to
// a~ (1 + gamma dW) at low excitation; dW is the ground-state shell correction.
TEST(LevelDensityParameter, ShellDampingFadesWithExcitation)
{
    const LevelDensitySettings shell = manual(2);
    for (const Celement& nucleus : {kSn132, kPb208}) {
        SCOPED_TRACE(nucleus.GetA());
        const double A = nucleus.GetA();
        const double aTilde = asymptotic(A);
        const double dW = MassExcessDifference(nucleus);
        const double delta = PairingShift(shell, nucleus, false, false);
        ASSERT_LT(dW, -5.0);   // closed shells: more binding than the smooth drop
        // At 200 MeV exp(-gamma U') is below 1e-4: within 0.1 % of the high-energy limit.
        const double U = 200.0;
        EXPECT_NEAR(LevelDensityParameter(shell, nucleus, U, false, true) / (aTilde * (1.0 + dW / (U - delta))),
                    1.0, 1e-3);
        // The reduction falls with the excitation energy and never takes more than half of a~.
        double last = 0.0;
        for (double E : {0.0, 2.0, 5.0, 10.0, 20.0, 40.0, 80.0}) {
            const double a = LevelDensityParameter(shell, nucleus, E, false, true);
            EXPECT_GE(a, last) << E;
            EXPECT_GE(a, 0.5 * aTilde) << E;
            EXPECT_LT(a, aTilde) << E;
            last = a;
        }
        EXPECT_GT(last, LevelDensityParameter(shell, nucleus, 20.0, false, true));
    }
    // 208Pb near its ground state: 1 + gamma dW is below one half (dW about -11 MeV, gamma 0.048 / MeV), so
    // the parameter stops at half its asymptotic value.
    EXPECT_DOUBLE_EQ(LevelDensityParameter(shell, kPb208, 0.5, false, true), 0.5 * asymptotic(208));
    EXPECT_GE(LevelDensityParameter(shell, kPb208, 0.0, true, true), 0.5 * asymptotic(208));
}

// A run's cache of shell corrections gives what the mass formula gives, inside its range and beyond it, and
// settings compare equal whichever cache they point to.
TEST(ShellCorrectionCache, GivesTheMassFormulasValues)
{
    ShellCorrectionCache cache;
    LevelDensitySettings cached = manual(2);
    cached.shellCorrections = &cache;
    const LevelDensitySettings plain = manual(2);
    EXPECT_TRUE(cached == plain);
    const Celement beyond(140, 260, 140, 0);
    for (int pass = 0; pass < 2; ++pass) {   // the first pass fills the cache, the second reads it
        for (const Celement& nucleus : {kSn132, kPb208, beyond, kSn132}) {
            SCOPED_TRACE(nucleus.GetA());
            EXPECT_EQ(cache.of(nucleus), MassExcessDifference(nucleus));
            for (double U : {0.5, 10.0, 60.0}) {
                EXPECT_EQ(LevelDensityParameter(cached, nucleus, U, false, true),
                          LevelDensityParameter(plain, nucleus, U, false, true));
                EXPECT_EQ(LevelDensity(cached, nucleus, U, false, false), LevelDensity(plain, nucleus, U, false, false));
            }
        }
    }
}

TEST(NuclearTemperature, FermiGasAboveTheShiftAndAParabolaBelow)
{
    const LevelDensitySettings shell = manual(2);
    // Odd-odd: no shift, T = sqrt(U / a) down to the lowest energies.
    for (double U : {0.1, 1.0, 8.0, 50.0}) {
        SCOPED_TRACE(U);
        EXPECT_NEAR(NuclearTemperature(shell, kRh100, U, false),
                    std::sqrt(U / LevelDensityParameter(shell, kRh100, U, false, true)), 1e-12);
    }
    // Even-even: the parabola below U0 = Delta + 2 meets the Fermi-gas temperature and its slope there
    // (the slope up to the change of a with the energy, which the parabola leaves out).
    const double delta = PairingShift(shell, kU238, false, false);
    const double U0 = delta + 2.0;
    const double eps = 1e-6;
    const double below = NuclearTemperature(shell, kU238, U0 - eps, false);
    const double above = NuclearTemperature(shell, kU238, U0 + eps, false);
    EXPECT_NEAR(below, above, 1e-6);
    EXPECT_NEAR(above, std::sqrt(2.0 / LevelDensityParameter(shell, kU238, U0, false, true)), 1e-6);
    const double slopeBelow = (below - NuclearTemperature(shell, kU238, U0 - 1e-3, false)) / (1e-3 - eps);
    const double slopeAbove = (NuclearTemperature(shell, kU238, U0 + 1e-3, false) - above) / (1e-3 - eps);
    EXPECT_NEAR(slopeBelow / slopeAbove, 1.0, 0.02);
    // The parabola starts at T = 0 and rises through the shifted ground state.
    EXPECT_EQ(NuclearTemperature(shell, kU238, 1e-11, false), 0.0);
    // A pairing constant so small that the shift (below 1e-4 MeV) takes the Fermi-gas branch: below the
    // shift the temperature is 0, not the root of a negative energy.
    LevelDensitySettings tinyGap = shell;
    tinyGap.deltaOddEven_MeV = 1e-4;
    EXPECT_EQ(NuclearTemperature(tinyGap, kU238, 1e-6, false), 0.0);
    double last = 0.0;
    for (double U = 0.05; U < U0; U += 0.05) {
        const double T = NuclearTemperature(shell, kU238, U, false);
        EXPECT_GT(T, last) << U;
        last = T;
    }
}

TEST(ExcitationForTemperature, InvertsTheTemperature)
{
    // A parabola through three trial points 10 % of T apart: within 1 % of T. Below T = 0.7 MeV the trial
    // energies of an even nucleus straddle the join of the low-energy parabola and the Fermi gas, and the
    // inverse is good to 6 %.
    struct Row { double T, tolerance; };
    const Row rows[] = {{0.3, 0.06}, {0.5, 0.06}, {0.7, 0.01}, {1.0, 0.01}, {2.0, 0.01}, {4.0, 0.01}};
    for (const LevelDensitySettings& settings : {manual(0), manual(1), manual(2)}) {
        for (const Celement& nucleus : {kRu100, kSn132, kPb208, kU238}) {
            for (bool saddle : {false, true}) {
                for (const Row& row : rows) {
                    SCOPED_TRACE(testing::Message() << nucleus.GetA() << " mode " << settings.stateDensityMode
                                                    << " saddle " << saddle << " T " << row.T);
                    const double E = ExcitationForTemperature(settings, nucleus, row.T, saddle);
                    EXPECT_NEAR(NuclearTemperature(settings, nucleus, E, saddle), row.T, row.tolerance * row.T);
                }
            }
        }
    }
    EXPECT_EQ(ExcitationForTemperature(manual(2), kRu100, 1e-7, false), 0.0);
    EXPECT_EQ(ExcitationForTemperature(manual(2), Celement(0, 0, 0, 0), 1.0, false), 0.0);
}

TEST(LevelDensity, FermiGasWithItsLowEnergyContinuation)
{
    const LevelDensitySettings fermiGas = manual(0);
    const double a = asymptotic(100);
    // Ref: Phys. Rev. 50 (1936) 332: ln rho rises with slope 1/T - 5/(4U) for a Fermi gas.
    for (double U : {5.0, 10.0, 30.0}) {
        SCOPED_TRACE(U);
        const double h = 1e-3;
        const double slope = std::log(static_cast<double>(LevelDensity(fermiGas, kRu100, U + h, false, false) /
                                                          LevelDensity(fermiGas, kRu100, U - h, false, false))) /
                             (2 * h);
        EXPECT_NEAR(slope, 1.0 / NuclearTemperature(fermiGas, kRu100, U, false) - 1.25 / U, 1e-6);
    }
    // Below Ux = 4.6875 / a the logarithm goes on as a straight line, joined at Ux.
    const double Ux = 4.6875 / a;
    const auto lnRho = [&](double U) { return std::log(static_cast<double>(LevelDensity(fermiGas, kRu100, U, false, false))); };
    EXPECT_NEAR(lnRho(Ux - 1e-7), lnRho(Ux + 1e-7), 1e-5);
    EXPECT_NEAR(lnRho(0.1 * Ux) - lnRho(0.2 * Ux), lnRho(0.2 * Ux) - lnRho(0.3 * Ux), 1e-9);
    EXPECT_EQ(LevelDensity(fermiGas, kRu100, 1e-11, false, false), 0.0L);
}

TEST(LevelDensity, StaysFiniteAtTheExponentCap)
{
    const LevelDensitySettings fermiGas = manual(0);
    const double a = asymptotic(100);
    // 2 sqrt(a U) = 500 at U = 62500 / a: beyond it only the prefactor U^(-5/4) changes.
    const double Ucap = 62500.0 / a;
    const long double atCap = LevelDensity(fermiGas, kRu100, Ucap, false, false);
    const long double beyond = LevelDensity(fermiGas, kRu100, 4.0 * Ucap, false, false);
    EXPECT_TRUE(std::isfinite(atCap));
    EXPECT_GT(atCap, 1e200L);
    EXPECT_NEAR(static_cast<double>(beyond / atCap), std::pow(4.0, -1.25), 1e-12);
    EXPECT_TRUE(std::isfinite(LevelDensity(fermiGas, kRu100, 1e12, true, false)));
}

TEST(LevelDensity, PairingShiftsTheDensityOfEvenNuclei)
{
    // With pairing the even-even nucleus has the density of the unshifted gas at U - Delta; plain ignores it.
    const LevelDensitySettings pairing = manual(1);
    const double delta = PairingShift(pairing, kRu100, false, false);
    for (double U : {10.0, 20.0}) {
        SCOPED_TRACE(U);
        EXPECT_NEAR(static_cast<double>(LevelDensity(pairing, kRu100, U, false, false) /
                                        LevelDensity(manual(0), kRu100, U - delta, false, false)), 1.0, 1e-12);
        EXPECT_EQ(LevelDensity(pairing, kRu100, U, false, true), LevelDensity(manual(0), kRu100, U, false, false));
    }
}

TEST(DaughterExcitationEnergy, LeavesTheParticlesMeanKineticEnergy)
{
    LevelDensitySettings settings = manual(2);
    for (double E : {0.5, 5.0, 30.0}) {
        SCOPED_TRACE(E);
        const double U = DaughterExcitationEnergy(settings, kU238, E);
        const double a = LevelDensityParameter(settings, kU238, E, false, true);
        EXPECT_NEAR(U + settings.energyInT * std::sqrt(U / a), E, 1e-9 * E);   // E = U + theta T(U)
        EXPECT_LT(U, E);
    }
    EXPECT_EQ(DaughterExcitationEnergy(settings, kU238, 0.0), 0.0);
    EXPECT_EQ(DaughterExcitationEnergy(settings, kU238, -3.0), -3.0);
    settings.energyInT = 0.0;
    EXPECT_DOUBLE_EQ(DaughterExcitationEnergy(settings, kU238, 7.0), 7.0);
}

// The named forms read the option values in force.
TEST(LevelDensity, NamedFormsReadTheOptions)
{
    Options options;
    ScopedInstall<Options> installed(options);
    options.values.Evaporation_Mode_manual = 1;
    options.values.Evaporation_State_density_mode = 1;
    options.values.Evaporation_DeltaOddEven = 10.0;
    options.values.Evaporation_Energy_in_T = 1.5;
    const LevelDensitySettings settings = LevelDensitySettingsFrom(options.values);
    EXPECT_EQ(settings.deltaOddEven_MeV, 10.0);
    EXPECT_DOUBLE_EQ(PairingShift(kRu100, false, false), 2.0);
    EXPECT_EQ(LevelDensityParameter(kU238, 8.0, true, true), LevelDensityParameter(settings, kU238, 8.0, true, true));
    EXPECT_EQ(NuclearTemperature(kU238, 8.0, false), NuclearTemperature(settings, kU238, 8.0, false));
    EXPECT_EQ(LevelDensity(kU238, 8.0, false, false), LevelDensity(settings, kU238, 8.0, false, false));
    EXPECT_EQ(ExcitationForTemperature(kU238, 1.0, false), ExcitationForTemperature(settings, kU238, 1.0, false));
    EXPECT_EQ(DaughterExcitationEnergy(kU238, 8.0), DaughterExcitationEnergy(settings, kU238, 8.0));
}
