#include "nucdata/proton_emission.h"

#include "nucdata/Celement.h"
#include "nucdata/barrier_penetration.h"
#include "nucdata/radioactivity_state.h"
#include "session/Session.h"
#include "support/nuclear_data_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zefo;
using test::Energetics;

namespace {

Energetics protonSide(double Sp, double S2p)
{
    Energetics e;
    e.Sp = Sp;
    e.S2p = S2p;
    return e;
}

struct ProtonState : test::MassTableState {
    ProtonState(int Z, int N, const Energetics& e) : nucleus(Z, N, 0, 0) { SetEnergetics(Z, N, e); }
    double halfLife() { return ProtonEmissionHalfLife(state().options, state().nuclear, nucleus, nullptr); }
    Celement nucleus;
};

} // namespace

TEST(ProtonEmissionHalfLife, TheProtonEmitter151Lu)
{
    // 151Lu emits an h11/2 proton (L = 5, the shell model's orbital of the 71st proton) with 1.24 MeV
    // (AME2016); NUBASE2020 gives 78.4 ms. The single-particle estimate without spectroscopic factor lies
    // within an order of magnitude below it, with either barrier code.
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        masses.state().options.option.ProtonDecay_Code = code;
        std::string text;
        const double T =
            ProtonEmissionHalfLife(masses.state().options, masses.state().nuclear, Celement("151Lu"), &text);
        EXPECT_EQ(text, "1p  unbound");
        EXPECT_GT(T, 78.4e-3 / 10);
        EXPECT_LT(T, 78.4e-3);
        const DecayWidths widths = BarrierDecayWidths(code, 150, 70, 1, 1, 8, 1.17, 1.24);
        EXPECT_NEAR(T / (kHbarLn2_MeVs / widths[5]), 1.0, 0.05) << "the h11/2 width at about 1.24 MeV";
    }
}

TEST(ProtonEmissionHalfLife, ARefusedWidthGivesNoHalfLife)
{
    // A radius of 0 makes both codes refuse the widths: the half-life is unknown, never the width of the
    // call before.
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    const Celement lutetium("151Lu");
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        masses.state().options.option.ProtonDecay_Code = code;
        masses.state().options.option.ProtonDecay_Radius = 1.17;
        ASSERT_GT(ProtonEmissionHalfLife(masses.state().options, masses.state().nuclear, lutetium, nullptr), 0.0);
        masses.state().options.option.ProtonDecay_Radius = 0.0;
        EXPECT_EQ(ProtonEmissionHalfLife(masses.state().options, masses.state().nuclear, lutetium, nullptr), -777);
    }
}

TEST(ProtonEmissionHalfLife, ChannelsOpenOnlyBelowTheBarrier)
{
    struct Row { const char* what; int Z, N; Energetics e; int use; double expected; };
    const Row rows[] = {
        {"bound", 50, 52, protonSide(1.0, 2.0), 0, 1e20},
        {"one proton above the barrier", 50, 52, protonSide(-20.0, 2.0), 0, -777},
        {"two protons above the barrier, even when only 1p is used", 50, 52, protonSide(1.0, -30.0), 1, -777},
        {"helium: no proton tests at all", 2, 4, protonSide(1.0, 2.0), 0, -777},
        {"hydrogen", 1, 4, protonSide(1.0, 2.0), 0, -777},
        {"1p emitter with only the 2p channel used", 50, 52, protonSide(-1.0, 2.0), 2, 1e20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ProtonState s(row.Z, row.N, row.e);
        s.state().options.option.ProtonDecay_Use = row.use;
        EXPECT_EQ(s.halfLife(), row.expected);
    }
}

TEST(ProtonEmissionHalfLife, OrbitalFromTheSettingsOrTheShellModel)
{
    // Z = 50: the 50th proton closes 1g9/2 (l = 4). A 1p emitter with 1.5 MeV.
    ProtonState s(50, 52, protonSide(-1.5, 2.0));
    s.state().options.option.ProtonDecay_L_1p = 0;
    const double shell = s.halfLife();
    s.state().options.option.ProtonDecay_L_1p = 5;   // L = 4
    EXPECT_EQ(s.halfLife(), shell);
    s.state().options.option.ProtonDecay_L_1p = 1;   // L = 0: no centrifugal barrier, faster
    const double sWave = s.halfLife();
    EXPECT_LT(sWave, shell / 10);
    // Orbitals beyond those the width call usually fills get their own, fresh widths.
    double previous = sWave;
    for (int L = 2; L <= 12; ++L) {
        s.state().options.option.ProtonDecay_L_1p = L + 1;
        const double T = s.halfLife();
        EXPECT_GT(T, previous) << L;
        previous = T;
    }
}

TEST(ProtonEmissionHalfLife, TwoProtonChannel)
{
    // Z = 30: both protons from the 2p emitter with 1 MeV between them; the 1p channel is bound.
    ProtonState s(30, 24, protonSide(0.5, -1.0));
    s.state().options.option.ProtonDecay_L_2p = 1;   // L = 0
    const double T = s.halfLife();
    EXPECT_GT(T, 0.0);
    EXPECT_LT(T, 1e20);
    s.state().options.option.ProtonDecay_Use = 1;    // 1p only: nothing open
    EXPECT_EQ(s.halfLife(), 1e20);
}
