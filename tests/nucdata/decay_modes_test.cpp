#include "nucdata/decay_modes.h"

#include "nucdata/Celement.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "support/nuclear_data_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;
using test::Energetics;

namespace {

test::Energetics with(double Sn, double S2n, double Sp, double S2p, double Qa, double Qbm, double Qbp)
{
    return test::EnergeticsOf(Sn, S2n, Sp, S2p, Qa, Qbm, Qbp);
}

} // namespace

TEST(DecayModeText, ClassifiesTheSeparationEnergiesAndQValues)
{
    struct Row { const char* what; int code; const char* text; bool unbound; };
    const Row rows[] = {
        {"all closed", 0, "stable", false},
        {"neutron unbound", 1, "1n  unbound", true},
        {"two-neutron unbound", 2, "2n  unbound", true},
        {"proton unbound beyond the barrier", 3, "1p+CB  unbound", true},
        {"proton emitter held by the barrier", 5, "1p  unbound", false},
        {"two-proton unbound beyond the barrier", 4, "2p+CB  unbound", true},
        {"two-proton emitter", 6, "2p  unbound", false},
        {"alpha unbound above the barrier", 7, "alpha+CB  unbound", true},
        {"alpha decay", 8, "Decays: Alpha", false},
        {"beta-minus decay", 9, "Decays: Beta-", false},
        {"beta-plus decay", 10, "Decays: Beta+", false},
        {"alpha and beta-plus decay", 810, "Decays: Alpha, Beta+", false},
        {"alpha and beta-minus decay", 809, "Decays: Alpha, Beta-", false},
        {"both beta decays", 910, "Decays: Beta-, Beta+", false},
        {"all three decays", 80910, "Decays: Alpha, Beta-, Beta+", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const test::DecayLandscape& l = test::LandscapeOfCode(row.code);
        test::MassTableState masses;
        masses.SetEnergetics(l.Z, l.N, l.energies);
        const Celement nucleus(l.Z, l.N, 0, 0);
        std::string text;
        EXPECT_EQ(DecayModeText(nucleus, &text, nullptr), row.code);
        EXPECT_EQ(text, row.text);
        int code = -1;
        EXPECT_EQ(IsUnboundNucleus(nucleus, &code), row.unbound);
        EXPECT_EQ(code, row.code);
    }
}

TEST(DecayModeText, NeutronUnboundWhateverTheProtonSide)
{
    test::MassTableState masses;
    masses.SetEnergetics(50, 3, with(-0.5, 5, -10, -20, 30, 5, 5));
    EXPECT_EQ(DecayModeText(Celement(50, 3, 0, 0), nullptr, nullptr), 1);
}

TEST(DecayModeText, ReturnsTheEnergiesWithTheBarriersAdded)
{
    test::MassTableState masses;
    masses.SetEnergetics(50, 60, with(9, 18, -0.5, -1.5, 3, -2, 1));
    double e[kDecayEnergyCount];
    DecayModeText(Celement(50, 60, 0, 0), nullptr, e);
    const double Vp = CoulombBarrier(Celement(1, 0, 0, 0), Celement(49, 60, 0, 0));
    const double V2p = CoulombBarrier(Celement(48, 60, 0, 0), Celement(2, 0, 0, 0));
    const double Va = CoulombBarrier(Celement(48, 58, 0, 0), Celement(2, 2, 0, 0));
    const double expected[kDecayEnergyCount] = {-0.5, -1.5, -0.5 + Vp, -1.5 + V2p, 3,
                                                3 - Va, 18,   -2,       1,          -777};
    for (int i = 0; i < kDecayEnergyCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(e[i], expected[i], 2e-6);   // masses are stored as floats
    }
}

TEST(DecayModeText, LightNucleiGetNoProtonOrAlphaTests)
{
    // Hydrogen: no proton codes even with negative proton energies; helium: no two-proton or alpha code.
    test::MassTableState masses;
    masses.SetEnergetics(1, 6, with(2, 3, -9, -9, 9, -1, -1));
    double e[kDecayEnergyCount];
    EXPECT_EQ(DecayModeText(Celement(1, 6, 0, 0), nullptr, e), 0);
    for (int i : {kEnergySp, kEnergyS2p, kEnergySpBarrier, kEnergyS2pBarrier, kEnergyQAlpha})
        EXPECT_EQ(e[i], -777.0) << i;
    // Sn in the alpha slot when the alpha test does not apply.
    EXPECT_NEAR(e[kEnergyQAlphaBarrier], 2.0, 2e-6);

    test::MassTableState helium;
    helium.SetEnergetics(2, 6, with(2, 3, 5, -9, 9, -1, -1));
    std::string text;
    EXPECT_EQ(DecayModeText(Celement(2, 6, 0, 0), &text, nullptr), 0);
    EXPECT_EQ(text, "stable");
}

TEST(DecayModeText, RealNucleiFromTheAME2016Table)
{
    struct Row { const char* nucleus; int code; const char* text; };
    const Row rows[] = {
        {"12C", 0, "stable"},
        {"40K", 910, "Decays: Beta-, Beta+"},   // beta-minus and electron capture
        {"238U", 8, "Decays: Alpha"},
        {"5He", 1, "1n  unbound"},
        {"151Lu", 5, "1p  unbound"},            // the proton emitter, held by its barrier
        {"212Po", 8, "Decays: Alpha"},
    };
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nucleus);
        std::string text;
        EXPECT_EQ(DecayModeText(Celement(row.nucleus), &text, nullptr), row.code);
        EXPECT_EQ(text, row.text);
    }
}
