#include "eloss/straggling.h"

#include "eloss/bethe_stopping.h"
#include "eloss/element_data.h"
#include "eloss/lindhard_sorensen_straggling.h"
#include "eloss/stopping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace zefo;

namespace {
constexpr double kAmu = 931.494061;
constexpr double kAlpha = 1.0 / 137.035999084;

double gammaOf(double E) { return 1.0 + E / kAmu; }
double beta2Of(double E) { return 1.0 - 1.0 / (gammaOf(E) * gammaOf(E)); }
double sq(double x) { return x * x; }
} // namespace

// Bohr: 4 pi e^4 N_A Z/A = 0.1569 Z/A MeV^2 cm2/g for a unit charge (W.R. Leo, Techniques for Nuclear and
// Particle Physics Experiments, Springer 1994, eq. 2.68), times gamma^2 (1 - beta^2/2); per mg/cm2. The
// Lindhard-Sorensen factor of a proton stays within 1 % of 1.
TEST(Enlost, RelativisticBohrVarianceForProtons)
{
    for (double E : {10.0, 100.0, 1000.0}) {
        const double gamma = gammaOf(E);
        const double expected = 0.1569e-3 * 6.0 / 12.011 * gamma * gamma * (1.0 - beta2Of(E) / 2.0);
        EXPECT_NEAR(enlost(1, 1.00728, 6, 12.011, E), expected, 0.01 * expected) << E;
    }
    EXPECT_EQ(enlost(1, 1.0, 6, 12.011, 0.0), 0.0);
    EXPECT_EQ(enlost(0, 1.0, 6, 12.011, 10.0), 0.0);
    EXPECT_EQ(enlost(1, 1.0, 0, 12.011, 10.0), 0.0);
}

// Uranium: the variance over Bohr's non-relativistic one (for the ion's charge) and gamma^2 is the
// Lindhard-Sorensen X (1 - beta^2/2): 1.569, 1.836, 1.837, 1.768 at 93.1, 381, 997 and 2794 MeV/u (values of
// the Lindhard-Sorensen theory, Phys. Rev. A 53 (1996) 2443, as tabulated in the
// tests of the catima library, github.com/hrosiak/catima). Tolerance 1 %.
TEST(Enlost, UraniumFollowsLindhardSorensen)
{
    struct Case {
        double E, xTimesFactor;
    };
    for (const Case c : {Case{93.1494, 1.56898}, Case{380.9932, 1.836008}, Case{996.9855, 1.836528},
                         Case{2794.4822, 1.768018}}) {
        const double gamma = gammaOf(c.E);
        const double q = pierceBlannEffectiveCharge(92, c.E);
        const double bohr = 0.1569e-3 * q * q * 6.0 / 12.011;
        EXPECT_NEAR(enlost(92, 238.05, 6, 12.011, c.E) / (bohr * gamma * gamma), c.xTimesFactor,
                    0.01 * c.xTimesFactor)
            << c.E;
    }
}

// Slower than the target's inner electrons an ion straggles less than Bohr's free-electron variance: the
// Lindhard-Scharff factor L(chi)/2 = (1.36 chi^1/2 - 0.016 chi^3/2)/2, chi = v^2 / (Zt v0^2)
// (K. Dan. Vidensk. Selsk. Mat.-Fys. Medd. 27 no. 15 (1953)), capped at Bohr's value. By hand:
// 1 MeV protons in gold, chi = 0.5059, factor 0.4808; 238U at 1 MeV/u in gold, chi = 0.5096, 0.4825; in
// copper, chi = 1.388, 0.7881; in carbon (chi = 6.70) and aluminium (chi = 3.09) none. Tolerance 0.2 %.
TEST(Enlost, SlowIonsStraggleLessThanOnFreeElectrons)
{
    struct Row { int Zp; double Mp, E; int Zt; double factor; } rows[] = {
        {1, 1.00728, 1.0 / 1.00728, 79, 0.4808}, {92, 238.05, 1.0, 79, 0.4825}, {92, 238.05, 1.0, 29, 0.7881},
        {92, 238.05, 1.0, 6, 1.0}, {92, 238.05, 1.0, 13, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Z " << r.Zp << " in Z " << r.Zt);
        const double gamma = gammaOf(r.E);
        const double Mt = ElementMass_u(r.Zt);
        const double q = pierceBlannEffectiveCharge(r.Zp, r.E);
        const double free = 0.1569e-3 * q * q * r.Zt / Mt * gamma * gamma * (1.0 - beta2Of(r.E) / 2.0) *
                            lindhardSorensenStraggling(r.Zp, gamma);
        EXPECT_NEAR(enlost(r.Zp, r.Mp, r.Zt, Mt, r.E) / free, r.factor, 2e-3 * r.factor);
    }
    // The factor rises with the velocity to Bohr's value without a step (gold: chi = 2.29 near 4.5 MeV/u).
    double previous = 0.0;
    for (double E = 0.05; E < 20.0; E *= 1.01) {
        const double gamma = gammaOf(E);
        const double q = pierceBlannEffectiveCharge(1, E);
        const double free = 0.1569e-3 * q * q * 79.0 / ElementMass_u(79) * gamma * gamma * (1.0 - beta2Of(E) / 2.0);
        const double factor = enlost(1, 1.00728, 79, ElementMass_u(79), E) / free / lindhardSorensenStraggling(1, gamma);
        EXPECT_GE(factor, previous - 1e-12) << E;
        EXPECT_LE(factor, 1.0 + 2e-4) << E;   // 0.1569 rounds K m_e c^2 = 0.15692
        previous = factor;
    }
    EXPECT_NEAR(previous, 1.0, 2e-4);
}

TEST(LindhardSorensenStraggling, TableFollowsTheExactSeries)
{
    // Points between the table's nodes.
    for (int Z : {2, 8, 36, 50, 79, 92})
        for (double E : {6.0, 33.0, 150.0, 700.0, 4100.0, 30000.0}) {
            const double gamma = gammaOf(E);
            const double exact = lindhardSorensenStragglingExact(Z, GetRangeBinMass(Z), gamma);
            EXPECT_NEAR(lindhardSorensenStraggling(Z, gamma), exact, 2e-3 * exact) << Z << " " << E;
        }
    // Outside the grid the end values; no ion or no motion: 1.
    EXPECT_DOUBLE_EQ(lindhardSorensenStraggling(92, gammaOf(0.5)),
                     lindhardSorensenStraggling(92, gammaOf(4.0)));
    EXPECT_DOUBLE_EQ(lindhardSorensenStraggling(150, 2.0), lindhardSorensenStraggling(120, 2.0));
    EXPECT_EQ(lindhardSorensenStraggling(0, 2.0), 1.0);
    EXPECT_EQ(lindhardSorensenStraggling(6, 1.0), 1.0);
    EXPECT_EQ(lindhardSorensenStragglingExact(6, 12.0, 0.5), 1.0);
}

// For light ions the exact series must reduce to the first correction beyond Born of the Mott cross
// section, X = 1 + pi alpha Z beta / (6 (1 - beta^2/2)) (Phys. Rev. 74 (1948)
// 1759), up to terms of order (alpha Z)^2.
TEST(LindhardSorensenStraggling, LightIonsApproachMcKinleyFeshbach)
{
    for (int Z : {1, 3, 6, 10})
        for (double gamma : {1.1, 1.5, 2.0, 5.0}) {
            const double beta2 = 1.0 - 1.0 / (gamma * gamma);
            const double firstOrder =
                1.0 + std::numbers::pi * kAlpha * Z * std::sqrt(beta2) / (6.0 * (1.0 - beta2 / 2.0));
            EXPECT_NEAR(lindhardSorensenStragglingExact(Z, 0.0, gamma), firstOrder,
                        2.5 * (kAlpha * Z) * (kAlpha * Z))
                << Z << " " << gamma;
        }
}

namespace {
// Ion momentum (MeV/c) and beta at E MeV/u.
struct Motion {
    double p, beta;
};
Motion motionOf(double Mp, double E)
{
    const double gamma = gammaOf(E);
    const double beta = std::sqrt(beta2Of(E));
    return {Mp * kAmu * beta * gamma, beta};
}

// Projected width (rad) of Moliere's distribution after t mg/cm2: chi_c sqrt((B - 1.2) / 2), B - ln B =
// ln(chi_c^2 / (1.167 chi_a^2)) (Phys. Rev. 89 (1953) 1256; V.L. Highland, Nucl. Instrum. Meth.
// 129 (1975) 497), screening angle with Moliere's Coulomb correction.
double moliereBetheWidth(int z, double Mp, int Z, double A, double E, double t)
{
    const Motion m = motionOf(Mp, E);
    const double chiC2 = 0.1569 * Z * (Z + 1.0) * z * z * (t * 1e-3) / (A * sq(m.p * m.beta));
    const double coupling = kAlpha * Z * z / m.beta;
    const double chiA2 = 2.007e-5 * std::pow(Z, 2.0 / 3.0) * (1.0 + 3.34 * coupling * coupling) / sq(m.p);
    const double b = std::log(chiC2 / (1.167 * chiA2));
    double B = b + std::log(b);
    for (int i = 0; i < 60; ++i)
        B = b + std::log(B);
    return std::sqrt(chiC2 * (B - 1.2) / 2.0);
}

// Highland's width as the Particle Data Group gives it for a singly charged particle, x = t / X0:
// 13.6 MeV / (p beta) sqrt(x) (1 + 0.038 ln(x / beta^2)) (Rev. Part. Phys., Phys. Rev. D 98 (2018) 030001,
// eq. 33.15).
double highlandWidth(double Mp, double X0, double E, double t)
{
    const Motion m = motionOf(Mp, E);
    const double x = t / X0;
    return 13.6 / (m.p * m.beta) * std::sqrt(x) * (1.0 + 0.038 * std::log(x / sq(m.beta)));
}

double omthWidth(int z, double Mp, int Z, double A, double E, double t)
{
    return std::sqrt(omth(z, Mp, Z, A, E, t) * t / 2.0);
}

struct TargetElement {
    int Z;
    double A, X0;   // X0 in mg/cm2 (Particle Data Group)
};
constexpr TargetElement kTargets[] = {{4, 9.012182, 65190.0}, {6, 12.0107, 42700.0}, {29, 63.546, 12860.0},
                                      {82, 207.2, 6370.0}};
} // namespace

// Ions from H to U above 10 MeV/u in layers of 0.1 g/cm2 and more (hundreds of collisions and more, a
// Gaussian core): the width is within 10 % of Moliere's (Bethe's form).
TEST(Omth, IonsFollowMoliereTheory)
{
    struct Ion {
        int z;
        double M;
    };
    for (const Ion ion : {Ion{1, 1.00728}, Ion{2, 4.0015}, Ion{6, 11.9967}, Ion{18, 39.95}, Ion{50, 119.9},
                          Ion{92, 238.05}})
        for (double E : {10.0, 100.0, 1000.0})
            for (const TargetElement& target : kTargets)
                for (double t : {100.0, 1000.0, 10000.0}) {
                    const double reference = moliereBetheWidth(ion.z, ion.M, target.Z, target.A, E, t);
                    EXPECT_NEAR(omthWidth(ion.z, ion.M, target.Z, target.A, E, t), reference, 0.1 * reference)
                        << ion.z << " " << E << " MeV/u, Z " << target.Z << ", " << t << " mg/cm2";
                }
}

// Protons above 100 MeV in layers of 1e-3 to 1 radiation length: within 10 % of Highland's formula.
TEST(Omth, ProtonsFollowHighland)
{
    for (double E : {100.0, 300.0, 1000.0})
        for (const TargetElement& target : kTargets)
            for (double x : {1e-3, 1e-2, 1e-1, 1.0}) {
                const double t = x * target.X0;
                const double reference = highlandWidth(1.00728, target.X0, E, t);
                EXPECT_NEAR(omthWidth(1, 1.00728, target.Z, target.A, E, t), reference, 0.1 * reference)
                    << E << " MeV, Z " << target.Z << ", x/X0 " << x;
            }
}

TEST(Omth, ThicknessAndEdgeCases)
{
    // No thickness: the value for the reference layer.
    EXPECT_DOUBLE_EQ(omth(6, 12.0, 4, 9.012, 100.0), omth(6, 12.0, 4, 9.012, 100.0, kOmthReferenceThickness));
    EXPECT_DOUBLE_EQ(omth(6, 12.0, 4, 9.012, 100.0, -5.0), omth(6, 12.0, 4, 9.012, 100.0));
    // The variance grows a little faster than the thickness (the logarithm of the number of collisions).
    EXPECT_GT(omth(6, 12.0, 4, 9.012, 100.0, 1000.0), omth(6, 12.0, 4, 9.012, 100.0, 100.0));
    EXPECT_LT(omth(6, 12.0, 4, 9.012, 100.0, 1000.0), 1.5 * omth(6, 12.0, 4, 9.012, 100.0, 100.0));
    for (const double value :
         {omth(0, 1.0, 6, 12.0, 100.0), omth(6, 12.0, 0, 12.0, 100.0), omth(6, 0.0, 6, 12.0, 100.0),
          omth(6, 12.0, 6, 0.0, 100.0), omth(6, 12.0, 6, 12.0, 0.0)})
        EXPECT_EQ(value, 0.0);
}
