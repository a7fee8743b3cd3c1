#include "reactions/fusion/reaction_cross_sections.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "reactions/fusion/ReactionNew.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

using namespace zefo;

namespace {

Celement nucleus(int Z, int A) { return Celement(Z, A - Z, 0, 1); }

// Polyethylene, CH2: one carbon and two hydrogen atoms per formula unit.
Compound polyethylene()
{
    Compound ch2(LayerDefaults{}, 6, 100.0, 1);
    ch2.SetIngredientUsed(1, true, true);
    ch2.SetIngredientZ(1, 1, true);
    EXPECT_TRUE(ch2.SetIngredientAtoms(1, 2, true));
    return ch2;
}

// Ref: Phys. Rev. C 47 (1993) 1225; geometric reaction cross section above 100 MeV/u,
// r0 = 1.36 fm, b0 = 1.581 - 0.876 (A1^(-1/3) + A2^(-1/3)), in mb.
double sihver_mb(double A1, double A2)
{
    const double inverse = 1.0 / std::cbrt(A1) + 1.0 / std::cbrt(A2);
    const double b0 = 1.581 - 0.876 * inverse;
    const double radius = std::cbrt(A1) + std::cbrt(A2) - b0 * inverse;
    return 10.0 * std::numbers::pi * 1.36 * 1.36 * radius * radius;
}

} // namespace

TEST(FusionCrossSectionOnCompound, LargerOfSharpAndKoxWeightedByAtoms)
{
    test::InstalledSession state;
    const Celement ion = nucleus(18, 40);
    const Compound carbon(LayerDefaults{}, 6, 100.0, 1);
    for (double E : {5.0, 30.0, 100.0, 500.0}) {
        SCOPED_TRACE(E);
        // One element of share 1: exactly the value of one quick record.
        const ReactionNew onCarbon(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), ion,
                                   nucleus(6, 12), E, true);
        const double single = FusionCrossSectionOnCompound(CurrentNuclearData(), CurrentOptions().option,
                                                           ion, carbon, E);
        EXPECT_EQ(single, std::max(onCarbon.sigmaSharp, onCarbon.sigmaKox));
        // CH2: a third of carbon and two thirds of hydrogen.
        const ReactionNew onHydrogen(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), ion,
                                     nucleus(1, 1), E, true);
        const double expected = (single + 2.0 * std::max(onHydrogen.sigmaSharp, onHydrogen.sigmaKox)) / 3.0;
        EXPECT_NEAR(FusionCrossSectionOnCompound(CurrentNuclearData(), CurrentOptions().option, ion,
                                                 polyethylene(), E), expected, 1e-9 * expected);
    }
    // Below the Coulomb barrier neither the sharp cut-off nor Kox gives anything.
    EXPECT_EQ(FusionCrossSectionOnCompound(CurrentNuclearData(), CurrentOptions().option, nucleus(82, 208),
                                           Compound(LayerDefaults{}, 82, 100.0, 1), 2.0), 0.0);
    EXPECT_EQ(FusionCrossSectionOnCompound(CurrentNuclearData(), CurrentOptions().option, nucleus(82, 208),
                                           Compound(LayerDefaults{}, 82, 100.0, 1), 0.0), 0.0);
}

// Total reaction cross sections of ions in matter against measured and independently parametrised values.
// One ion's cross sections in one material at the energies of a walk through a layer (falling, rising,
// repeated, below the Coulomb barrier, at and below the lowest energy) are those of the single call bit
// for bit, whatever energy the object saw before.
TEST(FusionCrossSectionOnCompound, ManyEnergiesOnOneObjectGiveTheSingleCallsBits)
{
    test::InstalledSession state;
    const double energies[] = {140.0, 139.2, 80.0, 80.0, 12.5, 3.0, 0.2, 1e-6, 0.0, -1.0, 3.0, 500.0, 140.0};
    struct Pair {
        const char* name;
        Celement ion;
        Compound material;
    } pairs[] = {{"48Ca in CH2", nucleus(20, 48), polyethylene()},
                 {"238U in lead", nucleus(92, 238), Compound(LayerDefaults{}, 82, 100.0, 1)},
                 {"proton in beryllium", nucleus(1, 1), Compound(LayerDefaults{}, 4, 100.0, 1)}};
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        FusionCrossSectionsOnCompound walk(CurrentNuclearData(), CurrentOptions().option, pair.ion,
                                           pair.material);
        for (double E : energies) {
            const double single = FusionCrossSectionOnCompound(CurrentNuclearData(), CurrentOptions().option,
                                                               pair.ion, pair.material, E);
            const double many = walk.At(E);
            EXPECT_EQ(std::memcmp(&single, &many, sizeof single), 0) << E << ": " << single << " " << many;
        }
    }
}

TEST(FusionCrossSectionOnCompound, PublishedReactionCrossSections)
{
    test::InstalledSession state;
    struct Row {
        const char* what;
        int Z1, A1, Ztarget;
        double E_MeVu, published_mb, tolerance;
    };
    const Row rows[] = {
        // Ref: Phys. Rev. C 35 (1987) 1678; 12C + 12C measured 864 +- 45 mb near 200 MeV/u,
        // where their parametrisation has become flat in energy.
        {"12C on C, 200 MeV/u, Kox", 6, 12, 6, 200.0, 864.0, 0.10},
        {"12C on C, 250 MeV/u, Kox", 6, 12, 6, 250.0, 864.0, 0.10},
        // Sihver's parametrisation (above) for the systems of the production target: 12C and 40Ar on C
        // and 40Ar on Be. 12 % for Be: Kox's neutron-excess term of the 9Be target (N - Z = 1) adds 8 %.
        {"12C on C, 1 GeV/u, Sihver", 6, 12, 6, 1000.0, sihver_mb(12, 12), 0.05},
        {"40Ar on C, 1 GeV/u, Sihver", 18, 40, 6, 1000.0, sihver_mb(40, 12), 0.10},
        {"40Ar on Be, 250 MeV/u, Sihver", 18, 40, 4, 250.0, sihver_mb(40, 9), 0.12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Compound target(LayerDefaults{}, row.Ztarget, 100.0, 1);
        const double sigma = FusionCrossSectionOnCompound(CurrentNuclearData(), CurrentOptions().option,
                                                          nucleus(row.Z1, row.A1), target, row.E_MeVu);
        EXPECT_NEAR(sigma, row.published_mb, row.tolerance * row.published_mb);
    }
}

TEST(FusionCrossSectionOnCompound, SurvivalFactorUnits)
{
    test::InstalledSession state;
    // 1 g/cm2 of beryllium: 1 g / (9.012182 u x 1.66053892e-24 g/u) = 6.682e22 atoms per cm2.
    const Compound beryllium(LayerDefaults{}, 4, 1000.0, 1);
    const double atomsPerCm2 = 1.0 / (9.012182 * 1.66053892e-24);
    const double sigma_mb = FusionCrossSectionOnCompound(CurrentNuclearData(), CurrentOptions().option,
                                                         nucleus(18, 40), beryllium, 100.0);
    const double sigma_cm2 = sigma_mb * 1e-27;
    // The probability exp(-sigma N) is the same whether sigma is in mb against atoms per mb or in cm2
    // against atoms per cm2 (0.1 %: the element-table atomic weight).
    const double probability = sigma_cm2 * atomsPerCm2;
    EXPECT_NEAR(sigma_mb * beryllium.AtomsPerMillibarn(), probability, 1e-3 * probability);
    // About a tenth of a 40Ar beam reacts in it.
    EXPECT_NEAR(1.0 - std::exp(-sigma_mb * beryllium.AtomsPerMillibarn()), 0.095, 0.01);
}

TEST(KoxCrossSectionOnCompound, MassNumbersAndNoGrazingLimit)
{
    test::InstalledSession state;
    const Celement ion = nucleus(20, 48);
    const Compound lead(LayerDefaults{}, 82, 100.0, 1);
    const double A2 = 82 + lead.IngredientN(0);   // 207: the element's typical isotope
    for (double E : {10.0, 100.0, 250.0}) {
        SCOPED_TRACE(E);
        const double Ecm = E * 48.0 * A2 / (48.0 + A2);
        const double kox = KoxReactionCrossSection(20, 48, 82, A2, E, Ecm);
        EXPECT_DOUBLE_EQ(KoxCrossSectionOnCompound(ion, lead, E), kox);
        // Not limited by the grazing value, unlike the record's.
        const ReactionNew r(FusionSettingsFrom(CurrentOptions(), CurrentNuclearData()), ion, lead, E, true);
        EXPECT_GE(KoxCrossSectionOnCompound(ion, lead, E), r.sigmaKox);
    }
    const double E = 100.0;
    const double carbon = KoxReactionCrossSection(20, 48, 6, 12, E, E * 48.0 * 12.0 / 60.0);
    const double hydrogen = KoxReactionCrossSection(20, 48, 1, 1, E, E * 48.0 / 49.0);
    EXPECT_NEAR(KoxCrossSectionOnCompound(ion, polyethylene(), E), (carbon + 2.0 * hydrogen) / 3.0, 1e-9);
    EXPECT_EQ(KoxCrossSectionOnCompound(ion, lead, 0.0), 0.0);
}

// The partners weigh with the tables they are given: with other masses (the mass numbers) the cross sections
// and Q differ, and with the same masses they are the same bits.
TEST(FusionCrossSectionOnCompound, WeighsWithTheTablesItIsGiven)
{
    test::InstalledSession other;   // what the start-up of the second session reads
    test::OwnSession own;
    const auto useMassNumbers = [](Session& s) {
        s.nuclear.mass.reset();
        s.nuclear.massNumberMasses = true;
    };
    Session& numbers = other.state();
    useMassNumbers(numbers);
    Session& s = own.state();
    const Celement calcium = nucleus(20, 48);
    const Compound material = polyethylene();
    const double E = 12.5;   // MeV/u: the sharp cut-off and Kox both above the barrier

    const double byNumbers =
        FusionCrossSectionsOnCompound(numbers.nuclear, numbers.options.option, calcium, material).At(E);
    const double given = FusionCrossSectionsOnCompound(s.nuclear, s.options.option, calcium, material).At(E);
    EXPECT_NE(given, byNumbers);
    // AME2016 mass excesses: 48Ca -44.224, 208Pb -21.749, 256No 87.82 MeV: Q = -153.8 MeV; 0 with mass
    // numbers.
    EXPECT_NEAR(ReactionNew(FusionMassesOf(s.nuclear, s.options.option), calcium, nucleus(82, 208), 5.0,
                            true).Q,
                -153.8, 0.05);
    EXPECT_EQ(
        ReactionNew(FusionMassesOf(numbers.nuclear, numbers.options.option), calcium, nucleus(82, 208), 5.0,
                    true).Q,
        0.0);

    useMassNumbers(s);
    const double same = FusionCrossSectionsOnCompound(s.nuclear, s.options.option, calcium, material).At(E);
    EXPECT_EQ(std::memcmp(&same, &byNumbers, sizeof same), 0) << same << " " << byNumbers;
}
