#include "nucdata/bass_fusion.h"

#include "nucdata/Celement.h"
#include "nucdata/coulomb_barriers.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zefo;

namespace {
struct BassResult { double VB = -1, Rcrit = -1, RB = -1, sigma[3] = {-1, -1, -1}; };

BassResult bass(const Celement& a, const Celement& b, double E, double Q = 0.0, int shape = -1)
{
    BassResult r;
    BassFusion(a, b, E, &r.VB, &r.Rcrit, &r.RB, r.sigma, Q, shape, 0);
    return r;
}

struct System { const char* name; int Z1, A1, Z2, A2; };
constexpr System kSystems[] = {
    {"16O + 208Pb", 8, 16, 82, 208}, {"48Ca + 208Pb", 20, 48, 82, 208}, {"58Ni + 58Ni", 28, 58, 28, 58},
    {"16O + 144Sm", 8, 16, 62, 144}, {"40Ca + 40Ca", 20, 40, 20, 40},
};

Celement nucleus(int Z, int A) { return Celement(Z, A - Z, 0, 1); }
} // namespace

TEST(BassFusion, BarrierNearTheCoulombBarrierOfTouchingNuclei)
{
    ScopedSession state;
    for (const System& s : kSystems) {
        SCOPED_TRACE(s.name);
        const Celement a = nucleus(s.Z1, s.A1), b = nucleus(s.Z2, s.A2);
        const BassResult r = bass(a, b, 1000.0);
        // Two independent barrier models agree within about 8 %.
        EXPECT_NEAR(r.VB, CoulombBarrier(a, b), 0.08 * r.VB);
        // The barrier lies outside the touching half-density surfaces.
        EXPECT_GT(r.RB, BassHalfDensityRadius(s.A1) + BassHalfDensityRadius(s.A2));
        EXPECT_LT(r.RB, 1.5 * (BassHalfDensityRadius(s.A1) + BassHalfDensityRadius(s.A2)));
        // The barrier is symmetric in the two partners.
        EXPECT_DOUBLE_EQ(bass(b, a, 1000.0).VB, r.VB);
    }
    // 16O + 208Pb on this grid: 76.9 MeV at 11.45 fm (guards the constants of the potential).
    const BassResult oPb = bass(nucleus(8, 16), nucleus(82, 208), 1000.0);
    EXPECT_NEAR(oPb.VB, 76.9, 0.1);
    EXPECT_NEAR(oPb.RB, 11.45, 0.05);
}

TEST(BassFusion, CrossSectionsAroundTheBarrier)
{
    ScopedSession state;
    for (const System& s : kSystems) {
        SCOPED_TRACE(s.name);
        const Celement a = nucleus(s.Z1, s.A1), b = nucleus(s.Z2, s.A2);
        const BassResult barrier = bass(a, b, 1000.0);
        const double VB = barrier.VB, RB = barrier.RB;

        // Above the barrier: close to the sharp cut-off pi RB^2 (1 - VB/E) (10 mb per fm^2); the minimum over
        // the radii inside RB can only be lower.
        const BassResult above = bass(a, b, 1.1 * VB, 0.0, 0);
        const double geometric = 10.0 * std::numbers::pi * RB * RB * (1.0 - VB / (1.1 * VB));
        EXPECT_LE(above.sigma[1], geometric);
        EXPECT_NEAR(above.sigma[1], geometric, 0.05 * geometric);
        EXPECT_EQ(above.sigma[0], above.sigma[1]);   // shape 0 reports the classical value
        EXPECT_GT(above.Rcrit, 0.0);
        EXPECT_LE(above.Rcrit, RB);
        // Far above the barrier Wong's formula becomes the classical one.
        const BassResult far = bass(a, b, 1.5 * VB, 0.0, 1);
        EXPECT_NEAR(far.sigma[2], far.sigma[1], 1e-6 * far.sigma[1]);
        EXPECT_EQ(far.sigma[0], far.sigma[2]);

        // Just below the barrier only tunnelling fuses: classical 0, Wong positive and small.
        const BassResult below = bass(a, b, 0.98 * VB, 0.0, 1);
        EXPECT_EQ(below.sigma[1], 0.0);
        EXPECT_GT(below.sigma[2], 0.0);
        EXPECT_LT(below.sigma[2], geometric);
        // At the barrier Wong gives 10 RB^2 hbar omega / (2 E) ln 2 (hbar omega = 3 MeV), or less.
        const BassResult at = bass(a, b, VB, 0.0, 1);
        const double wongAtBarrier = 10.0 * RB * RB * 3.0 / (2.0 * VB) * std::log(2.0);
        EXPECT_LE(at.sigma[2], wongAtBarrier * (1 + 1e-12));
        EXPECT_NEAR(at.sigma[2], wongAtBarrier, 0.1 * wongAtBarrier);
    }
}

TEST(BassFusion, NoEnergyNoExcitationAndSettings)
{
    ScopedSession state;
    const Celement o = nucleus(8, 16), pb = nucleus(82, 208);
    // No energy: nothing is written.
    const BassResult none = bass(o, pb, 0.0);
    EXPECT_EQ(none.VB, -1.0);
    EXPECT_EQ(none.Rcrit, -1.0);
    EXPECT_EQ(none.sigma[0], -1.0);
    EXPECT_EQ(bass(o, pb, -5.0).RB, -1.0);

    // No excitation energy left for the compound nucleus: no fusion, but the barrier is still given.
    const BassResult cold = bass(o, pb, 100.0, -100.0);
    EXPECT_NEAR(cold.VB, 76.9, 0.1);
    EXPECT_EQ(cold.sigma[0], 0.0);
    EXPECT_EQ(cold.sigma[1], 0.0);
    EXPECT_EQ(cold.sigma[2], 0.0);
    EXPECT_GT(bass(o, pb, 100.0, -99.0).sigma[1], 0.0);

    // Shape -1 follows the option; hbar omega not above 0 counts as 3 MeV.
    state.state().options.option.Fusion_BarrierShape = 0;
    const BassResult option0 = bass(o, pb, 75.0);
    EXPECT_EQ(option0.sigma[0], option0.sigma[1]);
    state.state().options.option.Fusion_H_omega = 0.0;
    EXPECT_EQ(bass(o, pb, 75.0, 0.0, 1).sigma[2], option0.sigma[2]);
    state.state().options.option.Fusion_H_omega = 5.0;   // a wider barrier lets more through below it
    EXPECT_GT(bass(o, pb, 75.0, 0.0, 1).sigma[2], option0.sigma[2]);
}

TEST(BassFusion, LightNucleusRadiusCorrection)
{
    const auto plain = [](int A) {
        const double R = 1.16 * std::pow(A, 0.3333);
        return R - 1.6124 / R;
    };
    EXPECT_NEAR(BassHalfDensityRadius(1) - plain(1), 0.76, 1e-12);   // hydrogen: the largest correction
    EXPECT_NEAR(BassHalfDensityRadius(23) - plain(23), 0.01, 1e-12);
    EXPECT_EQ(BassHalfDensityRadius(24), plain(24));
}

TEST(CoulombBarrier, TouchingSpheres)
{
    // 1.438 Z1 Z2 / (1.36 (A1^(1/3) + A2^(1/3)) + 0.5) MeV.
    struct Row { int Z1, A1, Z2, A2; double barrier_MeV; } rows[] = {
        {2, 4, 82, 208, 22.0057}, {1, 1, 82, 208, 11.8891}, {8, 16, 82, 208, 78.7092}, {92, 238, 92, 238, 701.259},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.barrier_MeV);
        const Celement a = nucleus(row.Z1, row.A1), b = nucleus(row.Z2, row.A2);
        EXPECT_NEAR(CoulombBarrier(a, b), row.barrier_MeV, 1e-5 * row.barrier_MeV);
        EXPECT_DOUBLE_EQ(CoulombBarrier(b, a), CoulombBarrier(a, b));
    }
    EXPECT_EQ(CoulombBarrier(Celement(), nucleus(82, 208)), 0.0);   // the photon feels none
}
