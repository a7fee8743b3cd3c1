#include "nucdata/nuclear_data_in_force.h"
#include "reactions/prefragment/Fireball.h"

#include "nucdata/coulomb_barriers.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "reactions/prefragment/thermalization.h"
#include "reaction_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zefo;

namespace {

constexpr double kPi = std::numbers::pi;

// Geometric correction and friction off: the plain overlap geometry.
FireballParameters plainGeometry()
{
    FireballParameters p;
    p.geomAACorrection = 0;
    p.friction = 0;
    return p;
}

// The sum of the ring cross sections of every prefragment from A = 1 to Ap - 1, mb.
double summedAbrasionCrossSection(Fireball& fireball)
{
    double sum = 0.0, above = 0.0, at = 0.0;
    for (int A = 1; A < fireball.projectileA(); ++A)
        sum += fireball.AbrasionCrossSection(A, above, at);
    return sum;
}

} // namespace

// The abraded share of the projectile against the exact volume of the projectile sphere inside the
// straight cylinder the target cuts out (by numerical integration of the chord lengths). Exact where the
// target passes wholly inside the projectile (a sphere with a cylindrical hole: 1 - (1 - mu^2)^(3/2)) or the
// projectile wholly inside the target; elsewhere the closed forms approximate it, worst near b = |Rp - Rt|.
TEST(Fireball, OverlapAgreesWithTheExactSphereCylinderVolume)
{
    struct Row { double Rp, Rt, b, exact, tolerance; };
    const Row rows[] = {
        {7.3, 2.3, 0.0, 0.145143, 1e-5}, {2.3, 7.3, 3.0, 1.0, 1e-12}, {5.0, 5.0, 0.0, 1.0, 1e-12},
        {7.3, 2.3, 2.0, 0.139115, 0.06}, {7.3, 2.3, 5.0, 0.099835, 0.06}, {7.3, 2.3, 8.0, 0.016081, 0.06},
        {2.3, 7.3, 6.0, 0.862915, 0.06}, {2.3, 7.3, 8.5, 0.130236, 0.06}, {5.0, 5.0, 2.0, 0.818541, 0.06},
        {5.0, 5.0, 5.0, 0.404143, 0.06}, {5.0, 5.0, 8.0, 0.076978, 0.06}, {7.3, 2.3, 9.6, 0.0, 1e-12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "Rp " << row.Rp << " Rt " << row.Rt << " b " << row.b);
        const FireballOverlap o = Fireball::Overlap(row.Rp, row.Rt, row.b);
        EXPECT_NEAR(o.F, row.exact, row.tolerance * std::max(row.exact, 1e-12) + 1e-12);
    }
    // Inside the projectile: the central flag, both full chords; the excess surface of a whole projectile
    // inside the target vanishes.
    const FireballOverlap inside = Fireball::Overlap(7.3, 2.3, 1.0);
    EXPECT_TRUE(inside.central);
    EXPECT_EQ(inside.Ct, 4.6);
    EXPECT_EQ(inside.Cp, 14.6);
    const FireballOverlap swallowed = Fireball::Overlap(2.3, 7.3, 1.0);
    EXPECT_FALSE(swallowed.central);
    EXPECT_EQ(swallowed.dS, 0.0);
    EXPECT_EQ(Fireball::Overlap(7.3, 2.3, 9.7).dS, 0.0);
}

// The tables of 238U on beryllium over b in [0, Rp + Rt] with the radii of the nuclear-radius formula:
// the abraded number falls from the central value to 0 at grazing; the geometric correction continues it
// to the whole projectile at b = 0 as a square root of b; without it the central region has no excess
// surface.
TEST(Fireball, TablesOfAHeavyProjectileOnALightTarget)
{
    ScopedSession state;
    test::ReactionInForce reaction(state.state(), 92, 146, 500.0, 4);
    Fireball corrected(FireballParameters{});
    Fireball plain(plainGeometry());
    corrected.Update();
    plain.Update();
    ASSERT_TRUE(corrected.IsCurrent());
    EXPECT_NEAR(corrected.Rp(), NuclearRadius(Celement(92, 146, 0, 0)), 1e-12);
    EXPECT_NEAR(corrected.Rt(), NuclearRadius(Celement(4, 5, 0, 0)), 1e-12);
    const distribution& F = corrected.AbradedNucleons();
    const int n = F.GetNumberOfBins();
    EXPECT_STREQ(F.GetTitle(), "fireball - F");
    EXPECT_STREQ(corrected.ExcessSurface().GetTitle(), "fireball - S");
    EXPECT_STREQ(corrected.ProjectileChords().GetTitle(), "fireball - ChP");
    EXPECT_STREQ(corrected.TargetChords().GetTitle(), "fireball - ChT");
    EXPECT_NEAR(F.GetXMax(), corrected.Rp() + corrected.Rt(), 1e-12);
    EXPECT_NEAR(F.GetBin(0), 238.0, 1e-9);
    EXPECT_NEAR(F.GetBin(n), 0.0, 1e-9);
    for (int i = 1; i <= n; ++i)
        EXPECT_LE(F.GetBin(i), F.GetBin(i - 1)) << "bin " << i;
    // b < Rp - Rt is the central region: the last bin below it.
    const int c = corrected.CentralIndex();
    EXPECT_LT(F.GetX(c), corrected.Rp() - corrected.Rt());
    EXPECT_GE(F.GetX(c + 1), corrected.Rp() - corrected.Rt());
    // The correction: Ap - k sqrt(b) up to the bin after the central region.
    const double k = (238.0 - F.GetBin(c + 1)) / std::sqrt(F.GetX(c + 1));
    EXPECT_NEAR(F.GetBin(c / 2), 238.0 - k * std::sqrt(F.GetX(c / 2)), 1e-9);
    // Without it: the sphere with a cylindrical hole, and no surface in the central region.
    const double mu = plain.Rt() / plain.Rp();
    EXPECT_NEAR(plain.AbradedNucleons().GetBin(0), 238.0 * (1.0 - std::pow(1.0 - mu * mu, 1.5)), 1e-9);
    EXPECT_EQ(plain.ExcessSurface().GetBin(0), 0.0);
    EXPECT_GT(corrected.ExcessSurface().GetBin(0), 0.0);
}

// The rings of all prefragments tile the disc of the geometric cross section pi (Rp + Rt)^2 (10 mb per
// fm^2): with a target smaller than the projectile the corrected geometry reaches b = 0; a larger target
// abrades the whole projectile inside the disc of b(A = 1), which no prefragment shares.
TEST(Fireball, AbrasionCrossSectionsTileTheGeometricCrossSection)
{
    struct Row { const char* what; int Zp, Np, Zt; };
    const Row rows[] = {{"238U on Be", 92, 146, 4}, {"58Ni on Be", 28, 30, 4}, {"12C on Pb", 6, 6, 82},
                        {"40Ar on Ni", 18, 22, 28}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedSession state;
        test::ReactionInForce reaction(state.state(), row.Zp, row.Np, 500.0, row.Zt);
        Fireball fireball(FireballParameters{});
        fireball.Update();
        const double geometric = kPi * std::pow(fireball.Rp() + fireball.Rt(), 2) * 10.0;
        const double central = kPi * std::pow(fireball.ImpactParameter(1.0), 2) * 10.0;
        const double sum = summedAbrasionCrossSection(fireball);
        EXPECT_NEAR(sum + (row.Zt > row.Zp ? central : 0.0), geometric, 0.01 * geometric);
        EXPECT_LT(central, 0.01 * geometric + (row.Zt > row.Zp ? geometric : 0.0));
    }
}

// Edge cases of the prefragment geometry.
TEST(Fireball, PrefragmentGeometryAtTheEdges)
{
    ScopedSession state;
    test::ReactionInForce reaction(state.state(), 92, 146, 500.0, 4);
    Fireball plain(plainGeometry());
    plain.Update();
    const double top = plain.Rp() + plain.Rt();
    double above = 0.0, at = 0.0;

    // The projectile itself counts as 0.001 removed nucleons: a grazing b and a tiny surface; one removed
    // nucleon already takes the outer 16 % of the disc.
    plain.SetPrefragmentMass(238.0, true);
    EXPECT_GT(plain.impactParameter(), 0.99 * top);
    EXPECT_LE(plain.impactParameter(), top);
    distribution surface = plain.ExcessSurface();
    EXPECT_LT(plain.excessSurfaceTimesFactor(), 0.01 * surface.MaxValue());
    EXPECT_NEAR(plain.AbrasionCrossSection(237.0, above, at), 0.16 * kPi * top * top * 10.0,
                0.02 * kPi * top * top * 10.0);

    // More nucleons than a central collision abrades (about 34 without the correction): b = 0 and the
    // central geometry, the distortion factor of the removed share.
    plain.SetPrefragmentMass(100.0, true);
    EXPECT_EQ(plain.impactParameter(), 0.0);
    const double x = 138.0 / 238.0;
    EXPECT_NEAR(plain.distortionFactor(), 1.0 + 1.5 * x + 2.5 * x * x, 1e-12);
    EXPECT_NEAR(plain.excessSurfaceTimesFactor(), plain.ExcessSurface().GetBin(0) * plain.distortionFactor(),
                1e-12);
    EXPECT_EQ(plain.AbrasionCrossSection(100.0, above, at), 0.0);   // no surface, no ring

    // No ring leads beyond the projectile.
    EXPECT_EQ(plain.AbrasionCrossSection(238.0, above, at), 0.0);
    EXPECT_EQ(plain.AbrasionCrossSection(250.0, above, at), 0.0);
}

// A target larger than the projectile abrades it wholly below b = Rt - Rp, with no excess surface; the
// lightest prefragment still takes its impact parameter there.
TEST(Fireball, LargeTargetAbradesTheWholeProjectileInside)
{
    ScopedSession state;
    test::ReactionInForce reaction(state.state(), 6, 6, 500.0, 82);
    Fireball fireball(FireballParameters{});
    fireball.Update();
    const distribution& F = fireball.AbradedNucleons();
    for (int i = 0; F.GetX(i) < fireball.Rt() - fireball.Rp(); ++i) {
        EXPECT_EQ(F.GetBin(i), 12.0);
        EXPECT_EQ(fireball.ExcessSurface().GetBin(i), 0.0);
    }
    double above = 0.0, at = 0.0;
    const double ring = fireball.AbrasionCrossSection(1.0, above, at);
    EXPECT_EQ(fireball.CentralIndex(), 0);
    EXPECT_GT(ring, 0.0);
    EXPECT_GT(above, 0.0);
}

// The mean excitation: the surface energy gamma x dS x f plus the friction k1 Cp + k2 Cp Ct; the filled
// distribution is a Gaussian of width sqrt(dA) x the width coefficient cut at mean - 7 sigma (or 0.001
// MeV) and mean + 3 sigma.
TEST(Fireball, PrefragmentExcitationAndItsDistribution)
{
    ScopedSession state;
    test::ReactionInForce reaction(state.state(), 92, 146, 500.0, 4);
    FireballParameters parameters;
    parameters.frictionCoef2 = 0.25;
    Fireball fireball(parameters);
    ASSERT_TRUE(fireball.ensureCurrent(CurrentReactionPartners()));
    const double mean = fireball.PrefragmentExcitation(200, false, true, false);
    const double surface = 0.95 * fireball.excessSurfaceTimesFactor();
    const double friction =
        6.5 * fireball.chordProjectile() + 0.25 * fireball.chordProjectile() * fireball.chordTarget();
    EXPECT_GT(fireball.chordProjectile(), 0.0);
    EXPECT_GT(fireball.chordTarget(), 0.0);
    EXPECT_NEAR(fireball.frictionEnergy(), friction, 1e-12);
    EXPECT_NEAR(mean, surface + friction, 1e-12);
    const double sigma = std::sqrt(38.0) * 9.6;
    distribution& d = fireball.ExcitationDistribution();
    EXPECT_NEAR(d.Low(), std::max(mean - 7.0 * sigma, 0.001), 1e-9);
    EXPECT_NEAR(d.High(), mean + 3.0 * sigma, 1e-9);
    EXPECT_NEAR(d.GetBin(d.BinOf(mean)), 1.0, 0.01);
    // Heavier prefragments: fewer removed nucleons, less excitation.
    EXPECT_LT(fireball.PrefragmentExcitation(220, false, false, false), mean);
}

// The tables follow the reaction they are made current for: ensureCurrent rebuilds them for another beam,
// another target material or another switch of the record, and forgets the prefragment of the old geometry.
TEST(Fireball, EnsureCurrentFollowsTheReaction)
{
    ScopedSession state;
    test::ReactionInForce reaction(state.state(), 92, 146, 500.0, 4);
    Fireball fireball(FireballParameters{});
    EXPECT_FALSE(fireball.IsCurrent(CurrentReactionPartners()));
    ASSERT_TRUE(fireball.ensureCurrent(CurrentReactionPartners()));
    const double onBeryllium = fireball.ImpactParameter(200.0);
    EXPECT_TRUE(fireball.IsCurrent(CurrentReactionPartners()));

    reaction.target = Compound(LayerDefaults{}, 6, 1000.0, 0);
    EXPECT_FALSE(fireball.IsCurrent(CurrentReactionPartners()));
    ASSERT_TRUE(fireball.ensureCurrent(CurrentReactionPartners()));
    fireball.SetPrefragmentMass(200.0, false);   // same mass, new geometry
    EXPECT_TRUE(fireball.IsCurrent(CurrentReactionPartners()));
    EXPECT_NE(fireball.impactParameter(), onBeryllium);

    FireballParameters noCorrection;
    noCorrection.geomAACorrection = 0;
    fireball.SetParameters(noCorrection);
    EXPECT_FALSE(fireball.IsCurrent(CurrentReactionPartners()));
    ASSERT_TRUE(fireball.ensureCurrent(CurrentReactionPartners()));
    fireball.SetPrefragmentMass(200.0, false);
    EXPECT_LT(fireball.AbradedNucleons().GetBin(0), 238.0);   // the central value without the correction

    reaction.beam.SetZNQ(82, 126, 82);
    EXPECT_FALSE(fireball.IsCurrent());
    EXPECT_TRUE(fireball.ensureCurrent(CurrentReactionPartners()));
    EXPECT_EQ(fireball.projectileA(), 208);
}

// Thermalization off leaves the distribution as it is; on, every energy shrinks by its thermalized share
// and the distribution becomes the density of the scaled energies: its mean is the mean of E w(E) over
// the original one.
TEST(Fireball, ApplyThermalization)
{
    ScopedSession state;
    test::ReactionInForce reaction(state.state(), 92, 146, 100.0, 4);
    Fireball off(FireballParameters{});
    ASSERT_TRUE(off.ensureCurrent(CurrentReactionPartners()));
    off.PrefragmentExcitation(200, false, true, false);
    const distribution before = off.ExcitationDistribution();
    double mean = 0.0, sigma = 0.0;
    EXPECT_EQ(off.ApplyThermalization(200, mean, sigma), 1.0);
    EXPECT_EQ(off.ExcitationDistribution().GetXMin(), before.GetXMin());
    EXPECT_EQ(off.ExcitationDistribution().GetBin(10), before.GetBin(10));
    distribution copy = before;
    EXPECT_NEAR(mean, copy.Mean(), 1e-12);

    FireballParameters parameters;
    parameters.thermalization = 1;
    parameters.thermaTimeCoef = 1e-21;
    Fireball on(parameters);
    ASSERT_TRUE(on.ensureCurrent(CurrentReactionPartners()));
    on.PrefragmentExcitation(200, false, true, false);
    distribution original = on.ExcitationDistribution();
    const Cproj& beam = reaction.beam;
    // The expected mean: the original density weighted by E w(E), by Simpson's rule over its points.
    double weighted = 0.0, total = 0.0;
    const int n = original.GetNumberOfBins();
    for (int i = 0; i <= n; ++i) {
        const double E = original.GetX(i);
        const double w = ThermalizationFactor(E, 200, on.chordTarget(), on.chordProjectile(), beam.GetA(),
                                              beam.GetEnergy(), 1e-21);
        const double simpson = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        weighted += simpson * original.GetBin(i) * E * w;
        total += simpson * original.GetBin(i);
    }
    const double factor = on.ApplyThermalization(200, mean, sigma);
    EXPECT_GT(factor, 0.0);
    EXPECT_LT(factor, 1.0);
    EXPECT_LT(mean, original.Mean());
    EXPECT_NEAR(mean, weighted / total, 0.03 * weighted / total);
    EXPECT_NEAR(on.ExcitationDistribution().MaxValue(), 1.0, 1e-12);
}
