#include "eloss/bethe_stopping.h"
#include "eloss/element_data.h"
#include "eloss/lindhard_sorensen.h"
#include "eloss/schiwietz_grande_charge.h"
#include "eloss/stopping.h"
#include "eloss/straggling.h"
#include "eloss/zbl_stopping.h"
#include "numerics/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <span>
#include <vector>

using namespace zefo;

namespace {
constexpr double kProtonMass_u = 1.00727647;
constexpr double kAlphaMass_u = 4.00150618;

// MeV/(mg/cm2) to MeV cm2/g, the unit of the NIST tables.
constexpr double kPerGram = 1000.0;

double model1(int Zp, double Mp, int Zt, double E, int gas)
{
    const double Mt = ElementMass_u(Zt);
    return ZieglerStopping(Zp, E, Zt, gas) * 0.6022 / Mt + NuclearStopping(Zp, Mp, Zt, Mt, E);
}
double model2(int Zp, double Mp, int Zt, double E, int gas)
{
    return dedx(Zp, Zt, Mp, ElementMass_u(Zt), nullptr, 0.0, 1.0, E, gas, 1);
}
} // namespace

// Total stopping of protons, NIST PSTAR (M.J. Berger et al., NISTIR 4999; ICRU Report 49, 1993), MeV cm2/g.
// Graphite (PSTAR's I = 78 eV; ours is ICRU 90's 81 eV, 0.3-0.6 % less stopping above 10 MeV; 1.7 g/cm3) and
// gold (I = 790 eV). 2 % above 10 MeV (1 % at 1 GeV, where the density effect matters); 2.5 % for gold near
// 30 MeV, where the Barkas-Berger shell correction of a heavy target is weakest; 2.5 % below 10 MeV (the ZBL
// fit).
TEST(StoppingLibrary, ProtonsAgreeWithPstar)
{
    struct Row { int Zt; double E_MeV, pstar, tolerance; } rows[] = {
        {6, 1.25, 196.8, 0.025}, {6, 5.0, 70.69, 0.025}, {6, 10.0, 40.84, 0.02},  {6, 30.0, 16.78, 0.02},
        {6, 100.0, 6.520, 0.02}, {6, 300.0, 3.140, 0.02}, {6, 1000.0, 1.946, 0.01},
        {79, 1.0, 62.97, 0.025}, {79, 10.0, 17.99, 0.02}, {79, 30.0, 8.499, 0.025}, {79, 100.0, 3.628, 0.02},
        {79, 300.0, 1.844, 0.02}, {79, 1000.0, 1.201, 0.01},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "Z " << row.Zt << ", " << row.E_MeV << " MeV");
        const double E = row.E_MeV / kProtonMass_u;
        EXPECT_NEAR(model2(1, kProtonMass_u, row.Zt, E, 0) * kPerGram, row.pstar, row.tolerance * row.pstar);
        if (row.E_MeV <= 10.0) {   // the ZBL fit alone
            EXPECT_NEAR(model1(1, kProtonMass_u, row.Zt, E, 0) * kPerGram, row.pstar, row.tolerance * row.pstar);
        }
    }
}

// Total stopping of alpha particles in hydrogen gas, NIST ASTAR (ICRU Report 49), MeV cm2/g: 2 % from
// 10 MeV/u up, 4 % at 2.5 MeV/u (ZBL helium effective charge).
TEST(StoppingLibrary, AlphasInHydrogenGasAgreeWithAstar)
{
    struct Row { double E_MeV, astar, tolerance; } rows[] = {
        {4.0, 2678.0, 0.04}, {10.0, 1284.0, 0.04}, {40.0, 405.1, 0.02},
        {100.0, 187.1, 0.02}, {400.0, 60.89, 0.02}, {1000.0, 32.25, 0.02},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.E_MeV);
        const double E = row.E_MeV / kAlphaMass_u;
        EXPECT_NEAR(model2(2, kAlphaMass_u, 1, E, 1) * kPerGram, row.astar, row.tolerance * row.astar);
        EXPECT_NEAR(HubertStopping(2, kAlphaMass_u, 1, ElementMass_u(1), E, 1) * kPerGram, row.astar,
                    row.tolerance * row.astar);
    }
}

// Electronic stopping of light ions, ICRU Report 73 (2005) as tabulated in Geant4 (G4SimpleMaterialStoppingICRU73),
// MeV cm2/mg, 1-10 MeV/u: 8 % (the ZBL effective charge).
TEST(StoppingLibrary, LightIonsAgreeWithIcru73BelowTenMeVu)
{
    struct Row { const char* what; int Zp; double A; int Zt; int gas; double icru[4]; } rows[] = {
        {"C in Al", 6, 12.0, 13, 0, {4.608, 3.157, 2.042, 1.212}},
        {"O in Al", 8, 16.0, 13, 0, {7.059, 5.240, 3.572, 2.170}},
        {"Ar in Al", 18, 40.0, 13, 0, {19.30, 17.49, 14.16, 10.07}},
        {"Ar in C", 18, 40.0, 6, 0, {25.06, 22.02, 17.34, 11.95}},
        {"Ne in oxygen gas", 10, 20.0, 8, 1, {12.08, 9.187, 6.400, 3.937}},
    };
    const double energies[4] = {1.0, 2.5, 5.0, 10.0};
    for (const auto& row : rows)
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << row.what << " at " << energies[i] << " MeV/u");
            EXPECT_NEAR(model2(row.Zp, row.A, row.Zt, energies[i], row.gas), row.icru[i], 0.08 * row.icru[i]);
        }
}

// Electronic stopping of 56Fe ions, ICRU Report 73 (2005) as tabulated in Geant4 (G4IronStoppingICRU73),
// MeV cm2/mg. From 100 MeV/u: 3.5 % (2 % at 1 GeV/u, where the Lindhard-Sorensen term matters most; the
// mean charge is held at Z there, and copper lies 1.6 % below the table).
// At 10 MeV/u these tables lie 8-13 % above both the Hubert-Bimbot-Gauvin fit and the ZBL stopping, hence
// 15 % from 1 to 10 MeV/u. (Between 15 and 50 MeV/u they exceed even the bare-ion Bethe value with all its
// corrections, 10.79 against 11.42 in carbon at 30 MeV/u, and are not used.)
TEST(StoppingLibrary, IronIonsAgreeWithIcru73)
{
    struct Row { int Zt; int gas; double low[3]; double high[3]; } rows[] = {
        //        1, 5, 10 MeV/u              100, 500, 1000 MeV/u
        {6, 0, {38.42, 31.60, 23.68}, {4.396, 1.677, 1.361}},
        {13, 0, {29.97, 26.11, 20.20}, {3.941, 1.512, 1.233}},
        {29, 0, {20.66, 19.24, 15.45}, {3.354, 1.314, 1.079}},
        {1, 1, {108.6, 74.43, 53.00}, {10.24, 3.864, 3.104}},
        {18, 1, {26.17, 23.11, 18.01}, {3.615, 1.391, 1.136}},
    };
    const double low[3] = {1.0, 5.0, 10.0};
    const double high[3] = {100.0, 500.0, 1000.0};
    for (const auto& row : rows)
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "Fe in Z " << row.Zt);
            EXPECT_NEAR(model2(26, 55.93, row.Zt, low[i], row.gas), row.low[i], 0.15 * row.low[i]) << low[i];
            const double tolerance = i == 2 ? 0.02 : 0.035;
            EXPECT_NEAR(model2(26, 55.93, row.Zt, high[i], row.gas), row.high[i], tolerance * row.high[i]) << high[i];
        }
}

// Pierce and Blann's effective charge, Z (1 - exp(-0.95 v / (v0 Z^2/3))) (T.E. Pierce, M. Blann, Phys. Rev.
// 173 (1968) 390), evaluated by hand with v / v0 = beta / alpha: 238U at 1, 5, 93.15 and 997 MeV/u, 208Pb
// and 197Au at 1 GeV/u, helium at 50 MeV/u (bare). 1e-4 relative.
TEST(PierceBlannCharge, MatchesTheFormulaEvaluatedByHand)
{
    struct Row { int Z; double E, q; } rows[] = {
        {92, 1.0, 23.55525}, {92, 5.0, 44.41279}, {92, 93.1494, 85.57271}, {92, 996.9855, 91.65755},
        {82, 1000.0, 81.80515}, {79, 1000.0, 78.83875}, {2, 50.0, 2.0},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(pierceBlannEffectiveCharge(row.Z, row.E), row.q, 1e-4 * row.q) << row.Z << " " << row.E;
    EXPECT_EQ(pierceBlannEffectiveCharge(0, 10.0), 0.0);
    EXPECT_EQ(pierceBlannEffectiveCharge(92, 0.0), 0.0);
    EXPECT_EQ(pierceBlannEffectiveCharge(92, std::nan("")), 0.0);
}

// The velocity scale alpha Z^2/3 of every nuclear charge (kept in a table for the usual ones, computed for
// heavier ones): the charge at the same velocity given as energy or as beta, against the formula with
// Z^2/3 as a power, for each Z on both sides of the table's end.
TEST(PierceBlannCharge, EveryNuclearChargeTakesItsOwnVelocityScale)
{
    constexpr double alpha = 1.0 / 137.035999084;
    for (const double E : {0.5, 20.0, 140.0}) {
        const double gamma = 1.0 + E / 931.494061;   // the program's atomic mass unit, MeV
        const double beta = std::sqrt(1.0 - 1.0 / (gamma * gamma));
        for (int Z = 1; Z <= 140; ++Z) {
            const double expected = Z * (1.0 - std::exp(-0.95 * beta / (alpha * std::pow(Z, 2.0 / 3.0))));
            EXPECT_NEAR(pierceBlannEffectiveChargeAtBeta(Z, beta), expected, 1e-6 * expected) << Z << " " << E;
            EXPECT_EQ(pierceBlannEffectiveChargeAtBeta(Z, beta), pierceBlannEffectiveCharge(Z, E)) << Z << " " << E;
        }
    }
    EXPECT_EQ(pierceBlannEffectiveChargeAtBeta(0, 0.5), 0.0);
}

namespace {
struct HeavyIon { const char* name; int Z; double A; };
constexpr HeavyIon kHeavyIons[] = {{"Fe", 26, 55.93}, {"Xe", 54, 131.9}, {"Au", 79, 196.97}, {"Pb", 82, 207.98},
                                   {"U", 92, 238.05}};
struct TargetState { int Zt; int gas; };
constexpr TargetState kHeavyTargets[] = {{6, 0}, {13, 0}, {29, 0}, {79, 0}, {2, 1}, {7, 1}, {18, 1}};

double electronicModel2(int Zp, double A, int Zt, double E, int gas, unsigned char ls)
{
    const double Mt = ElementMass_u(Zt);
    return dedx(Zp, Zt, A, Mt, nullptr, 0.0, 1.0, E, gas, ls) - NuclearStopping(Zp, A, Zt, Mt, E);
}
} // namespace

// Models 2 and 3 for heavy ions, from their parts: ZBL's heavy-ion stopping (the ZBL proton fit times the ZBL
// effective charge, as in model 1's electronic part), the Bethe formula with the Pierce-Blann effective charge
// and, for model 2, the form for ions that carry electrons: in solids the helium stopping scaled by
// (q / 2 gamma_He)^2 with the Hubert-Bimbot-Gauvin charge q (the carbon fit's for targets lighter than Al
// other than Be), in gases the Bethe formula for the Schiwietz-Grande gas charge with Bloch's term for it.
// - Model 3 (Bloch's term): ZBL up to 10 MeV/u, Bethe from 30 MeV/u, their mean at 20 MeV/u (the weight is a
//   cubic step in E, one half in the middle), between the two throughout.
// - Model 2 (Lindhard-Sorensen term): ZBL up to 5 MeV/u in solids from Si up, 1 MeV/u in lighter solids, in
//   solids heavier than Si for ions from Kr up and 10 MeV/u in gases; the form for ions with electrons from
//   20 MeV/u (2.5 MeV/u in the light solids and for those ions in the heavier ones) to 30 MeV/u; Bethe from
//   100 MeV/u; in the joins between its neighbours (from 10 to 20 MeV/u the joined formulas of model 3 with
//   the Lindhard-Sorensen term, between ZBL and Bethe, are one of them). From 1 to 2.5 MeV/u in the heavier
//   solids ZBL's stopping bends over to the form's: value and slope d ln S / d ln E continuous at both ends
//   (within 0.005, over 0.1 % steps).
// Exact to rounding (1e-12) where one formula holds alone.
TEST(HeavyIonStopping, ModelsTwoAndThreeJoinZblTheFormForDressedIonsAndBethe)
{
    for (const auto& ion : kHeavyIons)
        for (const auto& target : kHeavyTargets) {
            SCOPED_TRACE(testing::Message() << ion.name << " in Z " << target.Zt << (target.gas ? " gas" : ""));
            const double Mt = ElementMass_u(target.Zt);
            const BetheTarget bethe = BetheTargetOf(target.Zt, Mt, target.gas != 0);
            const auto zbl = [&](double E) {
                return zblIonStopping_eV(ion.Z, target.Zt, E * 1000.0) * units::kAvogadro_1e24 / Mt;
            };
            const auto fast = [&](double E, CloseCollisions cc) {
                return betheStopping_MeVmgcm2(ion.Z, pierceBlannEffectiveCharge(ion.Z, E), bethe, E, cc);
            };
            const bool lightSolid = !target.gas && target.Zt < 14;
            const auto dressed = [&](double E) {
                if (target.gas) {
                    const double gamma = 1.0 + E / units::kAmu_MeV;
                    const double beta = std::sqrt(1.0 - 1.0 / (gamma * gamma));
                    return betheStoppingScreenedIon_MeVmgcm2(schiwietzGrandeMeanCharge(ion.Z, target.Zt, beta, true),
                                                             bethe, E);
                }
                const int fitOf = target.Zt == 4 || target.Zt >= 13 ? target.Zt : 6;
                const double q = ion.Z * hubertEffectiveChargeFraction(ion.Z, fitOf, E);
                const double helium = electronicModel2(2, 4.0026, target.Zt, E, target.gas, 1);
                return helium * q * q / (4.0 * zblEffectiveChargeSquaredFraction(2, target.Zt, E * 1000.0));
            };
            const auto between = [&](double s, double a, double b, double E) {
                EXPECT_GE(s, std::min(a, b) * (1 - 1e-12)) << E;
                EXPECT_LE(s, std::max(a, b) * (1 + 1e-12)) << E;
            };
            // Model 3.
            const CloseCollisions bloch = CloseCollisions::Bloch;
            for (double E : {1.0, 2.5, 5.0, 10.0})
                EXPECT_NEAR(electronicModel2(ion.Z, ion.A, target.Zt, E, target.gas, 0), zbl(E), 1e-12 * zbl(E)) << E;
            for (double E : {30.0, 100.0, 350.0, 1000.0}) {
                const double expected = fast(E, bloch);
                EXPECT_NEAR(electronicModel2(ion.Z, ion.A, target.Zt, E, target.gas, 0), expected, 1e-12 * expected)
                    << E;
            }
            const double mean = 0.5 * (zbl(20.0) + fast(20.0, bloch));
            EXPECT_NEAR(electronicModel2(ion.Z, ion.A, target.Zt, 20.0, target.gas, 0), mean, 1e-12 * mean);
            for (double E : {12.0, 15.0, 25.0, 28.0})
                between(electronicModel2(ion.Z, ion.A, target.Zt, E, target.gas, 0), zbl(E), fast(E, bloch), E);
            // Model 2.
            const CloseCollisions ls = CloseCollisions::LindhardSorensen;
            const auto model2At = [&](double E) { return electronicModel2(ion.Z, ion.A, target.Zt, E, target.gas, 1); };
            const bool bridged = !target.gas && target.Zt > 14 && ion.Z >= 36;
            const bool earlyForm = lightSolid || bridged;
            const double zblUntil = target.gas ? 10.0 : earlyForm ? 1.0 : 5.0;
            const double dressedFrom = earlyForm ? 2.5 : 20.0;
            for (double E : {0.5 * zblUntil, zblUntil})
                EXPECT_NEAR(model2At(E), zbl(E), 1e-12 * zbl(E)) << E;
            for (double E : {dressedFrom, 25.0, 30.0})
                EXPECT_NEAR(model2At(E), dressed(E), 1e-12 * dressed(E)) << E;
            if (earlyForm) {
                for (double E : {5.0, 10.0, 15.0})
                    EXPECT_NEAR(model2At(E), dressed(E), 1e-12 * dressed(E)) << E;
            }
            for (double E : {100.0, 350.0, 1000.0})
                EXPECT_NEAR(model2At(E), fast(E, ls), 1e-12 * fast(E, ls)) << E;
            if (lightSolid)
                for (double E : {1.2, 1.6, 2.0})
                    between(model2At(E), zbl(E), dressed(E), E);
            else if (bridged)
                for (double E : {1.0, 2.5}) {
                    const double h = std::log(1.001);
                    const bool lower = E < 2.0;   // ZBL below, the form above
                    const double inside = lower ? std::log(model2At(E * 1.001) / model2At(E)) / h
                                                : std::log(model2At(E) / model2At(E / 1.001)) / h;
                    const double outside = lower ? std::log(zbl(E) / zbl(E / 1.001)) / h
                                                 : std::log(dressed(E * 1.001) / dressed(E)) / h;
                    EXPECT_NEAR(inside, outside, 0.005) << E;
                }
            else if (!target.gas)
                for (double E : {6.0, 10.0})
                    between(model2At(E), zbl(E), dressed(E), E);
            // From 10 MeV/u the joined formulas themselves hold some of the Bethe formula.
            if (!earlyForm)
                for (double E : {12.0, 15.0, 18.0}) {
                    const double s = model2At(E);
                    EXPECT_GE(s, std::min({zbl(E), fast(E, ls), dressed(E)}) * (1 - 1e-12)) << E;
                    EXPECT_LE(s, std::max({zbl(E), fast(E, ls), dressed(E)}) * (1 + 1e-12)) << E;
                }
            for (double E : {40.0, 60.0, 90.0})
                between(model2At(E), dressed(E), fast(E, ls), E);
        }
}

// Fast heavy ions: the Bethe formula computed here from its parts, S = K q^2 Zt / (At beta^2) (L0 + Delta L -
// delta / 2) with L0 = ln(2 m c^2 beta^2 gamma^2 / I) - beta^2, the Pierce-Blann charge q evaluated by hand
// (PierceBlannCharge test), I of NIST (ICRU 90 for graphite), Delta L of Lindhard and Sorensen from the table
// (checked against the published uranium values below) and the density effect of Sternheimer, Berger and
// Seltzer (checked in BetheStopping.DensityEffectFollowsTheTabulatedParameters). The shell and Barkas terms
// are left out: at 500 MeV/u and 1 GeV/u they change L by 0.3-1 % in C, Al and argon gas, hence 1.5 %.
TEST(HeavyIonStopping, FastIonsFollowBetheWithLindhardSorensenForThePierceBlannCharge)
{
    struct Ion { const char* name; int Z; double A, q500, q1000; } ions[] = {
        {"U", 92, 238.05, 91.28020, 91.65755 /* at 996.9855 MeV/u; 1000 differs by 1e-5 */},
        {"Pb", 82, 207.98, 81.56421, 81.80515}, {"Au", 79, 196.97, 78.63198, 78.83875},
    };
    struct Target { int Zt; int gas; double I_eV; } targets[] = {{6, 0, 81.0}, {13, 0, 166.0}, {18, 1, 188.0}};
    for (const auto& ion : ions)
        for (const auto& target : targets)
            for (double E : {500.0, 1000.0}) {
                SCOPED_TRACE(testing::Message() << ion.name << " in Z " << target.Zt << " at " << E << " MeV/u");
                const double gamma = 1.0 + E / units::kAmu_MeV;
                const double beta2 = 1.0 - 1.0 / (gamma * gamma);
                const double Mt = ElementMass_u(target.Zt);
                const double q = E == 500.0 ? ion.q500 : ion.q1000;
                const double L0 =
                    std::log(2.0 * units::kElectronMass_MeV * 1.0e6 * beta2 * gamma * gamma / target.I_eV) - beta2;
                const double delta = densityEffectDelta(std::sqrt(gamma * gamma - 1.0),
                                                        BetheTargetOf(target.Zt, Mt, target.gas != 0));
                const double L = L0 + lindhardSorensenDeltaL(ion.Z, gamma) - delta / 2.0;
                const double expected = units::kBetheK_MeVcm2mol * 1.0e-3 * q * q * target.Zt / (Mt * beta2) * L;
                EXPECT_NEAR(electronicModel2(ion.Z, ion.A, target.Zt, E, target.gas, 1), expected, 0.015 * expected);
            }
}

// Near 1 GeV/u the ions are bare and the stopping is Bethe's with the Lindhard-Sorensen Delta L. For 238U at
// 995.369 MeV/u, Delta L = 1.106649 (catima test suite, hrosiak/catima tests/test_calculations.cpp); with
// L0 = ln(2 m c^2 beta^2 gamma^2 / I) - beta^2 (NIST I; ICRU 90's for graphite), the shell term, and delta of Sternheimer, Berger
// and Seltzer (At. Data Nucl. Data Tables 30 (1984) 261, Table 1: graphite at 2.265 g/cm3 rescaled to 1.7,
// Al, Cu, Au as tabulated), S = K Z^2 Zt / (A beta^2) (L0 + Delta L - delta/2). 1 % in C and Al; 3 % in Cu
// and Au, where the Schiwietz-Grande mean charge (91.4 and 91.0) leaves the ion less bare. Without the
// correction (model 3, Bloch's term) the stopping is 15-25 % lower: Delta L - Bloch = 1.58 against
// L = 7.5-9.7.
TEST(HeavyIonStopping, UraniumAtOneGeVuIsBareWithTheLindhardSorensenCorrection)
{
    struct Row { int Zt; double I_eV, delta; } rows[] = {
        {6, 81.0, 0.374}, {13, 166.0, 0.140}, {29, 322.0, 0.328}, {79, 790.0, 0.163},
    };
    const double E = 995.368987;
    const double gamma = 1.0 + E / units::kAmu_MeV;
    const double beta2 = 1.0 - 1.0 / (gamma * gamma);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Zt);
        const double Mt = ElementMass_u(row.Zt);
        const double L0 = std::log(2.0 * units::kElectronMass_MeV * 1.0e6 * beta2 * gamma * gamma / row.I_eV) - beta2;
        const double expected =
            units::kBetheK_MeVcm2mol * 1.0e-3 * 92.0 * 92.0 * row.Zt / (Mt * beta2) * (L0 + 1.106649 - row.delta / 2);
        const double model2 = dedx(92, row.Zt, 238.05, Mt, nullptr, 0.0, 1.0, E, 0, 1);
        EXPECT_NEAR(model2, expected, (row.Zt < 20 ? 0.01 : 0.03) * expected);
        const double model3 = dedx(92, row.Zt, 238.05, Mt, nullptr, 0.0, 1.0, E, 0, 0);
        EXPECT_GT(model2 / model3, 1.15);
        EXPECT_LT(model2 / model3, 1.25);
    }
}

// The fast-ion formula takes over between 10 and 30 MeV/u without a step; the Hubert model meets its
// low-energy extension at 2.5 MeV/u.
TEST(StoppingLibrary, ModelsAreContinuousAtTheirJoins)
{
    struct Ion { int Zp; double A; } ions[] = {{1, kProtonMass_u}, {2, kAlphaMass_u}, {6, 12.0}, {54, 132.0},
                                               {92, 238.0}};
    const int targets[] = {4, 13, 79};
    for (const auto& ion : ions)
        for (int Zt : targets) {
            SCOPED_TRACE(testing::Message() << "Z " << ion.Zp << " in Z " << Zt);
            const double Mt = ElementMass_u(Zt);
            for (int gas : {0, 1})
                for (double E : {1.0, 2.5, 10.0, 30.0, 100.0}) {
                    for (unsigned char ls : {0, 1}) {
                        const double below = dedx(ion.Zp, Zt, ion.A, Mt, nullptr, 0, 1, E * (1 - 1e-9), gas, ls);
                        const double above = dedx(ion.Zp, Zt, ion.A, Mt, nullptr, 0, 1, E * (1 + 1e-9), gas, ls);
                        EXPECT_NEAR(below, above, 1e-6 * above) << E << " MeV/u, gas " << gas;
                    }
                }
            const double below = HubertStopping(ion.Zp, ion.A, Zt, Mt, 2.5 * (1 - 1e-9), 0);
            const double above = HubertStopping(ion.Zp, ion.A, Zt, Mt, 2.5 * (1 + 1e-9), 0);
            EXPECT_NEAR(below, above, 1e-6 * above);
        }
}

// Every element function of the library, stopping and straggling, in one row: the ion 238U in carbon.
namespace {
std::vector<double> libraryValues(int Zp, int Zt, double E)
{
    const double Mp = 238.05, Mt = 12.011;
    return {HubertStopping(Zp, Mp, Zt, Mt, E, 0), ZieglerStopping(Zp, E, Zt, 0), NuclearStopping(Zp, Mp, Zt, Mt, E),
            NuclearStoppingMassSlope(Zp, Mp, Zt, Mt, E), dedx(Zp, Zt, Mp, Mt, nullptr, 0.0, 1.0, E, 0, 1),
            dedx(Zp, Zt, Mp, Mt, nullptr, 0.0, 1.0, E, 1, 0), enlost(Zp, Mp, Zt, Mt, E), omth(Zp, Mp, Zt, Mt, E, 10.0)};
}
} // namespace

// No ion, no target, no energy, or an energy the library does not cover (NaN, infinite, above
// kLibraryMaxEnergy_MeVu): 0, the library's "no value", never a NaN that would run into a range table.
// The slowest ions that are still inside the span (down to 1e-300 MeV/u, where beta^2 = 1 - 1/gamma^2
// vanishes in double precision) give finite values, 0 where no width can be formed.
TEST(StoppingLibrary, NoValueWithoutIonTargetOrCoveredEnergy)
{
    struct Row { int Zp, Zt; double E; } rows[] = {
        {1, 6, 0.0}, {1, 6, -5.0}, {0, 6, 10.0}, {1, 0, 10.0}, {92, 6, std::nan("")},
        {92, 6, HUGE_VAL}, {92, 6, -HUGE_VAL}, {92, 6, 1.0e12}, {92, 6, 1.0e300}, {92, 6, kLibraryMaxEnergy_MeVu * 1.01},
    };
    for (const auto& row : rows)
        for (const double value : libraryValues(row.Zp, row.Zt, row.E))
            EXPECT_EQ(value, 0.0) << "Z " << row.Zp << " in Z " << row.Zt << " at " << row.E << " MeV/u";
    for (double E : {1.0e-300, 1.0e-60, 1.0e-20, kLibraryMaxEnergy_MeVu})
        for (const double value : libraryValues(92, 6, E)) {
            EXPECT_TRUE(std::isfinite(value)) << E;
            EXPECT_GE(value, 0.0) << E;
        }
    EXPECT_GT(dedx(92, 6, 238.05, 12.011, nullptr, 0.0, 1.0, kLibraryMaxEnergy_MeVu, 0, 1), 0.0);
}

TEST(StoppingLibrary, DedxReportsAndAcceptsTheIonCharge)
{
    double charge = -1.0;
    const double free = dedx(92, 6, 238.0, 12.011, &charge, 0.0, 1.0, 300.0, 0, 1);
    EXPECT_GT(charge, 88.0);   // a uranium ion at 300 MeV/u is nearly bare
    EXPECT_LE(charge, 92.0);
    // A fixed bare charge stops harder than the equilibrium charge; the factor scales the result.
    const double bare = dedx(92, 6, 238.0, 12.011, nullptr, 92.0, 1.0, 300.0, 0, 1);
    EXPECT_GT(bare, free);
    EXPECT_DOUBLE_EQ(dedx(92, 6, 238.0, 12.011, nullptr, 92.0, 2.0, 300.0, 0, 1), 2.0 * bare);
}

// At 25 MeV/u, where model 2 takes the form for ions that carry electrons, the charge it reports is that
// form's: the Hubert-Bimbot-Gauvin charge of the target in a solid, 0.7883 of Z for 238U in carbon (F. Hubert,
// R. Bimbot, H. Gauvin, At. Data Nucl. Data Tables 46 (1990) 1: 1 - x1 exp(-x2 E^x3 Z^-x4) with the carbon
// fit), for hydrogen in a condensed layer the carbon charge, and in a gas the Schiwietz-Grande mean charge
// behind gases (Nucl. Instrum. Methods B 175-177 (2001) 125: Z r(X) with X = x^(1 + 0.4/Z),
// x = x0 Zt^(0.03 - 0.017 x0), x0 = Z^-0.52 v / 2.19e6 m/s, r = (376 X + X^6) / (1428 - 1206 X^1/2 + 690 X
// + X^6)). A fixed charge takes its place, the stopping growing as its square; model 3 keeps reporting the
// Pierce-Blann charge.
TEST(StoppingLibrary, DedxReportsTheChargeOfTheFormForDressedIons)
{
    const double E = 25.0;
    const double mC = ElementMass_u(6), mH = ElementMass_u(1);
    const double x1 = 2.584 + 1.910 * std::exp(-0.03958 * 92);
    const double carbonCharge = 92.0 * (1.0 - x1 * std::exp(-6.933 * std::pow(E, 0.2433) * std::pow(92.0, -0.3969)));
    double charge = -1.0;
    const double free = dedx(92, 6, 238.0, mC, &charge, 0.0, 1.0, E, 0, 1);
    EXPECT_NEAR(charge, carbonCharge, 1e-9 * carbonCharge);
    EXPECT_NEAR(carbonCharge / 92.0, 0.7883, 0.0002);   // evaluated by hand
    dedx(92, 1, 238.0, mH, &charge, 0.0, 1.0, E, 0, 1);
    EXPECT_NEAR(charge, carbonCharge, 1e-9 * carbonCharge);

    const double gamma = 1.0 + E / units::kAmu_MeV;
    const double v = std::sqrt(1.0 - 1.0 / (gamma * gamma)) * 299792458.0;
    const double x0 = std::pow(92.0, -0.52) * v / 2.19e6;
    const double X = std::pow(x0 * std::pow(6.0, 0.03 - 0.017 * x0), 1.0 + 0.4 / 92.0);
    const double X6 = std::pow(X, 6.0);
    const double gasCharge = 92.0 * (376.0 * X + X6) / (1428.0 - 1206.0 * std::sqrt(X) + 690.0 * X + X6);
    dedx(92, 6, 238.0, mC, &charge, 0.0, 1.0, E, 1, 1);
    EXPECT_NEAR(charge, gasCharge, 1e-9 * gasCharge);
    EXPECT_GT(gasCharge, pierceBlannEffectiveCharge(92, E));   // the mean charge, not an effective one

    dedx(92, 6, 238.0, mC, &charge, 0.0, 1.0, E, 0, 0);
    EXPECT_DOUBLE_EQ(charge, pierceBlannEffectiveCharge(92, E));
    const double nuclear = NuclearStopping(92, 238.0, 6, mC, E);
    const double bare = dedx(92, 6, 238.0, mC, nullptr, 92.0, 1.0, E, 0, 1);
    EXPECT_NEAR((bare - nuclear) / (free - nuclear), (92.0 / carbonCharge) * (92.0 / carbonCharge), 1e-9);
}

// Nuclear stopping of alpha particles in hydrogen, NIST ASTAR (universal ZBL potential), MeV cm2/g: 6 %.
TEST(StoppingLibrary, NuclearStoppingAgreesWithAstar)
{
    struct Row { double E_MeV, astar; } rows[] = {{0.01, 354.9}, {0.1, 65.00}, {1.0, 9.374}, {10.0, 1.213}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.E_MeV);
        const double s = NuclearStopping(2, kAlphaMass_u, 1, ElementMass_u(1), row.E_MeV / kAlphaMass_u);
        EXPECT_NEAR(s * kPerGram, row.astar, 0.06 * row.astar);
    }
}

// Range at 2.5 MeV/u of the range-table mass: protons of mass 1 u have 1/1.00728 of the PSTAR CSDA range
// (16.41 mg/cm2 in Al, 12.38 mg/cm2 in graphite at 2.5 MeV): 2 %.
TEST(StoppingLibrary, RangeGridAnchorMatchesPstarRange)
{
    EXPECT_NEAR(GetRangeBinR(1, 13), 16.41 / kProtonMass_u, 0.02 * 16.29);
    EXPECT_NEAR(GetRangeBinR(1, 6), 12.38 / kProtonMass_u, 0.02 * 12.29);
    // Arguments outside 1..200 and 1..92 are clamped.
    EXPECT_DOUBLE_EQ(GetRangeBinR(0, 6), GetRangeBinR(1, 6));
    EXPECT_DOUBLE_EQ(GetRangeBinR(6, 99), GetRangeBinR(6, 92));
}

TEST(StoppingLibrary, RangeGridMassNumbers)
{
    struct Row { int Z, A; } rows[] = {{1, 1}, {6, 12}, {26, 56}, {92, 238}, {0, 1}, {-3, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(GetRangeBinMass(row.Z), row.A) << row.Z;
    // Beyond the element table: the beta-stability line, rising with Z; Z above 200 is clamped.
    EXPECT_GT(GetRangeBinMass(150), 2 * 150);
    EXPECT_GT(GetRangeBinMass(200), GetRangeBinMass(150));
    EXPECT_EQ(GetRangeBinMass(250), GetRangeBinMass(200));
}

TEST(StoppingLibrary, CoefficientTables)
{
    // Columns of carbon: Z, main isotope, its mass, atomic weight (CIAAW), graphite density (NIST), atomic
    // density, Fermi velocity and screening factor (ZBL 1985).
    const double carbon[] = {6, 12, 12.0, 12.011, 1.7, 1.7 * 0.602214076 / 12.011 * 100.0, 1.0, 1.03};
    for (int column = 1; column <= 8; ++column)
        EXPECT_NEAR(Get_SCOEF(6, column), carbon[column - 1], 1e-9) << column;
    EXPECT_NEAR(Get_SCOEF(95, 4), ElementMass_u(95), 1e-12);   // beyond the ZBL table: the element table
    EXPECT_EQ(Get_SCOEF(0, 4), 0.0);
    EXPECT_EQ(Get_SCOEF(101, 4), 0.0);
    EXPECT_EQ(Get_SCOEF(6, 10), 0.0);
    // The eight gases: hydrogen first, xenon last, each with its density at 760 Torr and 20 degC.
    EXPECT_EQ(Get_SCOEFGAS(1, 1), 1.0);
    EXPECT_EQ(Get_SCOEFGAS(8, 1), 54.0);
    for (int gas = 1; gas <= 8; ++gas)
        EXPECT_DOUBLE_EQ(Get_SCOEFGAS(gas, 2), ElementGasDensity_gcm3(static_cast<int>(Get_SCOEFGAS(gas, 1))));
    EXPECT_EQ(Get_SCOEFGAS(0, 1), 0.0);
    EXPECT_EQ(Get_SCOEFGAS(9, 1), 0.0);
}

// Delta L of the Lindhard-Sorensen theory for 238U (uniformly charged nucleus, R = 1.18 A^1/3 fm), as given
// by the catima library's test suite (hrosiak/catima, tests/test_calculations.cpp): 5e-4 absolute.
TEST(LindhardSorensen, ReproducesReferenceValuesForUranium)
{
    struct Row { double E_MeVu, deltaL; } rows[] = {
        {93.1494, -0.5688}, {380.9932, 0.549199}, {995.368987, 1.106649},
        {2640.032566, 1.35314}, {6091.392448, 1.365643}, {37277.695445, 0.689662},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.E_MeVu);
        const double gamma = 1.0 + row.E_MeVu / units::kAmu_MeV;
        EXPECT_NEAR(lindhardSorensenDeltaLExact(92, 238.0, gamma), row.deltaL, 5e-4);
        EXPECT_NEAR(lindhardSorensenDeltaL(92, gamma), row.deltaL, 5e-4);
    }
}

TEST(LindhardSorensen, TableMatchesTheDirectComputation)
{
    // Points between the grid nodes, light to superheavy ions.
    for (int Z : {1, 8, 36, 79, 118})
        for (double lnGammaMinus1 : {-5.0, -2.37, 0.41, 3.9}) {
            const double gamma = 1.0 + std::exp(lnGammaMinus1);
            EXPECT_NEAR(lindhardSorensenDeltaL(Z, gamma), lindhardSorensenDeltaLExact(Z, GetRangeBinMass(Z), gamma),
                        1e-4)
                << "Z " << Z << ", gamma " << gamma;
        }
}

TEST(LindhardSorensen, SmallForProtonsAndBlochLikeForSlowHeavyIons)
{
    for (double gamma : {1.01, 1.1, 2.0, 10.0})
        EXPECT_LT(std::abs(lindhardSorensenDeltaL(1, gamma)), 0.02) << gamma;
    // For a slow heavy ion the correction tends to Bloch's (point nucleus, gamma -> 1).
    const double gamma = 1.02;
    const double beta = std::sqrt(1.0 - 1.0 / (gamma * gamma));
    EXPECT_NEAR(lindhardSorensenDeltaLExact(50, 0.0, gamma), blochCorrection(units::kFineStructure * 50 / beta), 0.15);
}

// The Bethe formula for an ion with electrons (betheStoppingScreenedIon_MeVmgcm2), from its parts: for a
// small y = alpha q / beta (a bare carbon ion at 100 MeV/u, y = 0.10) it is Bethe's formula with Bloch's
// and the Barkas term for that charge; from y = 1 on (Xe with 50 charges at 25 MeV/u, y = 1.6) it keeps
// Bloch's term and has no Barkas term, K q^2 Zt / (At beta^2) (L0 - C/Zt + Bloch(y) - delta/2); in between
// it lies between the two. Its stopping number turns negative for a slow heavy ion (50 charges at
// 0.5 MeV/u in xenon), and it then gives 0 rather than a negative stopping.
TEST(BetheStopping, ScreenedIonKeepsBlochsTermAndDropsTheBarkasTermWhereItsSeriesFails)
{
    const BetheTarget krypton = BetheTargetOf(36, ElementMass_u(36), true);
    const BetheTarget carbon = BetheTargetOf(6, ElementMass_u(6), false);
    const auto parts = [](double q, const BetheTarget& t, double E, bool withBarkas) {
        const double gamma = 1.0 + E / units::kAmu_MeV;
        const double beta2 = 1.0 - 1.0 / (gamma * gamma);
        const double betaGamma = std::sqrt(gamma * gamma - 1.0);
        double L = std::log(2.0 * units::kElectronMass_MeV * 1.0e6 * beta2 * gamma * gamma / t.meanExcitation_eV) -
                   beta2 - barkasBergerShellCorrection(betaGamma, t.meanExcitation_eV) / t.Z;
        if (withBarkas)
            L *= barkasFactor(q, betaGamma, t.Z);
        L += blochCorrection(units::kFineStructure * q / std::sqrt(beta2)) - 0.5 * densityEffectDelta(betaGamma, t);
        return 0.307075e-3 * t.Z / t.mass_u * q * q / beta2 * L;
    };
    const double bareCarbon = betheStoppingScreenedIon_MeVmgcm2(6.0, carbon, 100.0);
    EXPECT_NEAR(bareCarbon, parts(6.0, carbon, 100.0, true), 1e-12 * bareCarbon);
    EXPECT_NEAR(bareCarbon, betheStopping_MeVmgcm2(6, 6.0, carbon, 100.0, CloseCollisions::Bloch), 1e-12 * bareCarbon);
    const double xenon = betheStoppingScreenedIon_MeVmgcm2(50.0, krypton, 25.0);
    EXPECT_NEAR(xenon, parts(50.0, krypton, 25.0, false), 1e-12 * xenon);
    EXPECT_LT(xenon, 0.9 * parts(50.0, krypton, 25.0, true));   // the Barkas term would add over 10 %
    // y = 0.75: between the forms with and without the Barkas term.
    const double gamma = 1.0 + 25.0 / units::kAmu_MeV;
    const double q = 0.75 * std::sqrt(1.0 - 1.0 / (gamma * gamma)) / units::kFineStructure;
    const double mid = betheStoppingScreenedIon_MeVmgcm2(q, krypton, 25.0);
    EXPECT_GT(mid, parts(q, krypton, 25.0, false));
    EXPECT_LT(mid, parts(q, krypton, 25.0, true));

    const BetheTarget xenonGas = BetheTargetOf(54, ElementMass_u(54), true);
    EXPECT_EQ(betheStoppingScreenedIon_MeVmgcm2(50.0, xenonGas, 0.5), 0.0);
    EXPECT_EQ(betheStoppingScreenedIon_MeVmgcm2(0.0, krypton, 25.0), 0.0);
    EXPECT_EQ(betheStoppingScreenedIon_MeVmgcm2(50.0, krypton, 0.0), 0.0);
}

// Density effect of elements in their own state from Sternheimer, Berger and Seltzer (At. Data Nucl. Data
// Tables 30 (1984) 261, Table 1). Aluminium (2.699 g/cm3, I = 166 eV, as in the table): delta at
// beta gamma = 10 is 4.606 - C + a (x1 - 1)^m = 1.386 with C = 4.2395, a = 0.08024, x1 = 3.0127, m = 3.6345;
// below x0 = 0.1708 a conductor keeps delta0 10^(2 (x - x0)), delta0 = 0.12. Graphite at 1.7 g/cm3 (the
// table's is 2.265) and every element far above x1 reach 2 ln(beta gamma) + 2 ln(h nu_p / I) - 1.
TEST(BetheStopping, DensityEffectFollowsTheTabulatedParameters)
{
    const BetheTarget aluminium = BetheTargetOf(13, 26.9815385, false);
    EXPECT_NEAR(densityEffectDelta(10.0, aluminium), 1.386, 1e-3);
    EXPECT_NEAR(densityEffectDelta(1.0, aluminium), 0.12 * std::pow(10.0, -2.0 * 0.1708), 1e-4);

    for (int Z : {4, 6, 13, 29, 47, 79, 82, 92}) {
        const BetheTarget solid = BetheTargetOf(Z, ElementMass_u(Z), false);
        const double plasma_eV = 28.816 * std::sqrt(solid.density_gcm3 * Z / solid.mass_u);
        const double betaGamma = 1.0e5;
        EXPECT_NEAR(densityEffectDelta(betaGamma, solid),
                    2.0 * std::log(betaGamma) + 2.0 * std::log(plasma_eV / solid.meanExcitation_eV) - 1.0,
                    0.01)   // the parametrisation writes 2 ln 10 as 4.606
            << Z;
        EXPECT_LT(densityEffectDelta(0.05, solid), 1e-3) << Z;   // slow ions: none
    }
    // A gas has its effect at much higher energies than the condensed element.
    const BetheTarget argonGas = BetheTargetOf(18, 39.948, true);
    EXPECT_EQ(densityEffectDelta(10.0, argonGas), 0.0);
    EXPECT_GT(densityEffectDelta(10.0, BetheTargetOf(18, 39.948, false)), 0.0);
}

// The default model against the Hubert-Bimbot-Gauvin fit of measured stopping
// (At. Data Nucl. Data Tables 46 (1990) 1; 2.5-500 MeV/u; model 0: this library's helium stopping
// times their fitted ratio of effective charges). The two routes share only the helium stopping: the
// Bethe formula with the Pierce-Blann charge and the ion's own Barkas and Lindhard-Sorensen terms against a
// fit to data scaled from helium.
// - C, Ne and Ar ions, nearly bare from 20 MeV/u: 3 % in solids from Be to Au and the four gases.
// - Au, Pb and U ions at 100 and 200 MeV/u in C, Al, nitrogen and argon gas: 5 %. The fit has no
//   Lindhard-Sorensen term and falls below from 200 MeV/u (3-4 % there, 7-11 % at 500 MeV/u); below
//   100 MeV/u it gives these ions 10-25 % more stopping than the Pierce-Blann charge does (README).
// Bloch's term in place of Lindhard-Sorensen's (model 3) or the bare charge in place of the effective one
// takes the heavy ions 6-13 % away from the fit, a Lindhard-Sorensen term of the wrong sign (uranium at
// 100 MeV/u: Delta L = -0.57 of L = 7.2) about 16 %; a wrong charge or Barkas term moves argon at 20-50 MeV/u
// by more than 3 %.
TEST(HeavyIonStopping, FollowsTheHubertBimbotGauvinFitOfMeasuredStopping)
{
    struct Ion { const char* name; int Z; double A; };
    const Ion light[] = {{"C", 6, 12.0}, {"Ne", 10, 20.0}, {"Ar", 18, 40.0}};
    const Ion heavy[] = {{"Au", 79, 196.97}, {"Pb", 82, 207.98}, {"U", 92, 238.05}};
    const TargetState everyTarget[] = {{4, 0}, {6, 0}, {13, 0}, {29, 0}, {47, 0}, {79, 0},
                                       {1, 1}, {2, 1}, {7, 1}, {18, 1}};
    const TargetState lightTargets[] = {{6, 0}, {13, 0}, {7, 1}, {18, 1}};
    struct Group {
        std::span<const Ion> ions;
        std::span<const TargetState> targets;
        std::vector<double> energies;
        double tolerance;
    };
    const Group groups[] = {
        {light, everyTarget, {20.0, 30.0, 50.0, 100.0, 200.0, 500.0}, 0.03},
        {heavy, lightTargets, {100.0, 200.0}, 0.05},
    };
    for (const auto& group : groups)
        for (const auto& ion : group.ions)
            for (const auto& target : group.targets)
                for (double E : group.energies) {
                    SCOPED_TRACE(testing::Message() << ion.name << " in Z " << target.Zt
                                                    << (target.gas ? " gas" : "") << " at " << E << " MeV/u");
                    const double Mt = ElementMass_u(target.Zt);
                    const double fit = HubertStopping(ion.Z, ion.A, target.Zt, Mt, E, target.gas);
                    EXPECT_NEAR(dedx(ion.Z, target.Zt, ion.A, Mt, nullptr, 0.0, 1.0, E, target.gas, 1), fit,
                                group.tolerance * fit);
                }
}

TEST(HubertEffectiveCharge, FullyStrippedAtHighEnergyAndBelowOneAtLowEnergy)
{
    for (int Zt : {4, 6, 29, 79}) {
        EXPECT_NEAR(hubertEffectiveChargeFraction(92, Zt, 500.0), 1.0, 0.02) << Zt;
        EXPECT_LT(hubertEffectiveChargeFraction(92, Zt, 2.5), 0.8) << Zt;
        EXPECT_GT(hubertEffectiveChargeFraction(92, Zt, 2.5), 0.3) << Zt;
    }
    EXPECT_NEAR(hubertEffectiveChargeFraction(1, 6, 2.5), 1.0, 1e-3);
}

namespace {
// Electronic stopping of model 1 (ZBL) or model 2 (the default, dedx without its nuclear part), MeV/(mg/cm2).
double electronicStopping(int model, int Zp, int Zt, double E, int gas)
{
    const double Mt = ElementMass_u(Zt);
    const double A = GetRangeBinMass(Zp);
    if (model == 1)
        return ZieglerStopping(Zp, E, Zt, gas) * 0.6022 / Mt;
    return dedx(Zp, Zt, A, Mt, nullptr, 0.0, 1.0, E, gas, 1) - NuclearStopping(Zp, A, Zt, Mt, E);
}
} // namespace

// The electronic stopping of every ion in every element of the library (solid, and the eight gases as gases)
// rises to one maximum and falls after it, from 5 keV/u to 10 MeV/u, without steps. A dip is a value below
// both the highest value before it and the highest after it. The fits leave shallow ripples: ZBL's screening
// length is piecewise linear in the ionisation fraction (up to 2.6 % for Ar and Xe ions in hydrogen near
// 0.4-0.7 MeV/u), and for ions near Z = 40 in hydrogen the Hubert-Bimbot-Gauvin stopping peaks later than ZBL's
// (2.9 % at 2.6 MeV/u); a dip deeper than 3 % fails. Neighbouring points, 3 % apart in energy, differ by less
// than 12 % (the steepest fit, helium in caesium near 12 keV/u, rises as E^3.5).
TEST(ElectronicStopping, HasNoDipOrStepBelowTenMeVu)
{
    constexpr int kPoints = 241;
    std::vector<double> E(kPoints), S(kPoints), before(kPoints), after(kPoints);
    for (int i = 0; i < kPoints; ++i)
        E[i] = 0.005 * std::pow(2000.0, i / (kPoints - 1.0));
    const int gases[] = {1, 2, 7, 8, 10, 18, 36, 54};
    for (int model : {1, 2})
        for (int gas : {0, 1})
            for (int Zt = 1; Zt <= 92; ++Zt) {
                if (gas && std::find(std::begin(gases), std::end(gases), Zt) == std::end(gases))
                    continue;
                for (int Zp = 1; Zp <= 92; ++Zp) {
                    for (int i = 0; i < kPoints; ++i)
                        S[i] = electronicStopping(model, Zp, Zt, E[i], gas);
                    std::partial_sum(S.begin(), S.end(), before.begin(), [](double a, double b) { return std::max(a, b); });
                    std::partial_sum(S.rbegin(), S.rend(), after.rbegin(), [](double a, double b) { return std::max(a, b); });
                    double dip = 0.0, step = 0.0, dipAt = 0.0, stepAt = 0.0;
                    for (int i = 1; i < kPoints; ++i) {
                        const double depth = 1.0 - S[i] / std::min(before[i], after[i]);
                        if (depth > dip) {
                            dip = depth;
                            dipAt = E[i];
                        }
                        const double change = std::abs(std::log(S[i] / S[i - 1]));
                        if (change > step) {
                            step = change;
                            stepAt = E[i];
                        }
                    }
                    if (dip > 0.03 || step > std::log(1.12) || !(S[0] > 0.0))
                        ADD_FAILURE() << "model " << model << ", Z " << Zp << " in Z " << Zt << (gas ? " gas" : "")
                                      << ": dip " << dip << " at " << dipAt << " MeV/u, step " << step << " at "
                                      << stepAt << " MeV/u";
                }
            }
}

// Below the lowest velocity of the effective-charge formula, vr = max(1, 0.13 Zp^2/3) v0, ZBL takes the
// electronic stopping of a heavy ion proportional to its velocity (ZBL 1985, ch. 3). For uranium in
// aluminium (Fermi velocity 0.905 v0) that velocity is 2.65 v0, reached at 167 keV/u: a quarter of the energy halves the
// stopping from there down.
TEST(ElectronicStopping, HeavyIonsSlowerThanTheirScreenedElectronsAreVelocityProportional)
{
    struct Row { int Zp, Zt; double E_keVu; } rows[] = {{92, 13, 160.0}, {92, 13, 40.0}, {82, 79, 120.0}, {54, 29, 70.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "Z " << row.Zp << " in Z " << row.Zt << " at " << row.E_keVu << " keV/u");
        EXPECT_NEAR(zblIonStopping_eV(row.Zp, row.Zt, row.E_keVu / 4.0) / zblIonStopping_eV(row.Zp, row.Zt, row.E_keVu),
                    0.5, 1e-9);
    }
    // Above it the effective charge still grows: U at 200 keV/u stops more than twice as hard as at 50 keV/u.
    EXPECT_GT(zblIonStopping_eV(92, 13, 200.0) / zblIonStopping_eV(92, 13, 50.0), 2.0);
}

// Beryllium has fewer electrons per gram than carbon (0.444 against 0.500 mol/g); once the ion is faster
// than the K electrons of carbon every evaluation gives it 4-12 % less stopping per mg/cm2, for protons
// (PSTAR: 5 % at 10 MeV) as for heavy ions. Models 2 and 3 keep Be below C for every ion from 0.4 MeV/u up,
// nuclear stopping included: Be/C within 0.87-0.99. (Slower, ZBL's fit to measured proton stopping puts the
// free electrons of the metal above graphite's, 1.5 times per gram at 10 keV/u.)
// Save where model 2 scales the helium stopping by the Hubert-Bimbot-Gauvin charges (in Be and C from 1 to
// 100 MeV/u): their beryllium fit gives ions from Ga up a higher charge than their carbon fit (238U at
// 10 MeV/u: 0.70 against 0.65 of Z; at 2.5 MeV/u, the fits' lowest energy, 0.46 against 0.38), and Be/C
// reaches 1.05 near 20 MeV/u, 1.2 at 5-10 MeV/u and 1.3-1.5 for ions from Xe up at 2-3 MeV/u. The measurements behind it say
// as much: Xe in Be at 24-26 MeV/u (Gauvin et al., Nucl. Instrum. Methods B 47 (1990) 339) lies within 3 % of
// the stopping with the Be charge and 9 % above that with the C charge, and 208Pb in Be at 3.96 MeV/u
// (Bimbot et al. 1980: 175) against 209Bi in C at 4.0 MeV/u (Geissel 1982: 148) is 1.18. There 0.87-1.06
// above 20 MeV/u, 0.87-1.5 below.
TEST(HeavyIonStopping, BerylliumStopsLessThanCarbonPerMilligram)
{
    const double mBe = ElementMass_u(4), mC = ElementMass_u(6);
    for (int Zp = 1; Zp <= 92; ++Zp) {
        const double A = GetRangeBinMass(Zp);
        for (double E = 0.4; E < 1200.0; E *= 1.1) {
            for (unsigned char ls : {0, 1}) {
                const double ratio = dedx(Zp, 4, A, mBe, nullptr, 0.0, 1.0, E, 0, ls) /
                                     dedx(Zp, 6, A, mC, nullptr, 0.0, 1.0, E, 0, ls);
                const bool chargesOfTheFits = ls == 1 && Zp >= 3 && E > 1.0 && E < 100.0;
                const double highest = !chargesOfTheFits ? 0.99 : E > 20.0 ? 1.06 : 1.5;
                if (!(ratio > 0.87 && ratio < highest))
                    ADD_FAILURE() << "Z " << Zp << " at " << E << " MeV/u, LS " << int(ls) << ": Be/C " << ratio;
            }
        }
    }
}

// The equilibrium charge of an ion hardly depends on which light element it crosses, so a heavy ion's stopping
// in polyethylene (CH2) and mylar (C10H8O4) relative to carbon is the helium ion's (which carries its full
// charge from 2.5 MeV/u): 2 %. Hydrogen carries a third of the stopping of CH2 and oxygen a third of mylar's.
TEST(HeavyIonStopping, PolyethyleneAndMylarFollowCarbonAsForHelium)
{
    struct Material { const char* name; double wH, wC, wO; } materials[] = {
        {"CH2", 2 * 1.008 / 14.027, 12.011 / 14.027, 0.0},
        {"mylar", 8 * 1.008 / 192.17, 120.11 / 192.17, 64.0 / 192.17},
    };
    const auto S = [](int Zp, int Zt, double E) {
        return dedx(Zp, Zt, GetRangeBinMass(Zp), ElementMass_u(Zt), nullptr, 0.0, 1.0, E, 0, 1);
    };
    for (const auto& m : materials)
        for (int Zp : {18, 36, 50, 54, 82, 92})
            for (double E : {2.5, 3.0, 4.0, 5.0, 10.0, 20.0, 30.0}) {
                SCOPED_TRACE(testing::Message() << "Z " << Zp << " in " << m.name << " at " << E << " MeV/u");
                const auto relative = [&](int z) {
                    return (m.wH * S(z, 1, E) + m.wC * S(z, 6, E) + m.wO * S(z, 8, E)) / S(z, 6, E);
                };
                EXPECT_NEAR(relative(Zp), relative(2), 0.02 * relative(2));
            }
}

// No step and no kink anywhere from 1 to 1000 MeV/u: every ion Z = 1..92 in carbon, aluminium, gold and the
// gases helium and argon, models 2 and 3, on a grid 0.25 % apart in energy. The stopping changes there by
// |d ln S / d ln E| x 0.25 %, at most 0.3 %: a change of 1 % between neighbouring points is a step. The
// slope d ln S / d ln E of neighbouring intervals differs by the curvature over one interval, below 0.01
// for smooth formulas; a join that left a kink would change it at once by the difference of the two
// formulas' slopes (0.1-0.5 for heavy ions at 10 and 30 MeV/u with a linear mix): from 8 MeV/u up 0.03
// fails. Below, ZBL's screening length, piecewise linear in the ionisation fraction, leaves kinks of its
// own, up to 0.1 near 1.2-1.5 MeV/u (ions from N to Xe in carbon) and 0.034 near 5-6 MeV/u (ions near
// Z = 55): 0.12 there.
TEST(ElectronicStopping, HasNoStepOrKinkFromOneToThousandMeVu)
{
    const double ratio = 1.0025;
    const int points = static_cast<int>(std::log(1000.0) / std::log(ratio)) + 1;
    std::vector<double> lnS(static_cast<std::size_t>(points));
    const TargetState targets[] = {{6, 0}, {13, 0}, {79, 0}, {2, 1}, {18, 1}};
    for (unsigned char ls : {0, 1})
        for (const auto& target : targets)
            for (int Zp = 1; Zp <= 92; ++Zp) {
                const double A = GetRangeBinMass(Zp);
                double E = 1.0;
                for (auto& v : lnS) {
                    v = std::log(electronicModel2(Zp, A, target.Zt, E, target.gas, ls));
                    E *= ratio;
                }
                double step = 0.0, kink = 0.0, stepAt = 0.0, kinkAt = 0.0;
                bool kinked = false;
                for (std::size_t i = 1; i < lnS.size(); ++i) {
                    const double change = std::abs(lnS[i] - lnS[i - 1]);
                    if (!(change <= step)) {
                        step = change;
                        stepAt = std::pow(ratio, static_cast<double>(i));
                    }
                    if (i >= 2) {
                        const double bend = std::abs(lnS[i] - 2.0 * lnS[i - 1] + lnS[i - 2]) / std::log(ratio);
                        const double at = std::pow(ratio, static_cast<double>(i - 1));
                        if (!(bend <= kink)) {
                            kink = bend;
                            kinkAt = at;
                        }
                        kinked = kinked || !(bend < (at >= 8.0 ? 0.03 : 0.12));
                    }
                }
                if (!(step < std::log(1.01)) || kinked)
                    ADD_FAILURE() << "Z " << Zp << " in Z " << target.Zt << (target.gas ? " gas" : "") << ", LS "
                                  << int(ls) << ": step " << step << " at " << stepAt << " MeV/u, kink " << kink
                                  << " at " << kinkAt << " MeV/u";
            }
}

// The target's terms of dedx taken once per target and energy (the range tables keep them at their
// integration points) give dedx's value bit for bit: every path of models 2 and 3 (ZBL, the joins, the form
// for ions with electrons in solids, light and heavy, and in gases, the bridge of heavy ions in heavy solids,
// Bethe), a mass given and one taken from the element table, and the terms left 0 where they are not read.
// The same for the ion's side taken once per ion and element (DedxOfIonInElement, NuclearStoppingOfIon: the
// range tables' integrands), alone and on the element's energy terms, with the ion's mass given and taken from
// the element table.
TEST(StoppingLibrary, DedxOnTheTargetsTermsIsDedx)
{
    struct Target { int Z; double mass; int gas; };
    const Target targets[] = {{1, 1.008, 0}, {4, 9.012, 0}, {6, 12.011, 0}, {13, 26.982, 0}, {14, 28.086, 0},
                              {29, 63.546, 0}, {79, 0.0, 0}, {92, 238.03, 0}, {1, 1.008, 1}, {18, 39.948, 1},
                              {54, 131.29, 1}};
    const int ions[] = {1, 2, 3, 8, 20, 36, 54, 92};
    std::vector<double> energies = {1e-3, 0.5, 1.0, 1.7, 2.5, 4.0, 5.0, 7.5, 10.0, 12.0, 20.0, 25.0, 30.0,
                                    64.0, 100.0, 140.0, 1000.0, 5e4, kLibraryMaxEnergy_MeVu, 0.0,
                                    -1.0, std::nan("")};
    for (double E = 0.9; E < 120.0; E *= 1.17)
        energies.push_back(E);
    for (const Target& target : targets)
        for (const double E : energies) {
            const DedxTargetTerms terms = DedxTargetTermsOf(target.Z, target.mass, E, target.gas);
            const DedxEnergyTerms energyTerms = DedxEnergyTermsOf(target.Z, E, target.gas);
            for (const int Zp : ions)
                for (const unsigned char ls : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << "Z " << Zp << " in Z " << target.Z << (target.gas ? " gas" : "")
                                                    << " at " << E << " MeV/u, option " << int(ls));
                    for (const double Mp : {2.0 * Zp + 0.5, 0.0}) {
                        const double plain =
                            dedx(Zp, target.Z, Mp, target.mass, nullptr, 0.0, 1.0, E, target.gas, ls);
                        const double onTerms = dedx(Zp, target.Z, Mp, target.mass, E, target.gas, ls, terms);
                        const DedxOfIonInElement ion(Zp, target.Z, Mp, target.mass, target.gas, ls);
                        const double ofIon = ion.At(E, terms);
                        const double ofIonOnEnergyTerms = ion.At(E, terms, energyTerms);
                        const NuclearStoppingOfIon nuclear(Zp, Mp, target.Z, target.mass);
                        const double nuclearPlain = NuclearStopping(Zp, Mp, target.Z, target.mass, E);
                        const double slopePlain = NuclearStoppingMassSlope(Zp, Mp, target.Z, target.mass, E);
                        if (std::isnan(plain)) {
                            EXPECT_TRUE(std::isnan(onTerms));
                            EXPECT_TRUE(std::isnan(ofIon));
                            EXPECT_TRUE(std::isnan(ofIonOnEnergyTerms));
                        } else {
                            EXPECT_EQ(onTerms, plain);
                            EXPECT_EQ(ofIon, plain) << "mass " << Mp;
                            EXPECT_EQ(ofIonOnEnergyTerms, plain) << "mass " << Mp;
                        }
                        EXPECT_EQ(nuclear.At(E), nuclearPlain) << "mass " << Mp;
                        EXPECT_EQ(nuclear.MassSlopeAt(E), slopePlain) << "mass " << Mp;
                    }
                }
        }
}
