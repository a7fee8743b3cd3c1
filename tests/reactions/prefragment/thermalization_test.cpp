#include "reactions/prefragment/prefragment_in_force.h"
#include "reactions/prefragment/thermalization.h"

#include "nucdata/kinematics.h"
#include "reaction_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

constexpr double kSpeedOfLight_fms = 2.99792458e23;

// The passage time (s) of the projectile at E MeV/u over the path of two sizes R1 and R2 (fm).
double passageTime(double energy_MeVu, double R1, double R2)
{
    return (std::max(R1, R2) + 0.474 * std::min(R1, R2)) /
           (BetaFromEnergyPerNucleon(energy_MeVu) * kSpeedOfLight_fms);
}

} // namespace

// The mean of exp(k (x^2 - t^2) / 2) over [0, t] is D(z) / z with Dawson's integral D and z^2 = k t^2 / 2 =
// e t / (2 tau0). Ref: M. Abramowitz, I. A. Stegun, Handbook of Mathematical Functions (1964), table 7.5:
// D(0.5) = 0.4244363835, D(1) = 0.5380795069, D(2) = 0.3013403889. The 33-point trapezoidal rule is within
// 0.5 % of them.
TEST(ThermalizationFactor, AgreesWithDawsonsIntegral)
{
    struct Row { double z, dawson; };
    const Row rows[] = {{0.5, 0.4244363835}, {1.0, 0.5380795069}, {2.0, 0.3013403889}};
    const int Ap = 238, A = 180;
    const double energy = 400.0, R1 = 7.0, R2 = 3.0, tau0 = 3e-22;
    const double t = passageTime(energy, R1, R2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.z);
        const double E = row.z * row.z * 2.0 * tau0 / t * A;   // e = E / A
        const double expected = row.dawson / row.z;
        EXPECT_NEAR(ThermalizationFactor(E, A, R1, R2, Ap, energy, tau0), expected, 0.005 * expected);
        EXPECT_NEAR(ThermalizationFactor(E, A, R2, R1, Ap, energy, tau0), expected, 0.005 * expected);
    }
}

// No reduction without a lighter prefragment, an excitation or a moving projectile; the coefficient acts
// within [1e-25, 1e-15] MeV s; a slow relaxation keeps almost all, a fast one almost nothing.
TEST(ThermalizationFactor, LimitsAndClamping)
{
    struct Row { const char* what; double E; int A, Ap; double energy; };
    const Row unity[] = {{"as heavy as the projectile", 50.0, 238, 238, 500.0},
                         {"heavier", 50.0, 240, 238, 500.0},
                         {"no nucleon", 50.0, 0, 238, 500.0},
                         {"no excitation", 0.0, 200, 238, 500.0},
                         {"projectile at rest", 50.0, 200, 238, 0.0}};
    for (const Row& row : unity) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ThermalizationFactor(row.E, row.A, 7.0, 3.0, row.Ap, row.energy, 3e-22), 1.0);
    }
    const auto factor = [](double tau0) {
        return ThermalizationFactor(100.0, 200, 7.0, 3.0, 238, 500.0, tau0);
    };
    EXPECT_EQ(factor(1e-30), factor(1e-25));
    EXPECT_EQ(factor(1e-5), factor(1e-15));
    EXPECT_GT(factor(1e-15), 0.999);
    EXPECT_LT(factor(1e-25), 0.05);
    EXPECT_LT(factor(1e-22), factor(1e-21));
}

// The form of the reaction in force takes the beam and the [Excitation] "ThermaTimeCoef" option.
TEST(ThermalizationFactor, ReadsTheBeamAndTheOption)
{
    ScopedSession state;
    test::ReactionInForce reaction(state.state(), 92, 146, 300.0, 4);
    state.state().options.values.Excitation_ThermaTimeCoef = 5e-22;
    EXPECT_EQ(ThermalizationFactor(80.0, 150, 6.0, 4.0),
              ThermalizationFactor(80.0, 150, 6.0, 4.0, 238, 300.0, 5e-22));
    EXPECT_LT(ThermalizationFactor(80.0, 150, 6.0, 4.0), 1.0);
}
