// The fragment velocity, momentum-width and convolution models with explicit settings and model objects:
// 48Ca on beryllium with the AME2020 masses, as the transport passes them per fragment.
#include "reactions/evaporation/evaporation_in_force.h"
#include "reactions/kinematics/convolution_momentum.h"
#include "reactions/kinematics/fragment_models.h"
#include "reactions/kinematics/fragment_velocity.h"
#include "reactions/kinematics/kinematics_in_force.h"
#include "reactions/kinematics/momentum_width.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "support/installed_session.h"
#include "transport/transport_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zefo;

namespace {

Celement Nucleus(int Z, int N) { return Celement(Z, N, Z, 1); }

// 48Ca at E MeV/u on a beryllium target (or the target element Zt), with both prefragment models and a
// working distribution of 64 bins; models holds the options of a fresh session.
struct CalciumBeam {
    explicit CalciumBeam(double E = 140.0, int Zt = 4)
        : beam(20, 28, 20, E, 1.0, Cproj::kPnA), target(LayerDefaults{}, Zt, 1000.0, 0)
    {
        const ReactionPartners partners{&beam, &target, {}, nullptr};
        models = FragmentModelsWithoutObjects(state.state().options, state.state().nuclear, partners);
        models.first = &first;
        models.second = &second;
        models.convolution = &work;
        models.convolutionRecord = &record;
    }
    VelocityModelSettings& velocity() { return models.settings.velocity; }
    double centreOfMass() const
    {
        return beam.GetBareIonMass(CurrentNuclearData(),
                                   CurrentOptions().option) / (beam.GetBareIonMass(CurrentNuclearData(),
                                           CurrentOptions().option) + target.GetElementValue(0));
    }
    // The two-body value the limit and model 4 must give: the forward ejectile of 48Ca + target ->
    // fragment + residue at the beam angle.
    double twoBody(const Celement& fragment, double angle_mrad)
    {
        const int Zt = target.GetElementZ(0), Nt = target.IngredientN(0);
        const Celement residue(20 + Zt - fragment.GetZ(), 28 + Nt - fragment.GetN(), 0, 0);
        return TwoBodyVelocityRatio(CurrentNuclearData(), CurrentOptions().option, beam.GetEnergy(), beam,
                                    Nucleus(Zt, Nt), fragment, residue,
                                    RadToDeg(angle_mrad * 1e-3), 64);
    }

    test::InstalledSession state;
    Cproj beam;
    Compound target;
    Fireball first{FireballParameters{}};
    Fireball second{kFixedFireballParameters};
    distribution work{0.0, 1.0, 64};
    ConvolutionResult record;
    FragmentModels models;
};

// What the returned distribution itself says: trapezoid mean, the largest point refined by the parabola
// through its neighbours, and the half-maximum crossings interpolated linearly.
struct Moments {
    double mean = 0.0, peak = 0.0, left = 0.0, right = 0.0;
    double fwhm() const { return right - left; }
};

Moments MomentsOf(const distribution& d)
{
    Moments m;
    const int n = d.GetNumberOfBins();
    double sum = 0.0, moment = 0.0;
    int top = 0;
    for (int i = 0; i <= n; ++i) {
        const double w = (i == 0 || i == n) ? 0.5 : 1.0;
        sum += w * d.GetBin(i);
        moment += w * d.GetBin(i) * d.GetX(i);
        if (d.GetBin(i) > d.GetBin(top))
            top = i;
    }
    m.mean = moment / sum;
    m.peak = d.GetX(top);
    if (top > 0 && top < n) {
        const double a = d.GetBin(top - 1), b = d.GetBin(top), c = d.GetBin(top + 1);
        m.peak += 0.5 * (a - c) / (a - 2.0 * b + c) * d.GetStep();
    }
    const double half = d.GetBin(top) / 2.0;
    int i = top;
    while (i > 0 && d.GetBin(i) > half)
        --i;
    m.left = d.GetX(i) + (half - d.GetBin(i)) / (d.GetBin(i + 1) - d.GetBin(i)) * d.GetStep();
    i = top;
    while (i < n && d.GetBin(i) > half)
        ++i;
    m.right = d.GetX(i - 1) + (d.GetBin(i - 1) - half) / (d.GetBin(i - 1) - d.GetBin(i)) * d.GetStep();
    return m;
}

} // namespace

TEST(FragmentVelocityModels, TwoBodyModelIsTheTwoBodyKinematics)
{
    CalciumBeam ca;
    struct Row { const char* what; Celement fragment; double angle_mrad; };
    const Row rows[] = {
        {"46Ar forward", Nucleus(18, 28), 0.0},   {"44S forward", Nucleus(16, 28), 0.0},
        {"47Ca forward", Nucleus(20, 27), 0.0},   {"49Ca (pick-up) forward", Nucleus(20, 29), 0.0},
        {"46Ar at 20 mrad", Nucleus(18, 28), 20.0}, {"40Cl at 35 mrad", Nucleus(17, 23), 35.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ca.velocity().beamAngleX_mrad = row.angle_mrad;
        const double expected = ca.twoBody(row.fragment, row.angle_mrad);
        ASSERT_GT(expected, ca.centreOfMass());   // forward ejectiles outrun the centre of mass
        EXPECT_EQ(FragmentVelocityRatio(ca.models, ca.beam, row.fragment, 140.0, kTwoBodyVelocityModel, false,
                                        &ca.target, false),
                  expected);
    }
}

// With "VelocityExceed" on, no fragmentation product of any model is faster than the two-body value; a
// model value above it becomes it, also for a pick-up fragment. Off, or for another mechanism, the model
// value stands.
TEST(FragmentVelocityModels, TwoBodyLimitCapsFragmentation)
{
    CalciumBeam ca;
    ca.velocity().beamAngleX_mrad = 10.0;
    ca.velocity().V0 = 1.2;   // model 0 above every two-body value
    std::vector<Celement> fragments;
    for (int Z = 14; Z <= 21; Z += 2)
        for (int N = Z + 2; N <= 29; N += 3)
            fragments.push_back(Nucleus(Z, N));
    for (const Celement& fragment : fragments) {
        const double limit = ca.twoBody(fragment, 10.0);
        for (int model : {0, 1, 2, 3, 5}) {
            SCOPED_TRACE(fragment.Name() + " model " + std::to_string(model));
            const double v =
                FragmentVelocityRatio(ca.models, ca.beam, fragment, 140.0, model, true, &ca.target, false);
            EXPECT_LE(v, std::max(limit, ca.centreOfMass()) + 1e-12);
            if (model == 0) {
                EXPECT_EQ(v, std::max(limit, ca.centreOfMass()));
            }
        }
    }

    // One picked-up neutron under Borrel: 1 plus the shift times the pick-up factor, above the two-body
    // value, which caps it.
    ca.velocity().shift = 0.2;
    const Celement pickup = Nucleus(20, 29);
    const double model = VelocityRatioByModel(ca.models, ca.beam, pickup, 140.0, 1);
    EXPECT_NEAR(model, 1.2 * PickupVelocityFactor(ca.beam, 1.0, 140.0), 1e-12);
    const double limit = ca.twoBody(pickup, 10.0);
    ASSERT_GT(model, limit);
    EXPECT_EQ(FragmentVelocityRatio(ca.models, ca.beam, pickup, 140.0, 1, true, &ca.target, false), limit);
    EXPECT_EQ(FragmentVelocityRatio(ca.models, ca.beam, pickup, 140.0, 1, false, &ca.target, false), model);
    ca.velocity().velocityExceed = 0;
    EXPECT_EQ(FragmentVelocityRatio(ca.models, ca.beam, pickup, 140.0, 1, true, &ca.target, false), model);
    ca.velocity().velocityExceed = 1;
    ca.models.settings.mechanism = 10;   // a secondary target: no cap, and no pick-up rule
    EXPECT_EQ(FragmentVelocityRatio(ca.models, ca.beam, pickup, 140.0, 1, true, &ca.target, false),
              BorrelVelocityRatio(ca.velocity(), ca.beam, pickup, BareMassOf(ca.models, ca.beam),
                                  BareMassOf(ca.models, pickup), 140.0));
}

TEST(FragmentVelocityModels, TwoBodyFallbacksAndCentreOfMass)
{
    CalciumBeam ca;
    ca.velocity().V0 = 0.95;
    struct Row { const char* what; Celement fragment; double angle_mrad; double expected; };
    const Row rows[] = {
        // 48Ca + 9Be: a fragment above Z = 24 or N = 33 leaves no residue nucleus.
        {"residue Z below 0", Nucleus(25, 25), 0.0, 0.95},
        {"residue N below 0", Nucleus(20, 34), 0.0, 0.95},
        {"residue N below 0, at an angle", Nucleus(20, 34), 20.0, 0.95},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ca.velocity().beamAngleX_mrad = row.angle_mrad;
        EXPECT_EQ(FragmentVelocityRatio(ca.models, ca.beam, row.fragment, 140.0, kTwoBodyVelocityModel, true,
                                        &ca.target, false),
                  row.expected);
    }

    // Fusion residues move with the centre of mass of the beam and the main ingredient; the mechanisms
    // 3 to 7 keep the beam velocity.
    // CH2 written hydrogen first: carbon, the second ingredient, is the main one by mass.
    Compound mixed(LayerDefaults{}, 1, 100.0, 1);
    ASSERT_TRUE(mixed.SetIngredientAtoms(0, 2, true));
    mixed.SetIngredientUsed(1, true, true);
    mixed.SetIngredientZ(1, 6, true);
    mixed.SetMainIngredient(-1);
    ASSERT_EQ(mixed.MainIngredientIndex(), 1);
    const double Mp = ca.beam.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    struct FusionRow { int mechanism; double expected; };
    const FusionRow fusion[] = {
        {1, Mp / (Mp + mixed.GetElementValue(1))}, {2, Mp / (Mp + mixed.GetElementValue(1))},
        {0, Mp / (Mp + mixed.GetElementValue(0))}, {9, Mp / (Mp + mixed.GetElementValue(0))},
        {3, 1.0}, {7, 1.0},
    };
    for (const FusionRow& row : fusion) {
        SCOPED_TRACE(row.mechanism);
        EXPECT_DOUBLE_EQ(FusionResidueVelocityRatio(CurrentNuclearData(), CurrentOptions().option,
                                                    row.mechanism, ca.beam, &mixed), row.expected);
        ca.models.settings.mechanism = row.mechanism;
        const Celement residue = Nucleus(26, 30);
        EXPECT_DOUBLE_EQ(FragmentVelocityRatio(ca.models, ca.beam, residue, 140.0, kFusionVelocityModel, true,
                                               &mixed, false),
                         row.expected);
    }
}

// Rami: the prefragment's excitation in the first model, at the prefragment mass the second model's search
// finds, taken from the relative motion.
TEST(FragmentVelocityModels, RamiTakesTheExcitationFromTheMotion)
{
    CalciumBeam ca;
    for (const Celement& fragment : {Nucleus(18, 26), Nucleus(14, 16), Nucleus(19, 28)}) {
        SCOPED_TRACE(fragment.Name());
        ASSERT_TRUE(ca.second.ensureCurrent(ca.models.partners));
        ASSERT_TRUE(ca.first.ensureCurrent(ca.models.partners));
        const double Apf = BuildDecayDaughters(ca.models.settings.search, ca.second, fragment).A;
        EXPECT_GE(Apf, fragment.GetAValue());
        for (bool prefragment : {true, false}) {
            ca.velocity().ramiPrefragment = prefragment;
            const double A = prefragment ? Apf : fragment.GetAValue();
            const double Ex = ca.first.PrefragmentExcitation(static_cast<int>(A), false, false, false);
            ASSERT_GT(Ex, 0.0);
            const double expected = std::sqrt(1.0 - 2.0 * Ex / (140.0 * A));
            EXPECT_NEAR(RamiVelocityRatio(ca.models, fragment, 140.0), expected, 1e-12);
            // Below E = 2 Ex / A the excitation could not have come from the motion.
            EXPECT_EQ(RamiVelocityRatio(ca.models, fragment, 1.9 * Ex / A), 0.01);
        }
    }
    EXPECT_EQ(RamiVelocityRatio(ca.models, ca.beam, 140.0), 1.0);
    EXPECT_NEAR(VelocityRatioByModel(ca.models, ca.beam, Nucleus(18, 26), 140.0, 2),
                RamiVelocityRatio(ca.models, Nucleus(18, 26), 140.0), 1e-15);
}

// The record of a call describes the distribution it leaves: its mean and peak velocities, its FWHM and the
// half widths on both sides, which the low-momentum tail makes unequal.
TEST(ConvolutionMomentumDistribution, RecordMatchesTheMomentsOfTheDistribution)
{
    CalciumBeam ca;
    const double beta = BetaFromEnergyPerNucleon(140.0);
    struct Row { const char* what; Celement fragment; int method; };
    const Row rows[] = {
        {"46Ar, excitation", Nucleus(18, 28), 1}, {"40Ar, separation", Nucleus(18, 22), 0},
        {"30Si, both", Nucleus(14, 16), 2},       {"47Ca, excitation", Nucleus(20, 27), 1},
        {"36S, both", Nucleus(16, 20), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ca.models.settings.convolution.method = row.method;
        const ConvolutionResult r = ConvolutionMomentumDistribution(ca.models, row.fragment, 140.0, 0, 1.0);
        EXPECT_EQ(r, ca.record);
        const Moments m = MomentsOf(ca.work);
        const double step = ca.work.GetStep();
        const auto ratio = [&](double p) { return BetaFromMomentum(CurrentOptions(), CurrentNuclearData(),
                                                                   row.fragment, p, 0.0) / beta; };
        // Both means integrate the same points (Simpson against the trapezoid): far below one bin.
        EXPECT_NEAR(r.meanVelocityRatio, ratio(m.mean), ratio(m.mean) * 0.05 * step / m.mean);
        // The refined peaks agree within half a bin.
        EXPECT_NEAR(r.peakVelocityRatio, ratio(m.peak), ratio(m.peak) * 0.5 * step / m.peak);
        EXPECT_NEAR(r.fwhm, m.fwhm(), 0.01 * m.fwhm());
        EXPECT_NEAR(r.sigma, r.fwhm / 2.3548, 1e-3 * r.sigma);
        EXPECT_NEAR((r.leftSigma + r.rightSigma) / 2.0, r.sigma, 0.5 * step);
        // The friction tail: the left side is wider, the mean lies below the peak, and both are slower
        // than the beam.
        EXPECT_GT(r.slopeEnergy, 0.0);
        EXPECT_GT(r.leftSigma, r.rightSigma);
        EXPECT_LT(r.meanVelocityRatio, r.peakVelocityRatio);
        EXPECT_LT(r.peakVelocityRatio, 1.0);
    }
}

// The projectile itself removes nothing: a Gaussian of the reduced width, boosted and weakened by the
// target's Coulomb field, around the beam momentum.
TEST(ConvolutionMomentumDistribution, ProjectileIsAGaussianAtTheBeamMomentum)
{
    CalciumBeam ca;
    const ConvolutionResult r = ConvolutionMomentumDistribution(ca.models, ca.beam, 140.0, 1, 1.0);
    const double Mp = ca.beam.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double I = GammaFromEnergyPerNucleon(140.0) * std::sqrt(Mp / (Mp - 1.0)) * 91.5
                     * std::sqrt(CoulombTransmissionFactor(ca.beam, ca.target, 140.0));
    EXPECT_EQ(r.slopeEnergy, 0.0);
    EXPECT_NEAR(r.sigma, I, 0.005 * I);   // the FWHM interpolated on 64 points over -+3 sigma
    EXPECT_NEAR(r.leftSigma, r.rightSigma, 0.005 * I);
    EXPECT_NEAR(r.meanVelocityRatio, 1.0, 1e-9);
    EXPECT_NEAR(r.peakVelocityRatio, 1.0, 1e-5);
    EXPECT_NEAR(ca.work.Mean(), MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ca.beam,
                                                             140.0, 0.0), 1e-6);
}

TEST(ConvolutionMomentumDistribution, PickupMirrorSlopeAndSeparationEnergy)
{
    CalciumBeam ca;
    {
        SCOPED_TRACE("one-neutron pick-up: the projectile's distribution, shifted and scaled to 49/48");
        const double f = PickupVelocityFactor(ca.beam, 1.0, 140.0);
        ConvolutionMomentumDistribution(ca.models, ca.beam, 140.0, 0, f);
        distribution reference(ca.work);
        reference.ScaleX(49.0 / 48.0, true);
        const Celement pickup = Nucleus(20, 29);
        const ConvolutionResult r = ConvolutionMomentumDistribution(ca.models, pickup, 140.0, 1, 1.0);
        EXPECT_NEAR(ca.work.GetXMin(), reference.GetXMin(), 1e-9);
        EXPECT_NEAR(ca.work.GetXMax(), reference.GetXMax(), 1e-9);
        for (int i = 0; i <= ca.work.GetNumberOfBins(); ++i)
            EXPECT_NEAR(ca.work.GetBin(i), reference.GetBin(i), 1e-12);
        EXPECT_NEAR(r.sigma, reference.SigmaFromFWHM(nullptr), 1e-9);
        EXPECT_LT(r.meanVelocityRatio, 1.0);
    }
    {
        SCOPED_TRACE("light fragment with symmetry: its mirror's mean velocity, the factor applied once");
        const Celement light = Nucleus(8, 12);   // 20O; its mirror on the line through 48Ca: 28Mg
        Celement mirror(light);
        ASSERT_TRUE(SymmetricReferenceFragment(ca.beam, light, mirror));
        const auto meanRatio = [&](const Celement& fragment, int mode, double factor) {
            return ConvolutionMomentumDistribution(ca.models, fragment, 140.0, mode, factor)
                .meanVelocityRatio;
        };
        const double vMirror = meanRatio(mirror, 0, 1.0);
        const double vOwn = meanRatio(light, 0, 1.0);
        const double vSymmetric = meanRatio(light, 1, 1.0);
        ASSERT_GT(std::fabs(vOwn - vMirror), 1e-3);
        EXPECT_NEAR(vSymmetric, vMirror, 1e-12);
        ca.velocity().symmetry = 1;
        EXPECT_EQ(meanRatio(light, -1, 1.0), vSymmetric);
        // A factor moves the mirrored mean once, as much as it moves an unmirrored one (the same momentum
        // shift at a slightly other velocity); twice would double the change.
        const double f = 0.98;
        const double vOwnFactor = meanRatio(light, 0, f);
        const double vSymmetricFactor = meanRatio(light, 1, f);
        EXPECT_NEAR(vSymmetricFactor - vSymmetric, vOwnFactor - vOwn, 0.02 * std::fabs(vOwnFactor - vOwn));
    }
    {
        SCOPED_TRACE("a slope too small to fold: the Gaussian of the reduced width");
        ca.models.settings.convolution.coef[1] = 1e-4;
        const Celement argon = Nucleus(18, 28);
        const ConvolutionResult r = ConvolutionMomentumDistribution(ca.models, argon, 140.0, 0, 1.0);
        const double Mp = ca.beam.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
        const double A = FindPrefragment(ca.models, &ca.second, argon).A;
        const double I = GammaFromEnergyPerNucleon(140.0) * std::sqrt(A * std::max(Mp - A, 1.0) / (Mp - 1.0))
                         * 91.5 * std::sqrt(CoulombTransmissionFactor(argon, ca.target, 140.0));
        EXPECT_NEAR(r.sigma, I, 0.005 * I);
        EXPECT_NEAR(r.leftSigma, r.rightSigma, 0.005 * I);
        EXPECT_GT(r.slopeEnergy, 0.0);
        ca.models.settings.convolution.coef[1] = 3.0;
    }
    {
        SCOPED_TRACE("method 0: a separation energy below 8 MeV counts as 8");
        ca.models.settings.convolution.method = 0;
        const Celement calcium = Nucleus(20, 24);
        const Celement prefragment = FindPrefragment(ca.models, &ca.second, calcium).nucleus;
        ASSERT_LT(SeparationFromProjectile(ca.models, prefragment), 8.0);
        EXPECT_EQ(ConvolutionMomentumDistribution(ca.models, calcium, 140.0, 0, 1.0).slopeEnergy, 8.0);
        // An unknown method counts as the nearest one.
        ca.models.settings.convolution.method = 7;
        const ConvolutionResult seven = ConvolutionMomentumDistribution(ca.models, calcium, 140.0, 0, 1.0);
        ca.models.settings.convolution.method = 2;
        EXPECT_EQ(seven, ConvolutionMomentumDistribution(ca.models, calcium, 140.0, 0, 1.0));
    }
    {
        SCOPED_TRACE("no working distribution: the beam velocity and no width");
        ca.models.convolution = nullptr;
        const Celement argon = Nucleus(18, 28);
        EXPECT_EQ(ConvolutionMomentumDistribution(ca.models, argon, 140.0, 0, 1.0), ConvolutionResult{});
    }
}

// Velocity model 3 is the peak of the convolution distribution and width model 3 its sigma, with the
// pick-up factor of the velocity rules and the symmetry setting of the width.
TEST(ConvolutionMomentumDistribution, VelocityAndWidthModelThree)
{
    CalciumBeam ca;
    const Celement argon = Nucleus(18, 28);
    const ConvolutionResult r = ConvolutionMomentumDistribution(ca.models, argon, 140.0, 1, 1.0);
    EXPECT_EQ(VelocityRatioByModel(ca.models, ca.beam, argon, 140.0, 3), r.peakVelocityRatio);
    EXPECT_EQ(MomentumWidthByModel(ca.models, argon, 3, true, false), r.sigma);
    const Celement pickup = Nucleus(20, 29);
    const double f = PickupVelocityFactor(ca.beam, 1.0, 140.0);
    EXPECT_EQ(VelocityRatioByModel(ca.models, ca.beam, pickup, 140.0, 3),
              ConvolutionMomentumDistribution(ca.models, ca.beam, 140.0, 0, f).peakVelocityRatio);
    EXPECT_NEAR(VelocityRatioByModel(ca.models, ca.beam, pickup, 140.0, 3), f, 1e-5);
}

// Ref: Phys. Rev. C 27 (1983) 569: sigma = Q sqrt((1 / 2z)(1 / z + Y)), z = R Q / hbar c,
// Q = sqrt(2 mu E), R = 1.2 A^(1/3) fm, Y = (1 + V/2) / sqrt(1 + V) with V the Coulomb energy of the
// removed charge at R over E; hbar c = 197 MeV fm and e^2 = 1.438 MeV fm as Friedman rounds them.
TEST(MomentumWidthModels, FriedmanWidthsOfCalciumFragments)
{
    CalciumBeam ca;
    MomentumWidthSettings& width = ca.models.settings.width;
    width.friedmanPrefragment = 0;
    width.friedmanMode = 0;   // the separation energy of the fragment from 48Ca
    const double Mp = ca.beam.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
    const auto published = [&](const Celement& f, bool coulomb) {
        const double C = f.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
        const double E = f.MassExcess(CurrentNuclearData()) - ca.beam.MassExcess(CurrentNuclearData());
        const double mu = C * (Mp - C) / Mp * 931.494061;
        const double Q = std::sqrt(2.0 * mu * E);
        const double R = 1.2 * std::pow(C, 1.0 / 3.0);
        const double V = coulomb ? (20.0 - f.GetZ()) * 1.438 * f.GetZ() / R / E : 0.0;
        const double Y = (1.0 + V / 2.0) / std::sqrt(1.0 + V);
        const double z = R * Q / 197.0;
        return Q * std::sqrt(0.5 / z * (1.0 / z + Y));
    };
    for (const Celement& fragment : {Nucleus(20, 26), Nucleus(19, 27), Nucleus(18, 28), Nucleus(18, 24),
                                     Nucleus(16, 20), Nucleus(14, 16), Nucleus(12, 12)}) {
        for (int coulomb : {1, 0}) {
            SCOPED_TRACE(fragment.Name() + (coulomb ? " with" : " without") + " Coulomb");
            width.friedmanCoulomb = coulomb;
            const double expected = published(fragment, coulomb);
            EXPECT_NEAR(FriedmanMomentumWidth(ca.models, fragment), expected, 1e-9 * expected);
            EXPECT_EQ(MomentumWidthByModel(ca.models, fragment, 2, true, false),
                      FriedmanMomentumWidth(ca.models, fragment));
        }
    }
    // The projectile costs nothing: the reduced width of the settings.
    EXPECT_EQ(FriedmanMomentumWidth(ca.models, ca.beam), 90.0);
}

// With the prefragment of the search, the width of its removal is widened by the recoil of the nucleons it
// evaporates at the temperature of its excitation, and scaled to the fragment's momentum.
TEST(MomentumWidthModels, FriedmanWithEvaporationFromThePrefragment)
{
    CalciumBeam ca;
    MomentumWidthSettings& width = ca.models.settings.width;
    const Celement fragment = Nucleus(16, 22);
    const PrefragmentOfFragment found = FindPrefragment(ca.models, &ca.second, fragment);
    ASSERT_GT(found.nucleus.GetA(), fragment.GetA());
    width.friedmanPrefragment = 0;
    const double own = FriedmanMomentumWidth(ca.models, fragment);
    width.friedmanPrefragment = 1;
    const double withEvaporation = FriedmanMomentumWidth(ca.models, fragment);
    EXPECT_NE(withEvaporation, own);

    const double w = 60.0;
    const double Ex = ca.second.PrefragmentExcitation(found.nucleus.GetA(), false, false, false);
    const LevelDensitySettings& levels = ca.models.settings.search.decay.levelDensity;
    const double T = NuclearTemperature(levels, found.nucleus, Ex, false);
    const double t = std::sqrt(T * T + 2.0 * T * 931.494061);   // a nucleon's momentum at kinetic energy T
    const double dA = found.nucleus.GetA() - fragment.GetA();
    const double expected = std::sqrt(t * t * dA + w * w) * MomentumFromEnergyPerNucleon(CurrentOptions(),
            CurrentNuclearData(), fragment, 140.0, 0.0)
                            / MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(),
                                                           found.nucleus, 140.0, 0.0);
    EXPECT_NEAR(EvaporationBroadenedWidth(ca.models, found.nucleus, fragment, w), expected, 1e-9 * expected);
    // A prefragment lighter than the fragment evaporated nothing; a beam at rest leaves the width alone.
    EXPECT_NEAR(EvaporationBroadenedWidth(ca.models, fragment, found.nucleus, w),
                w * MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), found.nucleus,
                                                 140.0, 0.0)
                    / MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), fragment, 140.0,
                                                   0.0),
                1e-9 * w);
    ca.beam.SetEnergy(0.0);
    EXPECT_EQ(EvaporationBroadenedWidth(ca.models, found.nucleus, fragment, w), w);
}

TEST(MomentumWidthModels, CoulombCorrectionOfTheReducedWidth)
{
    const Celement argon = Nucleus(18, 28);
    struct Row { const char* what; double E; int Zt; };
    const Row rows[] = {
        {"above the barrier", 140.0, 4}, {"on lead", 8.0, 82}, {"below the barrier", 2.0, 82},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalciumBeam ca(row.E, row.Zt);
        ca.models.settings.width.corrections[0] = 1;
        const double f = CoulombTransmissionFactor(argon, ca.target, row.E);
        const double reduced = f > 0.0 ? 90.0 * std::sqrt(f) : 9.0;
        const double Mp = ca.beam.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
        const double dM = Mp - argon.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option);
        EXPECT_NEAR(MomentumWidthByModel(ca.models, argon, 0, true, false),
                    reduced * std::sqrt(46.0 * dM / (Mp - 1.0)), 1e-9);
        EXPECT_NEAR(CorrectedSigma0(ca.models, 0, 90.0, argon, true), reduced, 1e-12);
        // Without the switch only an unchecked request corrects.
        ca.models.settings.width.corrections[0] = 0;
        EXPECT_EQ(CorrectedSigma0(ca.models, 0, 90.0, argon, true), 90.0);
        EXPECT_NEAR(CorrectedSigma0(ca.models, 0, 90.0, argon, false), reduced, 1e-12);
    }
    CalciumBeam below(2.0, 82);
    ASSERT_EQ(CoulombTransmissionFactor(argon, below.target, 2.0), 0.0);
}

// Fusion residues: the compound nucleus itself evaporated nothing; a lighter residue gets the recoil of the
// nucleons it evaporated, at the compound's excitation in the middle of the target (at its entrance when
// that is not positive); the transverse width is isotropic.
TEST(MomentumWidthModels, FusionResidues)
{
    CalciumBeam ca(5.0, 82);
    const Celement compound = Nucleus(102, 154);   // 256No
    FusionDepthTable depths;
    ca.models.partners.compoundNucleus = &compound;
    ca.models.fusionDepths = &depths;
    ca.models.settings.mechanism = 1;
    const Celement residue = Nucleus(102, 152);   // 254No, the 2n channel
    double longitudinal = 0.0;

    EXPECT_EQ(MomentumWidthByModel(ca.models, compound, 0, true, false), 0.001);
    EXPECT_NEAR(FragmentMomentumWidth(ca.models, compound, false, longitudinal), std::sqrt(2.0) * 0.001,
                1e-15);
    EXPECT_EQ(MomentumWidthByModel(ca.models, residue, 0, true, false), 0.0);   // no excitation yet

    const LevelDensitySettings& levels = ca.models.settings.search.decay.levelDensity;
    const auto residueWidth = [&](const Celement& from, const Celement& to, double Estar) {
        return EvaporationResidueMomentumWidth(*ca.models.nuclear, ca.models.options->option, levels, from, to,
                                               Estar);
    };
    depths.records[0][kDepthEstar] = 30.0;
    EXPECT_EQ(MomentumWidthByModel(ca.models, residue, 0, true, false),
              residueWidth(compound, residue, 30.0));
    depths.records[1][kDepthEstar] = 22.0;
    const double s = MomentumWidthByModel(ca.models, residue, 2, true, false);
    EXPECT_EQ(s, residueWidth(compound, residue, 22.0));
    EXPECT_NEAR(FragmentMomentumWidth(ca.models, residue, false, longitudinal), std::sqrt(2.0) * s, 1e-12);
    EXPECT_EQ(longitudinal, s);

    // Two neutrons of about the temperature T of 256No at 22 MeV (level density A / 8-ish) give the residue
    // a spread of sqrt(2 m T) (the residue's mass to the compound's cancels to 1 %): within 35 %.
    const double T = NuclearTemperature(levels, compound, 22.0, false);
    EXPECT_NEAR(s, std::sqrt(2.0 * 931.494 * T), 0.35 * std::sqrt(2.0 * 931.494 * T));
    // More evaporated nucleons, more recoil; no excitation, none.
    EXPECT_GT(residueWidth(compound, Nucleus(102, 150), 40.0),
              residueWidth(compound, residue, 40.0));
    EXPECT_EQ(residueWidth(compound, residue, 0.0), 0.0);
    // Without a compound nucleus there is no fusion residue.
    ca.models.partners.compoundNucleus = nullptr;
    EXPECT_EQ(MomentumWidthByModel(ca.models, residue, 0, true, false), 0.0);
}
