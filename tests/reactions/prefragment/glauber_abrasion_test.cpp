#include "reactions/prefragment/glauber_abrasion.h"

#include "nucdata/coulomb_barriers.h"
#include "reactions/prefragment/Fireball.h"
#include "reaction_fixture.h"
#include "nucdata/ReactionPartners.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zefo;

namespace {

double sharpRadius(int Z, int N) { return NuclearRadius(Celement(Z, N, 0, 0)); }

} // namespace

// The free nucleon-nucleon cross sections against measured total cross sections (the Particle Data
// Group's compilation, read off at these energies): pp 23-24 mb at 150-300 MeV and 47.5 mb at 1 GeV, np
// 35 mb at 300 MeV and 38-40 mb at 1 GeV; above 1 GeV the fit is held at its 1 GeV values.
TEST(GlauberAbrasion, NucleonNucleonCrossSectionsFollowTheMeasuredOnes)
{
    struct Row { double E, pp, np; };
    const Row rows[] = {{150.0, 23.5, 50.0}, {300.0, 24.0, 35.0}, {1000.0, 47.5, 39.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.E);
        const NucleonNucleonCrossSections s = NucleonNucleonCrossSectionsAt(row.E);
        EXPECT_NEAR(s.pp_mb, row.pp, 0.08 * row.pp);
        EXPECT_NEAR(s.np_mb, row.np, 0.08 * row.np);
    }
    EXPECT_EQ(NucleonNucleonCrossSectionsAt(1500.0).pp_mb, NucleonNucleonCrossSectionsAt(1000.0).pp_mb);
    EXPECT_EQ(NucleonNucleonCrossSectionsAt(0.0).pp_mb, 0.0);
    // A proton on a neutron-rich beam meets more unlike pairs: between sigma_pp and sigma_np.
    const NucleonNucleonCrossSections s = NucleonNucleonCrossSectionsAt(300.0);
    const double mean = MeanNucleonNucleonCrossSection_mb(300.0, 82, 126, 1, 0);
    EXPECT_NEAR(mean, (82.0 * s.pp_mb + 126.0 * s.np_mb) / 208.0, 1e-9);
}

// The thickness function integrates to the nucleon number over the plane, and the Fermi density with the
// droplet model's surface is about as thick in the middle as a sharp sphere of the same radius (within 7 %
// for iron and lead; carbon, mostly surface, 15 % thinner).
TEST(GlauberAbrasion, ThicknessFunctionHoldsTheNucleons)
{
    struct Row { int A; double tolerance; };
    for (const Row row : {Row{12, 0.2}, Row{56, 0.07}, Row{208, 0.07}}) {
        const int A = row.A;
        SCOPED_TRACE(A);
        const double R = NuclearRadius(Celement(A / 2, A - A / 2, 0, 0));
        double sum = 0.0;
        const double h = 0.01;
        for (double b = h / 2; b < R + 8.0; b += h)
            sum += 2.0 * std::numbers::pi * b * h * NuclearThickness_fm2(A, R, b);
        EXPECT_NEAR(sum, A, 0.002 * A);
        const double sharp = 2.0 * R * A / (4.0 / 3.0 * std::numbers::pi * R * R * R);
        EXPECT_NEAR(NuclearThickness_fm2(A, R, 0.0), sharp, row.tolerance * sharp);
    }
}

// Proton-nucleus reaction cross sections near 1 GeV against measured ones (Renberg et al., Nucl. Phys. A
// 183 (1972) 81, at 860 MeV: C 222 mb, Cu 782 mb, Pb 1730 mb): with the free sigma_NN the Glauber sum is
// 6-8 % high for Cu and Pb and 21 % for C, whose density a Fermi shape describes worst. Fewer nucleons are
// struck at lower energy, where sigma_NN is smaller.
TEST(GlauberAbrasion, ReactionCrossSectionsOfAProtonTarget)
{
    struct Row { int Z, N; double measured, tolerance; };
    const Row rows[] = {{6, 6, 222.0, 0.25}, {29, 34, 782.0, 0.1}, {82, 126, 1730.0, 0.1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Z);
        GlauberAbrasionTable table;
        table.Build(row.Z + row.N, sharpRadius(row.Z, row.N),
                    MeanNucleonNucleonCrossSection_mb(860.0, row.Z, row.N, 1, 0));
        EXPECT_NEAR(table.ReactionCrossSection(), row.measured, row.tolerance * row.measured);
        EXPECT_EQ(table.CrossSection(0), 0.0);
        EXPECT_EQ(table.CrossSection(row.Z + row.N + 1), 0.0);
    }
    auto meanStruck = [](double E) {
        GlauberAbrasionTable table;
        table.Build(56, sharpRadius(26, 30), MeanNucleonNucleonCrossSection_mb(E, 26, 30, 1, 0));
        double sum = 0.0;
        for (int n = 1; n <= 56; ++n)
            sum += n * table.CrossSection(n);
        return sum / table.ReactionCrossSection();
    };
    EXPECT_LT(meanStruck(300.0), meanStruck(1000.0) - 0.5);
}

// With a hydrogen target the fireball's abrasion is the Glauber one: its prefragment cross sections sum to
// the table's reaction cross section, a central collision abrades about ten nucleons of lead, not the whole
// beam, and the chords of the friction grow with the nucleons struck up to the projectile's diameter.
TEST(GlauberAbrasion, HydrogenTargetAbradesAFewNucleons)
{
    ScopedSession state;
    test::ReactionInForce reaction(state.state(), 82, 126, 1000.0, 1);
    Fireball fireball(FireballParameters{});
    fireball.Update();
    ASSERT_TRUE(fireball.singleNucleonTarget());
    const double reactionCS = fireball.glauberTable().ReactionCrossSection();
    double sum = 0.0, deep = 0.0, above = 0.0, at = 0.0;
    for (int A = 1; A < 208; ++A) {
        const double cs = fireball.AbrasionCrossSection(A, above, at);
        sum += cs;
        if (A < 180)
            deep += cs;
    }
    EXPECT_NEAR(sum, reactionCS, 1e-6 * reactionCS);
    EXPECT_LT(deep, 1e-6 * reactionCS);
    const double tenStruck = fireball.AbrasionCrossSection(198, above, at);
    fireball.SetPrefragmentMass(207, true);
    const double single = fireball.chordProjectile();
    fireball.SetPrefragmentMass(198, true);
    EXPECT_LT(single, fireball.chordProjectile());
    EXPECT_LT(fireball.chordProjectile(), 2.0 * fireball.Rp());
    // At 300 MeV/u sigma_NN is smaller: the beam's new energy rebuilds the table, fewer nucleons are struck
    // and the mass asked for last takes the new table's chord, not the one it had.
    reaction.beam.SetEnergy(300.0);
    ReactionPartners partners;
    partners.beam = &reaction.beam;
    partners.target = &reaction.target;
    ASSERT_TRUE(fireball.ensureCurrent(partners));
    EXPECT_LT(fireball.glauberTable().ReactionCrossSection(), 0.95 * reactionCS);
    EXPECT_LT(fireball.AbrasionCrossSection(198, above, at), 0.7 * tenStruck);
    fireball.SetPrefragmentMass(198, false);
    EXPECT_DOUBLE_EQ(fireball.chordProjectile(), fireball.glauberTable().MeanChord(10));
    // A beryllium target keeps the geometric abrasion.
    test::ReactionInForce beryllium(state.state(), 82, 126, 1000.0, 4);
    Fireball geometric(FireballParameters{});
    geometric.Update();
    EXPECT_FALSE(geometric.singleNucleonTarget());
}
