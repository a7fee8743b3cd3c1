// The RF separator's value table and phase-shift profile: the three energies and times, the arrival phase
// folded into a turn, the dispersion fit (an ion at rest left out), the neighbours of the right plot, a
// missing neighbour, the slit band and the phase shift given back exactly.
#include "dialogs/optics/rf_phase_profile.h"
#include "dialogs/optics/rf_separator_table.h"

#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "session/Session.h"

#include "rf_separator_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zefo;
using namespace zefo::test;

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

TEST(RfSeparatorTable, EnergiesAndTimesAroundTheMeanNeverBelowZero)
{
    struct Row {
        const char* what;
        RfBeamAtBlock beam;
        std::array<double, 3> E, T;
    };
    const Row rows[] = {
        {"spreads inside", {100.0, 2.0, 300.0, 1.5}, {98.0, 100.0, 102.0}, {301.5, 300.0, 298.5}},
        {"energy spread beyond the mean", {1.0, 3.0, 300.0, 1.0}, {0.0, 1.0, 4.0}, {301.0, 300.0, 299.0}},
        {"time spread beyond the time", {100.0, 1.0, 0.5, 2.0}, {99.0, 100.0, 101.0}, {2.5, 0.5, 0.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RfSeparatorTable t = RfSeparatorEnergies(row.beam);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(t.E[k], row.E[k]) << k;
            EXPECT_DOUBLE_EQ(t.T[k], row.T[k]) << k;
        }
    }
}

TEST(RfSeparatorTable, ArrivalPhaseIsFoldedIntoOneTurn)
{
    const double omega = kTwoPi * 20e6;   // 20 MHz: 50 ns a turn
    struct Row {
        double T_ns, shift_deg, expected_deg;
    };
    const Row rows[] = {
        {112.5, 0.0, 90.0},    // 2.25 turns
        {100.0, 30.0, 330.0},  // whole turns less the shift: negative, brought into the turn
        {0.0, 400.0, 320.0},   // more than a turn of shift
        {0.0, -90.0, 90.0},    // a negative shift
        {0.0, 360.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "T " << row.T_ns << " shift " << row.shift_deg);
        const double phase = RfArrivalPhase_deg(row.T_ns, omega, row.shift_deg);
        EXPECT_NEAR(phase, row.expected_deg, 1e-6);
        EXPECT_GE(phase, 0.0);
        EXPECT_LT(phase, 360.0);
    }
}

TEST(RfSeparatorTable, DispersionFitsOnlyIonsThatMove)
{
    // Positions on the line x = 1 mm + 0.5 mm per 1000 MeV/c through the moving points; the ion at rest
    // sits at 0, off that line.
    RfSeparatorTable t;
    t.E = {0.0, 50.0, 60.0};
    t.momentum_MeVc = {0.0, 12000.0, 13000.0};
    t.position_mm = {0.0, 7.0, 7.5};
    const double expected = 0.0005 * 12000.0 * 0.01;
    ASSERT_TRUE(RfSeparatorDispersion(t).has_value());
    EXPECT_NEAR(*RfSeparatorDispersion(t), expected, 1e-12);
    // All three moving: the straight line through them.
    t.E[0] = 40.0, t.momentum_MeVc[0] = 11000.0, t.position_mm[0] = 6.5;
    EXPECT_NEAR(*RfSeparatorDispersion(t), expected, 1e-12);
    // One moving ion says nothing.
    t.E = {0.0, 0.0, 60.0};
    EXPECT_FALSE(RfSeparatorDispersion(t).has_value());
}

TEST(RfSeparatorTable, PositionsOfTheSettingFragmentFollowTheBlock)
{
    SeparatorFixture line;
    BLOCK_Kicker& K = AddRfSeparator(line);
    Session& s = line.state();
    Creglage& fragment = *s.lineSetup.settingFragment;
    RfSeparatorTable t = RfSeparatorEnergies(RfBeamAtSeparator(K, fragment));
    // 42Si behind the target and stripper of the 140 MeV/u 48Ca beam, some 14 m downstream.
    EXPECT_GT(t.E[1], 80.0);
    EXPECT_LT(t.E[1], 140.0);
    EXPECT_GT(t.T[1], 0.0);
    FillRfSeparatorTable(t, K, fragment, s.options, s.nuclear);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_GE(t.phase_deg[k], 0.0);
        EXPECT_LT(t.phase_deg[k], 360.0);
        EXPECT_NEAR(t.momentum_MeVc[k], MomentumFromEnergyPerNucleon(s.options, s.nuclear, fragment, t.E[k], 0.0),
                    1e-9);
    }
    // The kick reaches a few mm at most for 100 kV over 0.7 m; the faster ion is the later in phase.
    EXPECT_LT(std::fabs(t.position_mm[1]), 50.0);
    ASSERT_TRUE(t.dispersion_mm_per_percent.has_value());
}

TEST(RfPhaseProfile, NeighboursOfTheFragment)
{
    struct Row {
        int Z, N;
        std::array<RfProfileNucleus, 3> expected;
    };
    const Row rows[] = {
        {14, 28, {{{14, 27}, {14, 28}, {14, 29}}}},
        {2, 0, {{{3, 2}, {2, 0}, {2, 1}}}},   // no lighter isotope: (Z + 1, N + 2)
    };
    for (const Row& row : rows) {
        const auto n = RfProfileNuclei(row.Z, row.N);
        for (std::size_t m = 0; m < 3; ++m) {
            EXPECT_EQ(n[m].Z, row.expected[m].Z) << m;
            EXPECT_EQ(n[m].N, row.expected[m].N) << m;
        }
    }
}

TEST(RfPhaseProfile, CurvesOverATurnMissingNeighbourSlitBandAndThePhaseGivenBack)
{
    SeparatorFixture line;
    BLOCK_Kicker& K = AddRfSeparator(line);
    Creglage& fragment = *line.state().lineSetup.settingFragment;
    const double phase = 37.123456789;
    K.Rf().SetPhaseShift(phase);
    RfSeparatorTable t = RfSeparatorEnergies({1.0, 2.0, 300.0, 1.0});   // E1 clamped to 0
    t.E[1] = 100.0, t.E[2] = 101.0;
    RfProfileServices services;
    // 43Si does not exist here; each nucleus reaches the block at 100 MeV/u, 300 ns.
    services.status = [](int Z, int N) { return Z == 14 && N == 29 ? 0 : 1; };
    std::vector<std::string> asked;
    services.beamAtBlock = [&](Creglage& n) {
        asked.push_back(n.Name(10));
        return RfBeamAtBlock{100.0, 1.0, 300.0, 1.0};
    };
    int lastPercent = -1;
    services.progress = [&](int p) { lastPercent = p; };

    for (bool slitUsed : {false, true}) {
        SCOPED_TRACE(slitUsed ? "with slits" : "without slits");
        K.Plane(1).Slit().SetUsed(slitUsed);
        K.Plane(1).Slit().SetEdges(-30.0, 10.0, 0, 0);
        asked.clear();
        const RfPhaseProfile p = ComputeRfPhaseProfile(K, fragment, t, services);
        EXPECT_EQ(K.Rf().GetPhaseShift(), phase);
        EXPECT_EQ(p.phaseShift_deg, phase);
        EXPECT_EQ(lastPercent, 100);
        // The ion at rest stays on the axis the whole turn; the others move and close the turn.
        for (double x : p.left[0].position_mm)
            EXPECT_EQ(x, 0.0);
        for (std::size_t c = 1; c < 5; ++c)
            EXPECT_NEAR(p.left[c].position_mm.front(), p.left[c].position_mm.back(), 1e-9) << c;
        const auto [lo, hi] = std::minmax_element(p.left[1].position_mm.begin(), p.left[1].position_mm.end());
        EXPECT_GT(*hi - *lo, 0.1);
        EXPECT_TRUE(p.right[0].present);
        EXPECT_TRUE(p.right[1].present);
        EXPECT_FALSE(p.right[2].present);   // one line calculation per existing nucleus
        EXPECT_EQ(asked.size(), 2u);
        // The angles shift the mean-energy curve the same way at every phase.
        const double up = p.left[3].position_mm[5] - p.left[1].position_mm[5];
        EXPECT_GT(up, 0.0);
        EXPECT_NEAR(p.left[3].position_mm[20] - p.left[1].position_mm[20], up, 1e-9);
        EXPECT_NEAR(p.left[4].position_mm[20] - p.left[1].position_mm[20], -up, 1e-9);
        EXPECT_EQ(p.slitUsed, slitUsed);
        if (slitUsed) {
            EXPECT_DOUBLE_EQ(p.slitCentre_mm, -10.0);
            EXPECT_DOUBLE_EQ(p.slitHalfWidth_mm, 20.0);
            EXPECT_LE(p.leftMin, -30.0);
            EXPECT_GE(p.rightMax, 10.0);
        } else {
            EXPECT_DOUBLE_EQ(p.slitCentre_mm, 0.0);
            EXPECT_DOUBLE_EQ(p.slitHalfWidth_mm, 0.001);
            EXPECT_GT(p.leftMin, -30.0);
        }
    }
}
