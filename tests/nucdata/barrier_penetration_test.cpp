#include "nucdata/barrier_penetration.h"

#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/radioactivity_state.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace zefo;

namespace {

// Coulomb functions F, F', G, G' computed with mpmath 1.3 (coulombf, coulombg, 30 digits).
struct CoulombRow { double eta, rho; int L; double F, Fp, G, Gp; };
const CoulombRow kCoulomb[] = {
    {0, 3, 0, 0.14112000806, -0.9899924966, -0.9899924966, -0.14112000806},
    {0, 3, 3, 0.456154986092, 0.439757505136, 1.52406916713, -0.722954161336},
    {1, 5, 0, 0.684937412006, -0.723642386256, -0.898414359092, -0.510804758519},
    {1, 5, 4, 0.526623050054, 0.379097172664, 1.70861696957, -0.668918949964},
    {2, 1, 2, 0.00247505867099, 0.00863050424648, 66.4964093329, -172.158527744},
    {3.5, 0.8, 1, 0.000202340127572, 0.000768050147759, 736.503507141, -2146.52613759},
    {9.87, 1.79, 0, 1.12630023034e-9, 3.75014590773e-9, 139810010.051, -422349254.783},
    {9.87, 1.79, 5, 1.13749769046e-11, 5.26419022541e-11, 9960198248.81, -41817774343.1},
    {20, 5, 3, 7.36990990233e-17, 2.06080585713e-16, 2.47938901663e+15, -6.63571286114e+15},
    {1, 25, 2, 0.190009576932, 0.959652684727, 1.00592885691, -0.182399605214},
    {0.5, 30, 8, -0.949028528757, 0.379844027131, 0.401524374647, 0.893000936076},
    {6, 2, 8, 5.52268334617e-10, 2.77847478179e-9, 188511677.888, -862307373.183},
};

void expectRelative(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual / expected, 1.0, tolerance) << what << ": " << actual << " against " << expected;
}

// The width table filled with a marker, to see which entries a call writes.
std::array<double, kDecayWidthCount>& markedWidths()
{
    auto& table = Radioactivity(Global().nuclear).DecayWidthTable;
    table.fill(-1.0);
    return table;
}

} // namespace

TEST(CoulombFunctionsSteed, AgreeWithHighPrecisionValues)
{
    for (const CoulombRow& row : kCoulomb) {
        SCOPED_TRACE(testing::Message() << "eta " << row.eta << ", rho " << row.rho << ", L " << row.L);
        std::array<double, 9> F{}, G{}, Fp{}, Gp{};
        const int failure =
            CoulombFunctionsSteed(row.rho, row.eta, 0, 8, F.data(), G.data(), Fp.data(), Gp.data(), 1, 0);
        ASSERT_EQ(failure, 0);
        // The continued fractions hold 1e-5 even inside the turning point; G deep inside the barrier
        // (G0 > 1e5) is carried inward from outside the turning point, not left at the JWKB estimate.
        const double tolerance = 1e-5;
        expectRelative(F[row.L], row.F, tolerance, "F");
        expectRelative(Fp[row.L], row.Fp, tolerance, "F'");
        expectRelative(G[row.L], row.G, tolerance, "G");
        expectRelative(Gp[row.L], row.Gp, tolerance, "G'");
        for (int L = 0; L <= 8; ++L)
            EXPECT_NEAR(Fp[L] * G[L] - F[L] * Gp[L], 1.0, 1e-8) << "Wronskian at L " << L;
    }
}

TEST(CoulombFunctionsSteed, ModesRangesAndRefusals)
{
    std::array<double, 4> F{}, G{}, Fp{}, Gp{};
    // A range starting above 0 writes only its own entries; mode 3 leaves G alone.
    G.fill(7.0);
    ASSERT_EQ(CoulombFunctionsSteed(5.0, 1.0, 2, 3, F.data(), G.data(), Fp.data(), Gp.data(), 3, 0), 0);
    EXPECT_EQ(F[0], 0.0);
    EXPECT_NEAR(F[2] / 1.18637050061, 1.0, 1e-8);   // F_2(1, 5), mpmath
    EXPECT_EQ(G[2], 7.0);
    EXPECT_EQ(CoulombFunctionsSteed(1e-9, 1.0, 0, 3, F.data(), G.data(), Fp.data(), Gp.data(), 1, 0), -1);
    EXPECT_EQ(CoulombFunctionsSteed(1.0, 1.0, 3, 2, F.data(), G.data(), Fp.data(), Gp.data(), 1, 0), -2);
    EXPECT_EQ(CoulombFunctionsSteed(1.0, 1.0, 0, 3, F.data(), G.data(), Fp.data(), Gp.data(), 1, 1), -3);
}

TEST(CoulombFunctionsSeries, AgreeWithHighPrecisionValues)
{
    for (const CoulombRow& row : kCoulomb) {
        SCOPED_TRACE(testing::Message() << "eta " << row.eta << ", rho " << row.rho << ", L " << row.L);
        std::array<double, kSeriesWorkSize> work{};
        ASSERT_TRUE(CoulombFunctionsSeries(row.eta, row.rho, 8, work.data(), 1));
        // The integrals for G at 0 < eta <= 4 (Weddle rule, 102 intervals) hold a few 1e-5.
        const double tolerance = 2e-4;
        expectRelative(work[1 + row.L], row.F, tolerance, "F");
        expectRelative(work[26 + row.L], row.Fp, tolerance, "F'");
        expectRelative(work[51 + row.L], row.G, tolerance, "G");
        expectRelative(work[76 + row.L], row.Gp, tolerance, "G'");

        ASSERT_TRUE(CoulombFunctionsSeries(row.eta, row.rho, 8, work.data(), 2));
        const double sum = row.F * row.F + row.G * row.G;
        expectRelative(work[1 + row.L], row.rho / sum, 4e-4, "penetrability");
        // The shift factor cancels where the functions oscillate: absolute tolerance.
        EXPECT_NEAR(work[26 + row.L], row.rho * (row.F * row.Fp + row.G * row.Gp) / sum, 3e-3) << "shift";
        double phase = std::atan(row.F / row.G) * 180.0 / M_PI;
        if (phase < 0.0)
            phase += 180.0;
        EXPECT_NEAR(work[51 + row.L], phase, 1e-2) << "phase";
    }
}

TEST(CoulombFunctionsSeries, RefusesOnlyBadArgumentsAndReachesLargeRho)
{
    std::array<double, kSeriesWorkSize> work{};
    work.fill(3.0);
    EXPECT_FALSE(CoulombFunctionsSeries(1.0, 5.0, 25, work.data(), 1));
    EXPECT_FALSE(CoulombFunctionsSeries(1.0, 0.0, 2, work.data(), 1));
    EXPECT_FALSE(CoulombFunctionsSeries(1.0, -2.0, 2, work.data(), 1));
    for (double w : work)
        EXPECT_EQ(w, 3.0);
    // A channel radius far out (a cluster at a large r0) puts rho beyond the 88 that a 101-slot downward
    // recursion could hold; the recursion keeps only the orders asked for, so these compute, and the
    // Wronskian F'G - FG' = 1 holds at every order.
    for (const double rho : {88.5, 95.0, 140.0}) {
        for (const double eta : {0.5, 40.0}) {
            SCOPED_TRACE(testing::Message() << "rho " << rho << ", eta " << eta);
            ASSERT_TRUE(CoulombFunctionsSeries(eta, rho, 8, work.data(), 1));
            for (int L = 0; L <= 8; ++L) {
                const double wronskian = work[26 + L] * work[51 + L] - work[1 + L] * work[76 + L];
                EXPECT_NEAR(wronskian, 1.0, 1e-3) << L;
            }
        }
    }
}

// Penetrabilities rho / (F^2 + G^2) against mpmath 1.3 (coulombf, coulombg), and the Riccati-Bessel case
// eta = 0, L = 1 in closed form: F^2 + G^2 = 1 + 1 / rho^2.
TEST(CoulombFunctions, PenetrabilitiesOfBothMethods)
{
    struct Row { double eta, rho; int L; double penetrability; };
    const Row rows[] = {
        {9.0005, 1.3294, 2, 3.340544e-17},
        {2.0, 3.0, 0, 0.6940104},
        {0.0, 2.0, 1, 1.6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "eta " << row.eta << ", rho " << row.rho << ", L " << row.L);
        std::array<double, 9> F{}, G{}, Fp{}, Gp{};
        ASSERT_EQ(CoulombFunctionsSteed(row.rho, row.eta, 0, 8, F.data(), G.data(), Fp.data(), Gp.data(), 1, 0),
                  0);
        const double steed = row.rho / (F[row.L] * F[row.L] + G[row.L] * G[row.L]);
        EXPECT_NEAR(steed / row.penetrability, 1.0, 1e-7) << "Steed";
        std::array<double, kSeriesWorkSize> work{};
        ASSERT_TRUE(CoulombFunctionsSeries(row.eta, row.rho, 8, work.data(), 2));
        EXPECT_NEAR(work[1 + row.L] / row.penetrability, 1.0, 2e-5) << "series";
    }
}

TEST(DecayWidths, ARefusedCallHasNoWidths)
{
    struct Row { const char* what; int code; double r0, Q; int expectedCode; };
    const Row rows[] = {
        {"tunnel code, radius 0", 0, 0.0, 1.0, -1},
        {"proton code, radius 0", 1, 0.0, 1.0, -2},
        {"proton code, no energy", 1, 1.17, 0.0, -2},
        {"tunnel code, no energy for a cluster", 0, 1.17, -3.0, -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const DecayWidths w = BarrierDecayWidths(row.code, 150, 70, 12, 6, 8, row.r0, row.Q);
        EXPECT_FALSE(w.valid);
        EXPECT_EQ(w.code, row.expectedCode);
        for (int L = 0; L <= 8; ++L)
            EXPECT_EQ(w[L], 0.0) << L;
    }
    // A good call knows its range: nothing above Lmax.
    const DecayWidths good = BarrierDecayWidths(1, 150, 70, 1, 1, 3, 1.17, 1.24);
    ASSERT_TRUE(good.valid);
    EXPECT_EQ(good.code, 1);
    EXPECT_EQ(good.Lmax, 3);
    EXPECT_GT(good[3], 0.0);
    EXPECT_EQ(good[4], 0.0);
    EXPECT_EQ(BarrierDecayWidths(0, 150, 70, 1, 1, 3, 1.17, 1.24).code, 0);
}

TEST(BarrierWidths, EnergiesBelowTheFloorsAreRaised)
{
    ScopedSession state;
    auto& widths = Radioactivity(Global().nuclear).DecayWidthTable;
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        const auto run = [&](double Ap, double Zp, double Q) {
            markedWidths();
            if (code == 0)
                TunnelCodeWidths(40.0, 20.0, Ap, Zp, 8, 1.17, Q);
            else
                ProtonCodeWidths(40.0, 20.0, Ap, Zp, 8, 1.17, Q);
            return widths;
        };
        EXPECT_EQ(run(1, 1, 0.05), run(1, 1, 0.1));
        EXPECT_NE(run(1, 1, 0.1), run(1, 1, 0.12));
        EXPECT_EQ(run(2, 2, 0.15), run(2, 2, 0.2));
        EXPECT_GT(run(1, 1, 0.1)[0], 0.0);
    }
}

TEST(BarrierWidths, FailuresLeaveTheTableAndLmaxBoundsTheWrites)
{
    ScopedSession state;
    const auto unchanged = [](const std::array<double, kDecayWidthCount>& table) {
        for (double w : table)
            if (w != -1.0)
                return false;
        return true;
    };
    auto& widths = markedWidths();
    EXPECT_EQ(ProtonCodeWidths(150, 70, 1, 1, 8, 1.17, 0.0), -2);
    EXPECT_EQ(ProtonCodeWidths(150, 70, 1, 1, 8, 1.17, -1.0), -2);
    EXPECT_EQ(ProtonCodeWidths(150, 70, 1, 1, 8, 0.0, 1.0), -2);
    EXPECT_EQ(ProtonCodeWidths(150, 0, 1, 1, 8, 1.17, 1.0), -1);
    EXPECT_EQ(ProtonCodeWidths(0, 70, 1, 1, 8, 1.17, 1.0), -3);
    EXPECT_EQ(TunnelCodeWidths(150, 70, 1, 1, 8, 0.0, 1.0), -1);
    EXPECT_EQ(TunnelCodeWidths(150, 70, 0, 1, 8, 1.17, 1.0), -3);
    EXPECT_EQ(TunnelCodeWidths(200, 82, 12, 6, 8, 1.17, -3.0), -2);   // a cluster without energy
    EXPECT_TRUE(unchanged(widths));

    // Lmax 0 (the cluster calculation) writes Gamma_0 only.
    EXPECT_EQ(ProtonCodeWidths(200, 82, 12, 6, 0, 1.0, 30.0), 1);
    EXPECT_GT(widths[0], 0.0);
    for (int L = 1; L < kDecayWidthCount; ++L)
        EXPECT_EQ(widths[L], -1.0) << L;
    markedWidths();
    EXPECT_EQ(TunnelCodeWidths(200, 82, 12, 6, 0, 1.0, 30.0), 0);
    EXPECT_GT(widths[0], 0.0);
    EXPECT_EQ(widths[1], -1.0);
}

TEST(BarrierWidths, PenetrabilityStaysWithinItsLimits)
{
    ScopedSession state;
    auto& widths = Radioactivity(Global().nuclear).DecayWidthTable;
    // Far above the barrier the tunnel code's penetrability is capped at 1: at most twice the Wigner width.
    const double mu = 12.0 / 13.0;
    const double R = 1.2 * (1.0 + std::cbrt(12.0));
    const double wigner = 58213.5 / (mu * 938.0 * R * R);
    ASSERT_EQ(TunnelCodeWidths(12, 6, 1, 1, 8, 1.2, 60.0), 0);
    for (int L = 0; L <= 8; ++L) {
        EXPECT_LE(widths[L], 2.0 * wigner * (1 + 1e-12)) << L;
        EXPECT_GT(widths[L], 0.0) << L;
    }
    EXPECT_DOUBLE_EQ(widths[0], 2.0 * wigner);
    // Deep below the barrier the proton code keeps at least 1e-50 of hbar^2 / (mu R^2), twice.
    ASSERT_EQ(ProtonCodeWidths(250, 100, 12, 6, 8, 1.0, 0.5), 1);
    const double mu2 = 250.0 * 12.0 / 262.0;
    const double R2 = 1.0 * (std::cbrt(250.0) + std::cbrt(12.0));
    EXPECT_DOUBLE_EQ(widths[8], 2e-50 * 38809.0 / (mu2 * 938.0 * R2 * R2));
    // Both codes agree on a proton emitter within their different constants (the widths' prefactors
    // differ by 3/2, the Coulomb parameters by 0.4 %).
    ASSERT_EQ(TunnelCodeWidths(150, 70, 1, 1, 8, 1.17, 1.24), 0);
    const auto tunnel = widths;
    ASSERT_EQ(ProtonCodeWidths(150, 70, 1, 1, 8, 1.17, 1.24), 1);
    for (int L = 0; L <= 8; ++L)
        EXPECT_NEAR(tunnel[L] / widths[L], 1.35, 0.15) << L;
}

TEST(BarrierWidths, TheSettingsChooseTheCode)
{
    ScopedSession state;
    Session& g = state.state();
    g.options.option.ProtonDecay_Code = 0;
    g.options.option.ClusterEmission_Code = 1;
    EXPECT_EQ(ProtonBarrierWidths(150, 70, 1, 1, 8, 1.17, 1.2), 0);
    EXPECT_EQ(ClusterBarrierWidths(150, 70, 1, 1, 8, 1.17, 1.2), 1);
    g.options.option.ProtonDecay_Code = 1;
    g.options.option.ClusterEmission_Code = 0;
    EXPECT_EQ(ProtonBarrierWidths(150, 70, 1, 1, 8, 1.17, 1.2), 1);
    EXPECT_EQ(ClusterBarrierWidths(150, 70, 1, 1, 8, 1.17, 1.2), 0);
}
