#include "nucdata/liquid_drop.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/spontaneous_fission.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zefo;

TEST(LiquidDropBindingEnergy, RefusesImpossibleInput)
{
    struct Case { const char* what; double A, Z; int index; };
    const Case cases[] = {
        {"formula index 3", 56, 26, 3}, {"formula index -2", 56, 26, -2},
        {"formula index -1 (no formula of a mass choice)", 56, 26, -1},
        {"A = 0", 0, 0, 2},              {"negative A", -4, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LiquidDropBindingEnergy(c.A, c.Z, c.index, true), -777.0);
        EXPECT_EQ(LiquidDropBindingEnergy(c.A, c.Z, c.index, false), -777.0);
    }
    // The code routines answer a nucleus without nucleons with 0 and an exact error, tables loaded or not.
    const NuclearData data;
    for (int code : {0, 100, 10000, 10002}) {
        SCOPED_TRACE(code);
        double error = -1.0;
        EXPECT_EQ(MassExcessByCode(data, 0, 0, error, code), 0.0);
        EXPECT_EQ(error, 0.0);
        error = -1.0;
        EXPECT_EQ(BindingEnergyByCode(data, 0, 0, error, code), 0.0);
        EXPECT_EQ(error, 0.0);
    }
}

TEST(LiquidDropBindingEnergy, PairingOfTheRegularFormula)
{
    // Formula 0 evaluated independently from its coefficients (volume, surface, Coulomb, symmetry):
    // the even-even and odd-odd neighbours of 27Al differ from the smooth part by +-11.55749385 / sqrt(A).
    struct Case { const char* what; double A, Z, B_MeV; };
    const Case cases[] = {
        {"27Al, odd A: no pairing term", 27, 13, 227.81613511296297},
        {"26Al, odd-odd", 26, 13, 214.20299667734685},
        {"28Si, even-even", 28, 14, 236.90426496570882},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(LiquidDropBindingEnergy(c.A, c.Z, 0, false), c.B_MeV, 1e-9);
        EXPECT_EQ(LiquidDropBindingEnergy(c.A, c.Z, 0, true), LiquidDropBindingEnergy(c.A, c.Z, 0, false));
    }
}

TEST(LiquidDropBindingEnergy, CorrectionsOfFormulaTwo)
{
    // Light nuclei take their tabulated adjustment instead of the shell terms.
    EXPECT_NEAR(LiquidDropBindingEnergy(2, 1, 2, true) - LiquidDropBindingEnergy(2, 1, 2, false), 4.65, 1e-12);
    EXPECT_NEAR(LiquidDropBindingEnergy(8, 4, 2, true) - LiquidDropBindingEnergy(8, 4, 2, false), 7.712, 1e-12);
    // Formula 1 has no corrections, whatever the flag says.
    EXPECT_EQ(LiquidDropBindingEnergy(208, 82, 1, true), LiquidDropBindingEnergy(208, 82, 1, false));

    // 208Pb sits on the 82/126 term; every other term is beyond its range there.
    const double tMax = 24.038 / 7.48;
    const double centre = 12.21 * (1.0 - 1.0 / (tMax * tMax + 1.0));
    EXPECT_NEAR(ShellCorrectionTerm(82, 126, 82, 126, 12.21, 7.48, 24.038, 0.879), centre, 1e-12);
    EXPECT_NEAR(LiquidDropBindingEnergy(208, 82, 2, true) - LiquidDropBindingEnergy(208, 82, 2, false), centre,
                1e-9);
    const Celement lead(82, 126, 0, 0);
    EXPECT_NEAR(MassExcessDifference(lead), -centre, 1e-9);   // more binding, less mass
}

TEST(ShellCorrectionTerm, VanishesAtTheEndOfItsRange)
{
    // scale 2, range 6: t = (|dZ| + |dN| / ratio) / 2 reaches t_max = 3 at a distance of 6.
    struct Case { const char* what; double Z, N; bool zero; };
    const Case cases[] = {
        {"distance exactly the range", 56, 50, true},
        {"distance through N and the ratio", 50, 53, true},   // |dN| / 0.5 = 6
        {"far away", 80, 50, true},
        {"just inside", 55, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double term = ShellCorrectionTerm(c.Z, c.N, 50, 50, 10.0, 2.0, 6.0, 0.5);
        if (c.zero)
            EXPECT_EQ(term, 0.0);
        else
            EXPECT_GT(term, 0.0);
    }
}

TEST(LiquidDropBindingEnergy, FormulaTwoAgreesWithMeasuredBindingEnergies)
{
    // Ref: Chin. Phys. C 45 (2021) 030002 (AME2020): B = A x (binding energy per nucleon).
    // A smooth formula with shell bumps is expected within a few MeV of these doubly magic and mid-shell
    // nuclei (0.3 % of B for 132Sn, the worst here).
    struct Case { const char* nucleus; double A, Z, B_MeV; };
    const Case cases[] = {
        {"40Ca", 40, 20, 40 * 8.5513046},    {"56Fe", 56, 26, 56 * 8.7903563},
        {"120Sn", 120, 50, 120 * 8.5044880}, {"132Sn", 132, 50, 132 * 8.3548726},
        {"208Pb", 208, 82, 208 * 7.8674530},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nucleus);
        EXPECT_NEAR(LiquidDropBindingEnergy(c.A, c.Z, 2, true), c.B_MeV, 3.0);
    }
}

TEST(MassExcessByCode, FormulaCodes)
{
    ScopedSession state;   // no mass holder: table codes have nothing to read
    double error = -1.0;
    // Code 10001: formula 1 (its corrections flag is set but only formula 2 has corrections); error 0.
    const double expected = 7.2889705 * 26 + 8.0713171 * 30 - LiquidDropBindingEnergy(56, 26, 1, false);
    EXPECT_NEAR(MassExcessByCode(56, 26, error, 10001), expected, 1e-9);
    EXPECT_NEAR(expected, -57.87913627160526, 1e-9);
    EXPECT_EQ(error, 0.0);
    const Celement iron(26, 30, 0, 0);
    EXPECT_NEAR(MassExcessOfNucleus(iron, error, 10002), 7.2889705 * 26 + 8.0713171 * 30 -
                                                           LiquidDropBindingEnergy(56, 26, 2, true), 1e-9);

    error = 0.0;
    EXPECT_NEAR(BindingEnergyByCode(56, 26, error, 10002), LiquidDropBindingEnergy(56, 26, 2, true), 1e-12);
    EXPECT_EQ(error, -777.0);   // a formula has no uncertainty to give
    EXPECT_NEAR(BindingEnergyOfNucleus(iron, error, 10000), LiquidDropBindingEnergy(56, 26, 0, true), 1e-12);

    // Without a holder the mass choice's formula is the start-up choice, formula 2.
    EXPECT_EQ(MassFormulaIndex(state.state().nuclear), 2);
}

TEST(MassExcessByCode, TableCodesWithoutAMassTableGiveMissingAndSoDoTheirUsers)
{
    // No mass table loaded: a table code has nothing to read. 0 MeV would pass for the mass of any nucleus
    // and make every separation energy and Q value a plausible wrong number.
    ScopedSession state;
    Session& s = state.state();
    ASSERT_EQ(s.nuclear.mass, nullptr);
    const Celement tin(50, 70, 0, 0);
    for (const int code : {0, 100, 200}) {
        SCOPED_TRACE(code);
        double error = 0.0;
        EXPECT_EQ(MassExcessByCode(s.nuclear, 120, 50, error, code), kMissingValue);
        EXPECT_EQ(error, kMissingValue);
        EXPECT_EQ(MassExcessOfNucleus(s.nuclear, tin, error, code), kMissingValue);
        EXPECT_EQ(BindingEnergyByCode(s.nuclear, 120, 50, error, code), kMissingValue);
        EXPECT_EQ(BindingEnergyOfNucleus(s.nuclear, tin, error, code), kMissingValue);
    }

    // What is built on table masses is missing too, not a number; the formulas still answer.
    struct Row { const char* what; int kind; };
    const Row rows[] = {{"S(n)", kPropertySn},
                        {"S(2p)", kPropertyS2p},
                        {"Q(alpha)", kPropertyQAlpha},
                        {"mass excess", kPropertyMassExcess},
                        {"binding energy", kPropertyBindingEnergy}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        double error = 0.0;
        EXPECT_EQ(MassProperty(s.nuclear, tin, row.kind, error, 0, false), kMissingValue);
        EXPECT_EQ(error, kMissingValue);
        EXPECT_NE(MassProperty(s.nuclear, tin, row.kind, error, 10002, false), kMissingValue);
    }
    // The fission half-life of the shell-energy formula needs the table's mass; the others do not.
    const Celement plutonium(94, 146, 0, 0);
    EXPECT_EQ(SpontaneousFissionHalfLife(s.options, s.nuclear, plutonium, 0), kMissingValue);
    EXPECT_GT(SpontaneousFissionHalfLife(s.options, s.nuclear, plutonium, 1), 0.0);
    EXPECT_EQ(SpontaneousFissionHalfLife(s.options, s.nuclear, plutonium, 4),
              std::max({SpontaneousFissionHalfLife(s.options, s.nuclear, plutonium, 1),
                        SpontaneousFissionHalfLife(s.options, s.nuclear, plutonium, 2),
                        SpontaneousFissionHalfLife(s.options, s.nuclear, plutonium, 3)}));
}
