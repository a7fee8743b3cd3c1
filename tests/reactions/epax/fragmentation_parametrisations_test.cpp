// The fragmentation parametrisations: EPAX 3.1a against an evaluation written here from the published
// equations, the EPAX 2.15 user parameters, the exponent choice of EPAX 1.00, the proton-rich tail of the
// later models and the energy dependence of FRACS 1.1.
#include "reactions/epax/epax_in_force.h"
#include "reactions/epax/fragmentation_parametrisations.h"

#include "base/installed.h"
#include "options/Options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zefo;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The line of beta stability of all EPAX versions.
double zBeta(double A) { return A / (1.98 + 0.0155 * std::pow(A, 2.0 / 3.0)); }

// sqrt(R k) exp(-R |Zprob - Z|^U), with U = Un for Zprob > Z and Up otherwise, and beyond Zexp on the
// proton-rich side the exponential tail of slope s = l1 + l2 (A/2)^0.3 decades per charge.
double chargeDispersion(double A, double Z, double Zprob, double R, double Un, double Up, double k, double l1,
                        double l2)
{
    const double norm = std::sqrt(R * k);
    if (Zprob > Z)
        return norm * std::exp(-R * std::pow(Zprob - Z, Un));
    const double s = l1 + l2 * std::pow(A / 2.0, 0.3);
    const double Zexp = Zprob + s * std::log(10.0) / (2.0 * R);
    if (Z > Zexp)
        return norm * std::exp(-R * std::pow(Zexp - Zprob, Up)) * std::pow(10.0, -s * (Z - Zexp));
    return norm * std::exp(-R * std::pow(Z - Zprob, Up));
}

// The suppression of very neutron-rich fragments from neutron-rich projectiles (dBeta < 0).
double neutronRichCorrection(double A, double Z, double dBeta, double b1, double b2)
{
    const double distance = zBeta(A) - Z + dBeta + b2;
    if (dBeta >= 0.0 || zBeta(A) - Z <= dBeta + b2)
        return 1.0;
    return std::pow(10.0, -b1 * std::fabs(dBeta) * std::pow(distance, 3.0));
}

// Ref: Phys. Rev. C 86 (2012) 014601, eqs. (2)-(12) with the parameters of its table I.
// Written from the paper, independently of the program's code; sigma in mb.
double paperEpax3(double Ap, double Zp, double At, double A, double Z)
{
    const double S1 = 0.27, S2 = 1.80, P1 = -1.731, P2 = -0.01399, Y1 = 0.75, Y2 = 0.10;   // mass yield
    const double d1 = -1.087, d2 = 3.047e-2, d3 = 2.1353e-4, d4 = 71.35, d5 = -25.0, d6 = 0.80;
    const double n1 = 0.40, n2 = 0.60, q1 = -10.25, q2 = 10.25;                              // memory
    const double r0 = 2.78, r1 = -0.015, r2 = 3.2e-5, r3 = 0.0412, r4 = 0.124, r5 = 30.0, r6 = 0.85;
    const double Un = 1.65, Up = 2.10, l1 = 1.2, l2 = 0.647, b1 = 2.3e-3, b2 = 2.40;

    const double x = A / Ap;
    const double P = std::exp(P1 + P2 * Ap);
    double yield = S1 * (std::cbrt(Ap) + std::cbrt(At) - S2) * P * std::exp(-P * (Ap - A));   // barn
    if (x > Y1)
        yield *= std::exp(Y2 * Ap * (x - Y1) * (x - Y1));

    const double dBeta = Zp - zBeta(Ap);
    double delta = A >= d4 ? d1 + d2 * A : d3 * A * A;
    if (x > d6)
        delta *= 1.0 + d5 * (x - d6) * (x - d6);
    const double memory = dBeta > 0.0 ? dBeta * std::exp(q1 + q2 * x)
                                      : (n1 * x * x + n2 * x * x * x * x) * dBeta;
    const double Zprob = zBeta(A) + 0.002 * A + delta + memory;

    double R = r0 * std::exp((dBeta >= 0.0 ? r4 : r3) * dBeta) * std::exp(r1 * A + r2 * A * A);
    if (x > r6)
        R *= std::exp(r5 * std::sqrt(Ap) * std::pow(x - r6, 3.0));

    const double sigmaZ = chargeDispersion(A, Z, Zprob, R, Un, Up, 1.0 / kPi, l1, l2);
    return neutronRichCorrection(A, Z, dBeta, b1, b2) * sigmaZ * yield * 1000.0;
}

// Ref: Phys. Rev. C 95 (2017) 034608, FRACS 1.1: the EPAX 3 form with an energy- and
// target-dependent mass yield, a neutron-rich exponent that follows A/Ap and a width that follows the
// projectile's distance from stability. Cube roots as a^0.33333 and the normalisation 1/3.14159, as the
// program has them. withLog = false drops the two log10(E / 100) terms of the mass yield.
double paperFracs11(double Ap, double Zp, double At, double Zt, double A, double Z, double E, bool withLog)
{
    const auto root3 = [](double a) { return std::pow(a, 0.33333); };
    const double x = A / Ap;
    const double lg = withLog ? std::log10(E / 100.0) : 0.0;
    const double P = 0.6 / (std::sqrt(Ap) * root3(At)) + 2.0 / Ap + 15.0 / (E * At) + 5e-5 * At * lg - 0.01;
    const double B = root3(Ap) + root3(At) - 1.6 - 8.0 * Zt * (Ap - 2.0 * Zp) / (Ap * At) + 4e-5 * Ap * At * lg;
    double yield = 0.272 * P * B * std::exp(-P * (Ap - A));   // barn
    if (x > 0.95)
        yield *= 1.0 + 10.0 * Ap * (x - 0.95) * (x - 0.95);

    const double dBeta = Zp - zBeta(Ap);
    double delta = A >= 71.35 ? 0.03447 * A - 1.4 + 3.5e-5 * A * A - 1.5e-7 * A * A * A : 2.1353e-4 * A * A;
    if (x > 0.8)
        delta *= 1.0 - 24.0 * (x - 0.8) * (x - 0.8);
    const double memory = dBeta > 0.0 ? dBeta * std::exp(10.25 * x - 10.25) : dBeta * (0.6 * std::pow(x, 4) + 0.4 * x * x);
    const double Zprob = zBeta(A) + delta + memory;

    double R = 2.78 * std::exp((dBeta < 0.0 ? 0.0412 : 0.124) * dBeta)
               * std::exp(-0.015 * A + 3.2e-5 * A * A + (A / (4.9 * Ap) - 0.12) * (dBeta - 1.5));
    if (x > 0.855)
        R *= std::exp(std::pow(x - 0.855, 3.2) * std::sqrt(Ap) * (29.0 - 11.0 * (dBeta - 1.5)));
    const double Un = 0.6 * x + 1.26 - 0.0006 * Ap;
    const double Up = 2.1 - 0.16 * std::log(R);

    const double sigmaZ = chargeDispersion(A, Z, Zprob, R, Un, Up, 1.0 / 3.14159, 1.2, 0.647);
    return neutronRichCorrection(A, Z, dBeta, 2.3e-3, 2.4) * sigmaZ * yield * 1000.0;
}

struct Fragment {
    const char* what;
    double Ap, Zp, A, Z;
};

} // namespace

TEST(Epax31aCrossSection, AgreesWithThePublishedFormula)
{
    // 48Ca + 9Be at 140 MeV/u and 238U + 9Be at 1 GeV/u (EPAX has no energy dependence): neutron removal,
    // the neutron-rich edge, proton-rich fragments beyond the exponential tail, fragments close to the
    // projectile (width and yield corrections) and either side of the Delta switch at A = 71.35.
    const Fragment rows[] = {
        {"47Ca", 48, 20, 47, 20},  {"44S", 48, 20, 44, 16},  {"42Si", 48, 20, 42, 14},
        {"40Mg", 48, 20, 40, 12},  {"36S", 48, 20, 36, 16},  {"40Ca", 48, 20, 40, 20},
        {"24O", 48, 20, 24, 8},    {"12C", 48, 20, 12, 6},   {"237U", 238, 92, 237, 92},
        {"208Pb", 238, 92, 208, 82}, {"132Sn", 238, 92, 132, 50}, {"100Sn", 238, 92, 100, 50},
        {"78Ni", 238, 92, 78, 28}, {"72Ni", 238, 92, 72, 28}, {"71Ni", 238, 92, 71, 28},
        {"220Th", 238, 92, 220, 90}, {"60Ca", 238, 92, 60, 20},
    };
    for (const Fragment& f : rows) {
        SCOPED_TRACE(f.what);
        const double expected = paperEpax3(f.Ap, f.Zp, 9.0, f.A, f.Z);
        ASSERT_GT(expected, 0.0);
        // Different but equivalent roots and constants: agreement to 1e-9 of the value.
        EXPECT_NEAR(Epax31aCrossSection(f.Ap, f.Zp, 9.0, 4.0, f.A, f.Z), expected, 1e-9 * expected);
    }
}

TEST(Epax215CrossSection, UserParametersReplaceThePublishedOnes)
{
    Options options;
    ScopedInstall<Options> installed(options);
    const Epax215Parameters published;
    struct Row { const char* what; double A, Z; };
    const Row rows[] = {{"neutron rich 42Si", 42, 14}, {"near 44S", 44, 16}, {"proton rich 40Ti", 40, 22},
                        {"light 10Be", 10, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double plain = Epax215CrossSection(48, 20, 9, 4, row.A, row.Z, 0);
        // The user's flag with the option defaults gives the same bits.
        EXPECT_EQ(Epax215CrossSection(48, 20, 9, 4, row.A, row.Z, 1), plain);
        EXPECT_EQ(Epax215CrossSection(48, 20, 9, 4, row.A, row.Z, published), plain);
        // Only flag 1 reads the options.
        options.values.Mechanism_EPAX_p_Norm = 2.5;
        EXPECT_EQ(Epax215CrossSection(48, 20, 9, 4, row.A, row.Z, 7), plain);
        EXPECT_DOUBLE_EQ(Epax215CrossSection(48, 20, 9, 4, row.A, row.Z, 1), 2.5 * plain);
        options.values = ProgramOptionValues{};
    }

    // Un shapes only the neutron-rich side, Up0 only the proton-rich one.
    Epax215Parameters steeperNeutronRich = published;
    steeperNeutronRich.Un = 2.0;
    Epax215Parameters steeperProtonRich = published;
    steeperProtonRich.Up0 = 2.5;
    const double si42 = Epax215CrossSection(48, 20, 9, 4, 42, 14, published);
    const double ti40 = Epax215CrossSection(48, 20, 9, 4, 40, 22, published);
    EXPECT_LT(Epax215CrossSection(48, 20, 9, 4, 42, 14, steeperNeutronRich), si42);
    EXPECT_EQ(Epax215CrossSection(48, 20, 9, 4, 40, 22, steeperNeutronRich), ti40);
    EXPECT_EQ(Epax215CrossSection(48, 20, 9, 4, 42, 14, steeperProtonRich), si42);
    EXPECT_NE(Epax215CrossSection(48, 20, 9, 4, 40, 22, steeperProtonRich), ti40);
}

TEST(Epax1CrossSection, ExponentIsOneAndAHalfOnTheNeutronRichSideAndTwoBeyond)
{
    // Fragments of 48Ca on 9Be either side of Zprob (A = 30: Zprob = 13.78; A = 44: Zprob = 19.08).
    struct Row { const char* what; double A, Z, U; };
    const Row rows[] = {{"30Al", 30, 13, 1.5}, {"30Si", 30, 14, 2.0}, {"30P", 30, 15, 2.0},
                        {"44S", 44, 16, 1.5}, {"44K", 44, 19, 1.5}, {"44Ca", 44, 20, 2.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double Zprob = Epax1MostProbableCharge(48, 20, row.A);
        ASSERT_EQ(Zprob >= row.Z, row.U == 1.5);
        const double R = Epax1ChargeWidth(48, row.A);
        const double expected = Epax1MassYield(48, 9, row.A) * std::sqrt(R / kPi)
                                * std::exp(-R * std::pow(std::fabs(Zprob - row.Z), row.U));
        EXPECT_NEAR(Epax1CrossSection(48, 20, 9, 4, row.A, row.Z), expected, 1e-12 * expected);
    }
}

TEST(FragmentationModels, ProtonRichTailFallsByTenToTheSPerCharge)
{
    // Beyond Zexp each further proton costs a factor 10^s, s = 1.2 + 0.647 (A/2)^0.3.
    using Model = std::function<double(double A, double Z)>;
    struct Row { const char* what; Model sigma; double A, Z; };
    const Row rows[] = {
        {"EPAX 2.15", [](double A, double Z) { return Epax215CrossSection(48, 20, 9, 4, A, Z, 0); }, 40, 22},
        {"EPAX 3.1a", [](double A, double Z) { return Epax31aCrossSection(48, 20, 9, 4, A, Z); }, 40, 22},
        {"FRACS 1.1", [](double A, double Z) { return Fracs11CrossSection(48, 20, 9, 4, A, Z, 300); }, 40, 22},
        {"EPAX 3.1a, uranium", [](double A, double Z) { return Epax31aCrossSection(238, 92, 9, 4, A, Z); }, 100, 54},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double s = 1.2 + 0.647 * std::pow(row.A / 2.0, 0.3);
        const double ratio = row.sigma(row.A, row.Z + 1) / row.sigma(row.A, row.Z);
        EXPECT_NEAR(ratio, std::pow(10.0, -s), 1e-10 * std::pow(10.0, -s));
    }
}

TEST(Fracs11CrossSection, AgreesWithTheFormulaAtEveryEnergyAndDropsTheLogTermsAt100MeVu)
{
    struct Row { const char* what; double Ap, Zp, At, Zt, A, Z; };
    const Row rows[] = {{"48Ca on 9Be to 42Si", 48, 20, 9, 4, 42, 14},
                        {"48Ca on 9Be to 47Ca", 48, 20, 9, 4, 47, 20},
                        {"238U on 9Be to 132Sn", 238, 92, 9, 4, 132, 50},
                        {"238U on 208Pb to 208Pb", 238, 92, 208, 82, 208, 82}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (double E : {50.0, 100.0, 300.0, 1000.0}) {
            SCOPED_TRACE(E);
            const double expected = paperFracs11(row.Ap, row.Zp, row.At, row.Zt, row.A, row.Z, E, true);
            EXPECT_NEAR(Fracs11CrossSection(row.Ap, row.Zp, row.At, row.Zt, row.A, row.Z, E), expected,
                        1e-9 * expected);
        }
        // At 100 MeV/u the two log10(E / 100) terms vanish; at any other energy they count.
        const double without = paperFracs11(row.Ap, row.Zp, row.At, row.Zt, row.A, row.Z, 100.0, false);
        EXPECT_NEAR(Fracs11CrossSection(row.Ap, row.Zp, row.At, row.Zt, row.A, row.Z, 100.0), without,
                    1e-9 * without);
        const double at1000 = paperFracs11(row.Ap, row.Zp, row.At, row.Zt, row.A, row.Z, 1000.0, false);
        EXPECT_GT(std::fabs(Fracs11CrossSection(row.Ap, row.Zp, row.At, row.Zt, row.A, row.Z, 1000.0) - at1000),
                  1e-6 * at1000);
    }
}
