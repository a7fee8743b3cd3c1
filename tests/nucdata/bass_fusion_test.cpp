#include "nucdata/bass_fusion.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/distribution.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The 1980 Bass potential as published, evaluated on its own: R_i = 1.16 A^(1/3) - 1.39 A^(-1/3) plus the
// light-nucleus corrections, V(r) = 1.44 Z1 Z2 / r - R1 R2 / (R1 + R2) g(s), g(s) = 1 / (0.03 e^(s/3.3) +
// 0.0061 e^(s/0.65)); its maximum found by golden-section search instead of the program's radial grid.
TEST(BassFusion, BarrierOfThePublishedPotential)
{
    ScopedSession state;
    // Ref: R. Bass, Nuclear Reactions with Heavy Ions (Springer, 1980), and Phys. Rev. Lett. 39 (1977) 265.
    const auto radius = [](int A) {
        const double lightCorrection = A == 12 ? 0.04 : A == 16 ? 0.02 : 0.0;   // the program's, A <= 23
        return 1.16 * std::cbrt(A) - 1.39 / std::cbrt(A) + lightCorrection;
    };
    const auto barrier = [&](int Z1, int A1, int Z2, int A2) {
        const double R1 = radius(A1), R2 = radius(A2);
        const auto V = [&](double r) {
            const double s = r - R1 - R2;
            const double g = 1.0 / (0.03 * std::exp(s / 3.3) + 0.0061 * std::exp(s / 0.65));
            return 1.44 * Z1 * Z2 / r - R1 * R2 / (R1 + R2) * g;
        };
        double lo = R1 + R2 + 0.1, hi = 25.0;
        const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
        while (hi - lo > 1e-6) {
            const double x1 = hi - golden * (hi - lo), x2 = lo + golden * (hi - lo);
            if (V(x1) < V(x2))
                lo = x1;
            else
                hi = x2;
        }
        return std::pair{V(lo), lo};
    };
    struct Row { const char* name; int Z1, A1, Z2, A2; };
    const Row rows[] = {{"16O + 208Pb", 8, 16, 82, 208}, {"48Ca + 208Pb", 20, 48, 82, 208},
                        {"48Ca + 238U", 20, 48, 92, 238}, {"12C + 12C", 6, 12, 6, 12}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [VB, RB] = barrier(row.Z1, row.A1, row.Z2, row.A2);
        const BassResult r = bass(nucleus(row.Z1, row.A1), nucleus(row.Z2, row.A2), 1000.0);
        // 2 %: the radial grid of 0.05 fm and the exponent 0.3333 in place of 1/3 move it by less than 0.3 %.
        EXPECT_NEAR(r.VB, VB, 0.02 * VB);
        EXPECT_NEAR(r.RB, RB, 0.05);
    }
    // This grid's values, which guard its constants: 76.9 and 176.4 MeV.
    EXPECT_NEAR(bass(nucleus(8, 16), nucleus(82, 208), 1000.0).VB, 76.9, 0.1);
    EXPECT_NEAR(bass(nucleus(20, 48), nucleus(82, 208), 1000.0).VB, 176.4, 0.1);
}

// Wong's closed form at the barrier of the grid, from 5 % below to 10 % above it: sigma = RB^2 hbar omega
// / (2 E) ln(1 + exp(2 pi (E - VB) / hbar omega)), 10 mb per fm^2. The program takes the smallest value
// over the radii, which lies at or near RB.
TEST(BassFusion, WongShapeFollowsWongsFormula)
{
    ScopedSession state;
    // Ref: Phys. Rev. Lett. 31 (1973) 766, eq. (6).
    const auto wong = [](double E, double VB, double RB, double hw) {
        return 10.0 * RB * RB * hw / (2.0 * E) * std::log1p(std::exp(2.0 * std::numbers::pi * (E - VB) / hw));
    };
    for (const System& s : kSystems) {
        SCOPED_TRACE(s.name);
        const Celement a = nucleus(s.Z1, s.A1), b = nucleus(s.Z2, s.A2);
        const BassResult barrier = bass(a, b, 1000.0);
        for (double ratio : {0.95, 0.98, 1.0, 1.02, 1.1}) {
            SCOPED_TRACE(ratio);
            const double E = ratio * barrier.VB;
            const double expected = wong(E, barrier.VB, barrier.RB, 3.0);
            const double got = bass(a, b, E, 0.0, 1).sigma[2];
            // The minimum over the grid is never above the value at RB; 5 %: the radius of the minimum
            // moves inward as the energy rises (7 % in sigma at 1.3 VB, where a fixed RB no longer fits).
            EXPECT_LE(got, expected * (1.0 + 1e-12));
            EXPECT_NEAR(got, expected, 0.05 * expected);
        }
    }
}

TEST(BassFusion, PlotFlagFillsTheCurves)
{
    ScopedSession state;
    const Celement o = nucleus(8, 16), pb = nucleus(82, 208);
    NuclearData& data = state.state().nuclear;
    double VB = 0, Rcrit = 0, RB = 0, sigma[3] = {};
    BassFusion(o, pb, 80.0, &VB, &Rcrit, &RB, sigma, 0.0, 0, 0);
    EXPECT_EQ(data.bassPlotCurves, nullptr);   // no flag, no curves

    BassFusion(o, pb, 80.0, &VB, &Rcrit, &RB, sigma, 0.0, 0, 1);
    ASSERT_NE(data.bassPlotCurves, nullptr);
    const distribution& cs = *data.bassPlotCurves->crossSection;
    const distribution& V = *data.bassPlotCurves->potential;
    EXPECT_STREQ(cs.GetTitle(), "BassCS");
    EXPECT_STREQ(cs.GetDimensionText(), "mb");
    EXPECT_STREQ(V.GetTitle(), "BassV");
    EXPECT_STREQ(V.GetDimensionText(), "MeV");
    // One point per grid radius from the first one, r_i = i 0.0500001 fm, to 29.95 fm.
    const int i0 = static_cast<int>((BassHalfDensityRadius(16) + BassHalfDensityRadius(208)) * 20.0);
    for (const distribution* curve : {&cs, &V}) {
        EXPECT_EQ(curve->GetNumberOfBins(), 599 - i0);
        EXPECT_NEAR(curve->GetXMin(), i0 * 0.0500001, 1e-9);
        EXPECT_NEAR(curve->GetXMax(), 29.9500599, 1e-9);
    }
    // The potential peaks at the barrier; the surfaces overlap at the first point, which stays 0.
    const double* v = V.GetValues();
    const int top = static_cast<int>(std::max_element(v, v + V.GetNumberOfBins() + 1) - v);
    EXPECT_NEAR(V.GetX(top), RB, 1e-6);
    EXPECT_DOUBLE_EQ(v[top], VB);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_NEAR(V.LastValue(), 1.44 * 8 * 82 / 29.9500599, 0.01);   // Coulomb alone far out
    // The classical cross section, negative values as 0: its smallest positive value is sigma[1] at Rcrit.
    for (int i = 0; i <= cs.GetNumberOfBins(); ++i)
        EXPECT_GE(cs.GetBin(i), 0.0);
    const int rcrit = static_cast<int>(std::lround((Rcrit - cs.GetXMin()) / cs.GetStep()));
    EXPECT_NEAR(cs.GetBin(rcrit), sigma[1], 1e-9);

    // The next call with the flag replaces the curves (Wong shape now); no energy leaves them as they are.
    const distribution* before = data.bassPlotCurves->crossSection.get();
    BassFusion(o, pb, 70.0, &VB, &Rcrit, &RB, sigma, 0.0, 1, 1);
    EXPECT_GT(data.bassPlotCurves->crossSection->GetBin(rcrit), 0.0);   // tunnelling below the barrier
    const distribution* replaced = data.bassPlotCurves->crossSection.get();
    EXPECT_NE(replaced, before);
    BassFusion(o, pb, 0.0, &VB, &Rcrit, &RB, sigma, 0.0, 1, 1);
    EXPECT_EQ(data.bassPlotCurves->crossSection.get(), replaced);
}

TEST(BassFusion, ExplicitFormTakesShapeAndCurvature)
{
    const Celement o = nucleus(8, 16), pb = nucleus(82, 208);
    EXPECT_FALSE(ComputeBassFusion(o, pb, 0.0, 0.0, 1, 3.0));
    const auto at3 = ComputeBassFusion(o, pb, 75.0, 0.0, 1, 3.0);
    const auto at0 = ComputeBassFusion(o, pb, 75.0, 0.0, 1, 0.0);   // not above 0: 3 MeV
    ASSERT_TRUE(at3 && at0);
    EXPECT_EQ(at0->sigma[2], at3->sigma[2]);
    EXPECT_EQ(at3->sigma[0], at3->sigma[2]);
    const auto classical = ComputeBassFusion(o, pb, 75.0, 0.0, 0, 3.0);
    EXPECT_EQ(classical->sigma[0], classical->sigma[1]);
    EXPECT_EQ(classical->sigma[1], 0.0);   // below the barrier
}
