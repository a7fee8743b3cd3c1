#include "nucdata/nuclear_data_in_force.h"
#include "reactions/kinematics/RuthDistr.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "numerics/distribution2P.h"
#include "numerics/random_numbers.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "support/installed_session.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace zefo;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

Celement Carbon12() { return Celement(6, 6, 6, 1); }
Celement Lead208() { return Celement(82, 126, 82, 1); }

Compound Gold(double thickness_mgcm2) { return Compound(LayerDefaults{}, 79, thickness_mgcm2, 3); }

// Polyethylene, CH2: carbon as ingredient 0, hydrogen as ingredient 1.
Compound Polyethylene(double thickness_mgcm2)
{
    Compound c(LayerDefaults{}, 6, thickness_mgcm2, 3);
    c.SetIngredientUsed(1, true, false);
    c.SetIngredientZ(1, 1, false);
    EXPECT_TRUE(c.SetIngredientAtoms(1, 2, true));
    c.SetThickness(thickness_mgcm2, 3);
    return c;
}

// Non-relativistic elastic scattering of mass m1 on m2 at rest: the centre-of-mass angle (radians) of a
// laboratory angle on the forward branch, and the ejectile's energy ratio E'/E.
double CmAngle(double thetaLab, double x) { return thetaLab + std::asin(x * std::sin(thetaLab)); }
double ElasticEnergyRatio(double thetaLab, double x)
{
    const double s = std::sin(thetaLab);
    const double r = (x * std::cos(thetaLab) + std::sqrt(1.0 - x * x * s * s)) / (1.0 + x);
    return r * r;
}

} // namespace

TEST(RuthDistr, StatusCodesComeInTheirOrder)
{
    test::InstalledSession state;
    Session& s = state.state();
    const Celement ion = Carbon12();
    const double range = RangeInMaterial(ion, 5.0, Gold(1.0));
    struct Row {
        const char* what;
        double energy, thickness, stepFactor;
        int angularStraggling;
        int status;
    };
    const Row rows[] = {
        {"step factor 0.5, before everything else", -1.0, -1.0, 0.5, 0, RuthDistr::kBadStepFactor},
        {"step factor 11", 5.0, 1.0, 11.0, 0, RuthDistr::kBadStepFactor},
        {"no energy", 0.0, -1.0, 1.0, 0, RuthDistr::kNoEnergy},
        {"no thickness", 5.0, 0.0, 1.0, 0, RuthDistr::kNoThickness},
        {"a layer that stops the ion", 5.0, 1.5 * range, 10.0, 0, RuthDistr::kStopsInLayer},
        {"no straggling model", 5.0, 1.0, 10.0, 3, RuthDistr::kNoStraggling},
        {"success at the limits of the step factor", 5.0, 1.0, 1.0, 0, RuthDistr::kSuccess},
        {"success, step factor 10", 5.0, 1.0, 10.0, 0, RuthDistr::kSuccess},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        state.state().options.option.Mechanism_AngularStraggling = row.angularStraggling;
        const RuthDistr r(s.options, s.nuclear, ion, row.energy, Gold(1.0), row.thickness, 30.0,
                          row.stepFactor);
        EXPECT_EQ(r.GetStatus(), row.status);
        const bool built = row.status == RuthDistr::kSuccess;
        EXPECT_EQ(r.Total() != nullptr, built);
        EXPECT_EQ(r.Straggling() != nullptr, built);
        EXPECT_EQ(r.Probability(0) != nullptr, built);
        if (!built) {
            EXPECT_EQ(r.tailTotal, 0.0);
            EXPECT_EQ(r.grazingAngle[0], kMissingValue);
        }
    }
}

TEST(RuthDistr, BinsFollowTheRingsAroundTheGaussianCoreAndTheTailLimit)
{
    test::InstalledSession state;
    Session& s = state.state();
    const RuthDistr r(s.options, s.nuclear, Carbon12(), 5.0, Gold(1.0), 1.0, 90.0, 2.0);
    ASSERT_EQ(r.GetStatus(), RuthDistr::kSuccess);
    EXPECT_EQ(r.componentCount, 1);
    const distribution& p = *r.Probability(0);
    const distribution& e = *r.EnergyAfter(0);
    const int n = p.GetNumberOfBins();
    EXPECT_EQ(n, static_cast<int>(r.thetaMax / 0.02) + 1);
    EXPECT_EQ(r.Total()->GetNumberOfBins(), n);
    EXPECT_EQ(r.thetaMax, std::min(90.0, r.tailLimit[0]));
    EXPECT_EQ(p.GetBin(0), kMissingValue);
    EXPECT_EQ(e.GetBin(0), r.energyMiddle);
    for (int k = 1; k <= n; ++k) {
        const double theta = p.GetX(k);
        if (theta - 0.005 <= 0.5 * r.sigma) {
            ASSERT_EQ(p.GetBin(k), kMissingValue) << k;
        } else if (theta + 0.005 < r.tailLimit[0]) {
            ASSERT_GT(p.GetBin(k), 0.0) << k;
            ASSERT_GT(e.GetBin(k), 0.0) << k;
        }
        if (theta + 0.005 >= r.tailLimit[0]) {
            ASSERT_EQ(p.GetBin(k), kMissingValue) << k;
            ASSERT_EQ(e.GetBin(k), kMissingValue) << k;
        }
    }
    // Components not in use keep their marks and do not widen the range.
    for (int i = 1; i < Compound::kIngredients; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.grazingAngle[i], kMissingValue);
        EXPECT_EQ(r.maxKinematicAngle[i], 180.0);
        EXPECT_EQ(r.tailLimit[i], 180.0);
        EXPECT_EQ(r.Probability(i), nullptr);
    }
    EXPECT_EQ(r.Probability(5), nullptr);
    EXPECT_EQ(r.Probability(-1), nullptr);
    // The final density is the envelope scaled to 1; the shares of core and tail make the whole.
    EXPECT_NEAR(r.Total()->IntegralSimpson(), 1.0, 1e-9);
    EXPECT_NEAR(r.stragglingIntegral, 1.0, 0.02);
    EXPECT_GT(r.tailTotal, 0.0);
    EXPECT_GE(r.totalIntegral, r.stragglingIntegral);
}

TEST(RuthDistr, RangeIsAtLeastTwoDegreesUnlessTheLimitIsSmaller)
{
    test::InstalledSession state;
    Session& s = state.state();
    // A heavy ion on a light target: the tail ends well below 2 degrees.
    const RuthDistr wide(s.options, s.nuclear, Lead208(), 20.0, Polyethylene(0.1), 0.1, 30.0, 1.0);
    ASSERT_GE(wide.GetStatus(), RuthDistr::kNoTail);
    EXPECT_LT(wide.tailLimit[0], 10.0);
    EXPECT_LT(wide.tailLimit[1], 1.0);
    EXPECT_EQ(wide.thetaMax, std::max(2.0, std::max(wide.tailLimit[0], wide.tailLimit[1])));
    const RuthDistr narrow(s.options, s.nuclear, Lead208(), 20.0, Polyethylene(0.1), 0.1, 1.0, 1.0);
    EXPECT_EQ(narrow.thetaMax, 1.0);
}

// Ref: Phil. Mag. 21 (1911) 669: dsigma/dOmega = (Z1 Z2 e^2 / (4 Ecm))^2 / sin^4(theta/2);
// with e^2 = 1.439965 MeV fm the probability in a centre-of-mass ring is
// N 4 pi (Z1 Z2 e^2 / (4 Ecm))^2 (1/sin^2(theta1/2) - 1/sin^2(theta2/2)), N the target atoms per fm^2.
// Non-relativistic kinematics at 5 MeV/u: the relativistic corrections are below 0.5 %; tolerance 2 %.
TEST(RuthDistr, TailAndEnergiesFollowTheAnalyticRutherfordScattering)
{
    test::InstalledSession state;
    Session& s = state.state();
    const Celement ion = Carbon12();
    const Compound gold = Gold(1.0);
    const RuthDistr r(s.options, s.nuclear, ion, 5.0, gold, 1.0, 90.0, 2.0);
    ASSERT_EQ(r.GetStatus(), RuthDistr::kSuccess);
    const double m1 = ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option), m2 = Celement(79,
            118, 79, 1).GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double x = m1 / m2;
    const double Ecm = r.energyMiddle * m1 * m2 / (m1 + m2);
    const double a = 6.0 * 79.0 * 1.439965 / (4.0 * Ecm);       // fm
    const double atomsPerFm2 = gold.AtomsPerMillibarn() * 10.0;  // 1 fm2 = 10 mb
    for (double thetaLab : {5.0, 10.0, 20.0, 45.0, 80.0}) {
        SCOPED_TRACE(thetaLab);
        const int k = r.Probability(0)->BinOf(thetaLab);
        const double theta = r.Probability(0)->GetX(k);
        const double c1 = CmAngle((theta - 0.005) * kDeg, x), c2 = CmAngle((theta + 0.005) * kDeg, x);
        const double ring = atomsPerFm2 * 4.0 * kPi * a * a *
                            (1.0 / std::pow(std::sin(0.5 * c1), 2) - 1.0 / std::pow(std::sin(0.5 * c2), 2));
        EXPECT_NEAR(r.Probability(0)->GetBin(k), 100.0 * ring, 0.02 * 100.0 * ring);
        const double ratio = ElasticEnergyRatio(theta * kDeg, x);
        EXPECT_NEAR(r.EnergyAfter(0)->GetBin(k), ratio * r.energyMiddle, 0.01 * r.energyMiddle);
        // In the tail the final density is the Rutherford probability over the envelope's integral.
        EXPECT_NEAR(r.Total()->GetBin(k), r.Probability(0)->GetBin(k) / r.totalIntegral,
                    1e-9 * r.Total()->GetBin(k));
    }
}

TEST(RuthDistr, HeavyIonOnLightComponentGrazesAtItsLargestAngle)
{
    test::InstalledSession state;
    Session& s = state.state();
    // Below the barrier the centre-of-mass grazing angle is near 180 degrees.
    const RuthDistr heavy(s.options, s.nuclear, Lead208(), 3.0, Polyethylene(0.05), 0.05, 30.0, 1.0);
    ASSERT_GE(heavy.GetStatus(), RuthDistr::kNoTail);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heavy.grazingAngle[i], heavy.maxKinematicAngle[i]);
        EXPECT_EQ(heavy.tailLimit[i], heavy.maxKinematicAngle[i]);
    }
    // Largest angle of lead on hydrogen: asin(m_H / m_Pb), about 0.28 degrees.
    EXPECT_NEAR(heavy.maxKinematicAngle[1], std::asin(1.00728 / 207.94) / kDeg, 0.01);
    // A light ion on a heavy nucleus below the barrier grazes near 180 degrees, on its laboratory branch.
    const RuthDistr light(s.options, s.nuclear, Carbon12(), 3.0, Gold(0.5), 0.5, 90.0, 10.0);
    ASSERT_EQ(light.GetStatus(), RuthDistr::kSuccess);
    EXPECT_GT(light.grazingAngle[0], 170.0);
    EXPECT_LE(light.grazingAngle[0], light.maxKinematicAngle[0]);
}

TEST(RuthDistr, NoTailWithinTheCoreGivesMinusFiveWithEverythingBuilt)
{
    test::InstalledSession state;
    Session& s = state.state();
    const RuthDistr r(s.options, s.nuclear, Carbon12(), 5.0, Gold(1.0), 1.0, 90.0, 1.0);
    ASSERT_EQ(r.GetStatus(), RuthDistr::kSuccess);
    // A limit inside the Gaussian core leaves no bin beyond sigma.
    const RuthDistr core(s.options, s.nuclear, Carbon12(), 5.0, Gold(1.0), 1.0, 0.5 * r.sigma, 1.0);
    EXPECT_EQ(core.GetStatus(), RuthDistr::kNoTail);
    ASSERT_NE(core.Total(), nullptr);
    EXPECT_EQ(core.tailTotal, 0.0);
    EXPECT_NEAR(core.Total()->IntegralSimpson(), 1.0, 1e-9);
}

TEST(RuthDistr, SamplerNeedsPreparingAndFollowsTheFinalDensity)
{
    test::InstalledSession state;
    Session& s = state.state();
    RuthDistr r(s.options, s.nuclear, Carbon12(), 5.0, Gold(1.0), 1.0, 30.0, 10.0);
    ASSERT_EQ(r.GetStatus(), RuthDistr::kSuccess);
    RandomGenerator gen(20261213);
    double energy = 123.0;
    EXPECT_EQ(r.SampleAngle(gen, energy), kMissingValue);
    EXPECT_EQ(energy, 123.0);

    r.PrepareSampler(64);
    ASSERT_NE(r.Sampler(), nullptr);
    EXPECT_EQ(r.Sampler()->GetNumberOfBins(), r.Total()->GetNumberOfBins());
    r.PrepareSampler(5000);
    EXPECT_EQ(r.Sampler()->GetNumberOfBins(), 5000);

    // 20 bins of equal expected probability from the running trapezoid integral of the final density.
    const distribution& total = *r.Total();
    const int n = total.GetNumberOfBins();
    std::vector<double> cumulative(static_cast<std::size_t>(n) + 1, 0.0);
    for (int k = 1; k <= n; ++k)
        cumulative[k] = cumulative[k - 1] + 0.5 * (total.GetBin(k - 1) + total.GetBin(k)) * total.GetStep();
    const auto angleAt = [&](double u) {
        const double target = u * cumulative[n];
        int k = 1;
        while (k < n && cumulative[k] < target)
            ++k;
        // Inside one interval the density is linear: solve the quadratic of the running integral.
        const double y0 = total.GetBin(k - 1), y1 = total.GetBin(k), h = total.GetStep();
        const double need = target - cumulative[k - 1], slope = (y1 - y0) / h;
        const double t = std::fabs(slope) < 1e-12 ? need / y0
                                                  : (-y0 + std::sqrt(y0 * y0 + 2.0 * slope * need)) / slope;
        return total.GetX(k - 1) + t;
    };
    constexpr int kBins = 20, kSamples = 100000;
    double edges[kBins + 1];
    for (int b = 0; b <= kBins; ++b)
        edges[b] = angleAt(static_cast<double>(b) / kBins);
    int counts[kBins] = {};
    int unscattered = 0;
    for (int s = 0; s < kSamples; ++s) {
        const double theta = r.SampleAngle(gen, energy) / kDeg;
        ASSERT_GE(theta, 0.0);
        ASSERT_LE(theta, r.thetaMax);
        if (theta <= 0.02) {
            ASSERT_EQ(energy, r.energyMiddle);
            ++unscattered;
        } else {
            ASSERT_GE(energy, 0.0);
            ASSERT_LE(energy, r.energyMiddle * 1.0001);
        }
        const int b = static_cast<int>(std::upper_bound(edges + 1, edges + kBins, theta) - (edges + 1));
        ++counts[b];
    }
    EXPECT_GT(unscattered, 0);
    double chi2 = 0.0;
    const double expected = static_cast<double>(kSamples) / kBins;
    for (int c : counts)
        chi2 += (c - expected) * (c - expected) / expected;
    // 19 degrees of freedom: 43.8 is the 99.9 % point.
    EXPECT_LT(chi2, 43.8);
}

TEST(RuthDistr, IonsScatteredUpToTheTailLimitKeepTheirEnergy)
{
    test::InstalledSession state;
    Session& s = state.state();
    // Lead on polyethylene: the carbon tail ends at about 0.9 degrees, the hydrogen tail at 0.2; beyond
    // each limit the component's energies are undefined (-777).
    const RuthDistr r(s.options, s.nuclear, Lead208(), 20.0, Polyethylene(0.1), 0.1, 30.0, 1.0);
    ASSERT_GE(r.GetStatus(), RuthDistr::kNoTail);
    const distribution& carbon = *r.EnergyAfter(0);
    const double step = carbon.GetStep();
    int last = 0;   // the last bin of the carbon tail
    while (last < carbon.GetNumberOfBins() && !IsMissing(carbon.GetBin(last + 1)))
        ++last;
    ASSERT_LT(last, carbon.GetNumberOfBins());
    EXPECT_NEAR(carbon.GetX(last + 1) + 0.005, r.tailLimit[0], step + 1e-9);
    // Just beyond the last defined bin the energy is that bin's, not a mix with -777.
    for (double f : {0.0, 0.2, 0.5, 0.9}) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(r.EnergyAtAngle(carbon.GetX(last) + f * step), carbon.GetBin(last), 1e-12);
    }
    // Inside the tails the energy is interpolated and the larger of the components'.
    const double theta = 0.5 * (carbon.GetX(40) + carbon.GetX(41));
    const distribution& hydrogen = *r.EnergyAfter(1);
    const double fromHydrogen =
        IsMissing(hydrogen.GetBin(40)) ? 0.0 : 0.5 * (hydrogen.GetBin(40) + hydrogen.GetBin(41));
    const double expected = std::max(0.5 * (carbon.GetBin(40) + carbon.GetBin(41)), fromHydrogen);
    EXPECT_NEAR(r.EnergyAtAngle(theta), expected, 1e-9 * expected);
    EXPECT_EQ(r.EnergyAtAngle(0.015), r.energyMiddle);
    // Beyond every limit no component defines an energy: the ion is given none.
    EXPECT_EQ(r.EnergyAtAngle(r.thetaMax - 0.5 * step), 0.0);
}
