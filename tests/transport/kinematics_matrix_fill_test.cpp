// The kinematics matrix filled from the two-body kinematics of a fission decay (236U* -> 100Zr + 136Te)
// and of a reaction of the beam on the target, checked against the relativistic two-body transform.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "transport/kinematics_matrix_fill.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/DifCcross.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/FissionCSmatrix.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "beamline/MatrixKinem.h"
#include "transport/CalculationContext.h"
#include "transport/fission_fragment_excitations.h"
#include "transport/transport_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zefo {
namespace {

constexpr double kExcitation = 20.0;   // MeV of the compound

struct FissionDecay {
    test::InstalledSession state;
    Celement fragment{40, 60, 0, 0};   // 100Zr
    Celement partner{52, 84, 0, 0};    // 136Te
    FissileNucleus compound{state.state().options, state.state().nuclear, Celement(92, 144, 0,
                                                                                   0), kExcitation, 1.0,
                           false};
    KinematicsMatrixSetting setting;

    FissionDecay()
    {
        state.state().options.CurrentDistributionPoints = 64;
        setting.projectile = Celement(92, 146, 0, 0);
        setting.projectileEnergy = 10.0;
        setting.target = Celement(4, 5, 0, 0);
        setting.options = &state.state().options;
        setting.nuclear = &state.state().nuclear;
    }
    // The matrix filled for the decay of the compound at E (MeV/u) into fragment F.
    double Fill(MatrixKinem& m, const Celement& F, double E, double Ex, bool split, int mode) const
    {
        return FillMatrixKinem(m, setting, F, &compound, nullptr, E, Ex, split, mode);
    }
    // The decay's centre-of-mass velocity and the fragment's velocity in it at E (MeV/u).
    ReactionCinematique Kinematics(double E) const
    {
        return ReactionCinematique(CurrentNuclearData(), CurrentOptions().option, E, compound, kExcitation,
                                   setting.target, 0.0, fragment, 0.0, partner, 0.0, true);
    }
    // The compound energy (MeV/u) at which the centre of mass moves at ratio times the fragment's velocity.
    double EnergyForVelocityRatio(double ratio) const
    {
        const double beta = ratio * static_cast<double>(Kinematics(1.0).EjectileCM().beta);
        return (1.0 / std::sqrt(1.0 - beta * beta) - 1.0) * 931.494061;
    }
};

// Relativistic dOmega_cm/dOmega_lab of a product of centre-of-mass velocity beta', for a centre of mass moving
// at beta (gamma), g = beta / beta', at the laboratory angle theta (rad) on the forward branch (the larger
// centre-of-mass cosine) or, for g > 1, the backward one.
// Ref: E. Byckling, K. Kajantie, Particle Kinematics (Wiley, 1973), ch. III.
double LabSolidAngleFactor(double theta, double g, double gamma, bool backward = false)
{
    const double t2 = gamma * gamma * std::tan(theta) * std::tan(theta);
    const double root = std::sqrt(std::max(0.0, 1.0 + t2 * (1.0 - g * g)));
    const double c = (-g * t2 + (backward ? -root : root)) / (1.0 + t2);   // cos theta_cm
    const double s2 = 1.0 - c * c;
    return std::pow(gamma * gamma * (g + c) * (g + c) + s2, 1.5) / (gamma * std::fabs(1.0 + g * c));
}

TEST(MatrixKinemFill, InverseKinematicsTwoBranchesInTheIsotropicRatio)
{
    FissionDecay decay;
    const double E = decay.EnergyForVelocityRatio(3.0);   // the fragments stay within a forward cone
    MatrixKinem m;
    EXPECT_DOUBLE_EQ(decay.Fill(m, decay.fragment, E, kExcitation, false, 0), 1.0);
    const int n = m.GetNumberOfBins();
    ASSERT_EQ(n, 64);

    // The largest angle of the cone: sin(theta) = beta' / (gamma beta) ... at cos(theta_cm) = -beta'/beta.
    const ReactionCinematique k = decay.Kinematics(E);
    const double b = static_cast<double>(k.betaCM), bf = static_cast<double>(k.EjectileCM().beta);
    const double gamma = static_cast<double>(k.gammaCM);
    const double g = b / bf;
    const double expectedMax = std::atan(1.0 / (gamma * std::sqrt(g * g - 1.0)));
    EXPECT_NEAR(m.GetThetaMax(), expectedMax * 1000.0, 1e-9 * expectedMax * 1000.0);
    EXPECT_NEAR(m.AngleAxis(0)->GetXMax(), m.GetThetaMax(), 1e-9);

    // Branch weights in the ratio of the centre-of-mass solid angles on either side of the split.
    const double cosSplit = -1.0 / g;
    EXPECT_NEAR(m.LayerIntegral(1) / m.LayerIntegral(0), (1.0 + cosSplit) / (1.0 - cosSplit), 0.01);

    // Mirror symmetry in both angles and under their exchange; zero weight and the branch minimum outside.
    for (int layer = 0; layer < MatrixKinem::kLayers; ++layer)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const double v = m.Layer(layer)[static_cast<std::size_t>(m.CellIndex(i, j))];
                ASSERT_EQ(v, m.Layer(layer)[static_cast<std::size_t>(m.CellIndex(n - i, j))]);
                ASSERT_EQ(v, m.Layer(layer)[static_cast<std::size_t>(m.CellIndex(i, n - j))]);
                ASSERT_EQ(v, m.Layer(layer)[static_cast<std::size_t>(m.CellIndex(j, i))]);
            }
    const auto corner = static_cast<std::size_t>(m.CellIndex(0, 0));
    EXPECT_EQ(m.Layer(0)[corner], 0.0);
    EXPECT_EQ(m.Layer(1)[corner], 0.0);
    // Branch 1 is the faster: its smallest energy lies above branch 2's.
    EXPECT_GT(m.Layer(2)[corner], m.Layer(3)[corner]);
    const auto centre = static_cast<std::size_t>(m.CellIndex(n / 2, n / 2));
    EXPECT_GT(m.Layer(0)[centre], 0.0);
    EXPECT_GT(m.Layer(1)[centre], 0.0);
    EXPECT_GT(m.Layer(2)[centre], m.Layer(3)[centre]);

    const s_kinem_summary& s = m.Summary(0);
    EXPECT_DOUBLE_EQ(s.reactionEnergy, E);
    EXPECT_DOUBLE_EQ(s.thetaMax, m.GetThetaMax());
    EXPECT_LT(s.minEnergy, E);
    EXPECT_GT(s.maxEnergy, E);
    // The energy spectrum is ready for its rebuild over that range; the look-ups at other energies agree.
    EXPECT_DOUBLE_EQ(m.GetDistribution()->GetXMin(), s.minEnergy);
    const CalculationContext context = CalculationContextOf(decay.state.state());
    EXPECT_EQ(MaxAngleAtEnergy(context, m, E), m.GetThetaMax());
    EXPECT_LT(MaxAngleAtEnergy(context, m, 2.0 * E), m.GetThetaMax());
    EXPECT_NEAR(EnergyRangeAtEnergy(context, m, E, 0), s.maxEnergy, 1e-9);
    EXPECT_NEAR(EnergyRangeAtEnergy(context, m, E, 2), s.maxEnergy - s.minEnergy, 1e-9);
    // An isotropic emission adds the centre-of-mass energy per nucleon on average (non-relativistically).
    EXPECT_EQ(m.ApplyToDistribution(2, false, false, true), 1);
    const double cmEnergy = static_cast<double>(k.EjectileCM().TperA);
    EXPECT_NEAR(m.GetDistribution()->Mean(), E + cmEnergy, 0.02 * (E + cmEnergy));
}

TEST(MatrixKinemFill, NormalKinematicsKeepsTheForwardShare)
{
    FissionDecay decay;
    const double E = decay.EnergyForVelocityRatio(0.5);
    MatrixKinem m;
    const double share = decay.Fill(m, decay.fragment, E, kExcitation, false, 0);
    // Forward of 90 degrees in the laboratory: cos(theta_cm) > -g of an isotropic emission.
    const ReactionCinematique k = decay.Kinematics(E);
    const double g = static_cast<double>(k.betaCM / k.EjectileCM().beta);
    EXPECT_NEAR(share, (1.0 + g) / 2.0, 0.02);
    EXPECT_LT(share, 1.0);
    EXPECT_EQ(m.GetThetaMax(), 1569.7963267948699);
    EXPECT_EQ(m.Summary(0).thetaMax, 1569.7963267948699);
}

// The largest angle runs on through the matrix's own reference energy, where the fill takes it: exact
// between the table's points as at every other energy, and held at the cap where the products fly
// backwards. The sample's two-body 42S (48Ca on 9Be) had its maximum near 88 degrees, between two points.
TEST(MatrixKinemFill, LargestAngleRunsOnThroughTheReferenceEnergy)
{
    FissionDecay decay;
    const CalculationContext decayContext = CalculationContextOf(decay.state.state());
    test::InstalledSession twoBody;
    twoBody.state().options.CurrentDistributionPoints = 64;
    CurrentBeamLine().TargetBlock()->Material().SetIngredientZ(0, 4, true);
    const CalculationContext reactionContext = CalculationContextOf(twoBody.state());
    ASSERT_EQ(twoBody.state().lineSetup.projectile->GetZ(), 20);
    ASSERT_EQ(twoBody.state().lineSetup.projectile->GetA(), 48);
    const Celement sulphur42(16, 26, 0, 0);

    struct Row {
        const char* what;
        double ratio;   // of the centre of mass's velocity to the fragment's in it; 0: the two-body 42S
        double E;       // MeV/u of the two-body reaction
    };
    const Row rows[] = {
        {"a forward cone", 3.0, 0.0},
        {"a forward cone near 90 degrees", 1.05, 0.0},
        {"backward products: at the cap", 0.5, 0.0},
        {"two-body 42S at 140 MeV/u", 0.0, 140.0},
        {"two-body 42S at 60 MeV/u", 0.0, 60.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MatrixKinem m;
        const bool decaying = row.ratio > 0.0;
        const double E = decaying ? decay.EnergyForVelocityRatio(row.ratio) : row.E;
        const CalculationContext& context = decaying ? decayContext : reactionContext;
        ASSERT_GT(decaying ? decay.Fill(m, decay.fragment, E, kExcitation, false, 0)
                           : FillMatrixKinem(context, m, sulphur42, nullptr, nullptr, E, 0.0, false, 0),
                  0.0);
        const double at = MaxAngleAtEnergy(context, m, E);
        EXPECT_EQ(at, m.GetThetaMax());
        EXPECT_EQ(m.Summary(0).thetaMax, at);
        EXPECT_LE(at, MatrixKinem::kLargestThetaMax_mrad);
        for (const double f : {1.0 - 1e-6, 1.0 + 1e-6})
            EXPECT_NEAR(MaxAngleAtEnergy(context, m, f * E), at, 1e-5 * at) << "at " << f << " E";
        // The grid's edge is the largest angle.
        EXPECT_DOUBLE_EQ(m.AngleAxis(0)->GetXMax(), at);
    }
}

// An isotropic decay seen in the laboratory: the matrix projected onto thetaX against the analytic
// solid-angle transform projected over the same cells.
TEST(MatrixKinemFill, IsotropicDecayProjectsAsTheAnalyticTransform)
{
    FissionDecay decay;
    const double E = decay.EnergyForVelocityRatio(0.5);
    MatrixKinem m;
    ASSERT_GT(decay.Fill(m, decay.fragment, E, kExcitation, false, 0), 0.0);
    const ReactionCinematique k = decay.Kinematics(E);
    const double g = static_cast<double>(k.betaCM / k.EjectileCM().beta);
    const double gamma = static_cast<double>(k.gammaCM);

    m.Project(1, 0, false, false, false);
    const distribution& projected = *m.Project(0, 0, true, false, false);
    const int n = m.GetNumberOfBins();
    std::vector<double> analytic(static_cast<std::size_t>(n + 1), 0.0);
    double sumMatrix = 0.0, sumAnalytic = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double x = projected.GetX(i);
        for (int j = 0; j <= n; ++j) {
            const double y = projected.GetX(j);
            const double r = std::sqrt(x * x + y * y);
            if (r <= m.GetThetaMax())
                analytic[static_cast<std::size_t>(i)] += LabSolidAngleFactor(r * 0.001, g, gamma);
        }
        sumMatrix += projected.GetBin(i);
        sumAnalytic += analytic[static_cast<std::size_t>(i)];
    }
    for (int i = 1; i < n; ++i)
        EXPECT_NEAR(projected.GetBin(i) / sumMatrix, analytic[static_cast<std::size_t>(i)] / sumAnalytic,
                    0.01 * analytic[static_cast<std::size_t>(i)] / sumAnalytic)
            << "thetaX " << projected.GetX(i) << " mrad";
}

// Cell by cell, centre included, on both branches of a forward cone and on the one branch of a decay that
// also emits backwards.
TEST(MatrixKinemFill, CellWeightsAreTheSolidAngleFactor)
{
    FissionDecay decay;
    for (const double ratio : {0.5, 3.0}) {
        const double E = decay.EnergyForVelocityRatio(ratio);
        MatrixKinem m;
        ASSERT_GT(decay.Fill(m, decay.fragment, E, kExcitation, false, 0), 0.0);
        const ReactionCinematique k = decay.Kinematics(E);
        const double g = static_cast<double>(k.betaCM / k.EjectileCM().beta);
        const double gamma = static_cast<double>(k.gammaCM);
        const int n = m.GetNumberOfBins();
        for (int branch = 0; branch < (g > 1.0 ? 2 : 1); ++branch)
            for (int i = n / 2; i <= n; ++i) {
                const double r = m.AngleAxis(0)->GetX(i);
                if (r > 0.8 * m.GetThetaMax())
                    break;
                const double expected = LabSolidAngleFactor(r * 0.001, g, gamma, branch == 1);
                // Branch 2 is scaled to the isotropic ratio of the branch integrals over the grid, whose
                // cells at the rim sample the singular factor coarsely: that costs it a percent or two.
                const double tolerance = branch == 0 ? 0.005 : 0.02;
                EXPECT_NEAR(m.Layer(branch)[static_cast<std::size_t>(m.CellIndex(i, n / 2))], expected,
                            tolerance * expected)
                    << "g " << g << " branch " << branch << " at " << r << " mrad";
            }
    }
}

TEST(MatrixKinemFill, SummaryModesLeaveTheLayersAlone)
{
    FissionDecay decay;
    const double E = decay.EnergyForVelocityRatio(3.0);
    MatrixKinem m;
    ASSERT_GT(decay.Fill(m, decay.fragment, E, kExcitation, true, 0), 0.0);
    std::vector<std::vector<double>> layers;
    for (int layer = 0; layer < MatrixKinem::kLayers; ++layer)
        layers.push_back(m.Layer(layer));
    const double E1 = m.GetE1(), E2 = m.GetE2();
    EXPECT_GT(E1, 0.0);   // the pair shares its excitation
    EXPECT_GT(E2, 0.0);

    const double spread = decay.state.state().options.option.Fission_FisEXsigma;
    for (int mode = 1; mode <= 4; ++mode) {
        EXPECT_GT(decay.Fill(m, decay.fragment, E, kExcitation, true, mode), 0.0)
            << mode;
        for (int layer = 0; layer < MatrixKinem::kLayers; ++layer)
            EXPECT_EQ(m.Layer(layer), layers[static_cast<std::size_t>(layer)]) << "mode " << mode;
        if (mode == 3) {
            EXPECT_DOUBLE_EQ(m.GetE1(), E1 + spread);
            EXPECT_DOUBLE_EQ(m.GetE2(), E2 + spread);
        }
    }
    // More excitation leaves less kinetic energy: a narrower cone with the spread added, wider without.
    EXPECT_LT(m.Summary(3).thetaMax, m.Summary(1).thetaMax);
    EXPECT_GT(m.Summary(4).thetaMax, m.Summary(1).thetaMax);
    EXPECT_LT(m.Summary(3).maxEnergy, m.Summary(4).maxEnergy);
    EXPECT_DOUBLE_EQ(m.Summary(2).thetaMax, m.Summary(1).thetaMax);
}

TEST(MatrixKinemFill, ImpossibleReactionsReturnZeroAndKeepTheMatrix)
{
    FissionDecay decay;
    MatrixKinem m;
    ASSERT_GT(decay.Fill(m, decay.fragment, 10.0, kExcitation, false, 0), 0.0);
    const std::vector<double> layer = m.Layer(0);
    struct Case {
        const char* name;
        Celement fragment;
        double excitation;
    };
    const Case cases[] = {
        {"heavier than the compound", Celement(93, 150, 0, 0), kExcitation},
        // 118Pd + 118Pd has Q near 190 MeV: a compound 400 MeV below its ground state cannot make it.
        {"no energy for the decay", Celement(46, 72, 0, 0), -400.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decay.Fill(m, c.fragment, 10.0, c.excitation, false, 0), 0.0)
            << c.name;
        EXPECT_EQ(m.Summary(0).minEnergy, -777.0) << c.name;
        EXPECT_EQ(m.Layer(0), layer) << c.name;
    }
    EXPECT_EQ(m.Summary(1), s_kinem_summary{});
}

// A two-body reaction of the beam on the target (no compound): 48Ca + 9Be -> 46Ar + 11C at 140 MeV/u, and the
// wrapper that takes the beam, target and options in force.
TEST(MatrixKinemFill, TwoBodyReactionOfTheBeamInForce)
{
    test::InstalledSession state;
    state.state().options.CurrentDistributionPoints = 32;
    BLOCK_Cible* target = CurrentBeamLine().TargetBlock();
    ASSERT_NE(target, nullptr);
    target->Material().SetIngredientZ(0, 4, true);
    const Cproj& beam = *state.state().lineSetup.projectile;
    MatrixKinem m;
    const Celement fragment(beam.GetZ() - 2, beam.GetN(), 0, 0);
    const CalculationContext context = CalculationContextOf(state.state());
    EXPECT_DOUBLE_EQ(FillMatrixKinem(context, m, fragment, nullptr, nullptr, 0.0, 0.0, false, 0), 1.0);
    EXPECT_EQ(m.GetNumberOfBins(), 32);
    EXPECT_DOUBLE_EQ(m.GetReferenceEnergy(), beam.GetEnergy());
    EXPECT_EQ(m.Partner().GetZ(), 4 + 2);
    EXPECT_EQ(m.Partner().GetN(), target->Material().IngredientN(0));
    EXPECT_GT(m.GetThetaMax(), 0.0);
    EXPECT_LT(m.GetThetaMax(), MatrixKinem::kLargestThetaMax_mrad);
    EXPECT_EQ(CurrentFragment(context.setup, m), state.state().lineSetup.projectile.get());
    EXPECT_EQ(CurrentFragment(m), state.state().lineSetup.projectile.get());
    // A fragment with more protons than beam and target together is not made.
    EXPECT_EQ(FillMatrixKinem(context, m, Celement(30, 30, 0, 0), nullptr, nullptr, 0.0, 0.0, false, 1), 0.0);
}

TEST(FissionFragmentExcitations, PrimaryFragmentFromTablesOrFromTheSplit)
{
    FissionDecay decay;
    const double E = 10.0;
    // The compound's tables: 100Zr was made from primaries that lost 3 nucleons, 2 of them neutrons.
    decay.compound.meanMassLossMatrix = std::make_unique<FissionCSmatrix>(92, 144);
    decay.compound.meanNeutronLossMatrix = std::make_unique<FissionCSmatrix>(92, 144);
    decay.compound.meanMassLossMatrix->Set(40, 60, 3.0f, true);
    decay.compound.meanNeutronLossMatrix->Set(40, 60, 2.0f, true);
    const FissionPairExcitations tabulated =
        FissionFragmentExcitations(decay.setting, decay.fragment, E, kExcitation, decay.compound, false);
    EXPECT_EQ(tabulated.result, 1.0);
    EXPECT_EQ(tabulated.primary.GetZ(), 41);
    EXPECT_EQ(tabulated.primary.GetN(), 62);
    EXPECT_EQ(tabulated.partner.GetZ(), 92 - 41);
    EXPECT_EQ(tabulated.partner.GetN(), 144 - 62);
    EXPECT_GT(tabulated.E1, 0.0);
    EXPECT_GT(tabulated.E2, 0.0);
    // Both bodies move with the compound's velocity plus their own: one faster, one slower at angle 0.
    EXPECT_GT(std::max(tabulated.e1, tabulated.e2), E);

    // Another excitation than the compound's: a new split; without post-scission evaporation the primary
    // fragment is the final one.
    decay.state.state().options.option.Fission_FisPostScissionEvaporation = 0;
    const FissionPairExcitations split =
        FissionFragmentExcitations(decay.setting, decay.fragment, E, 30.0, decay.compound, false);
    EXPECT_EQ(split.result, 1.0);
    EXPECT_TRUE(split.primary.SameNucleus(decay.fragment));
    EXPECT_TRUE(split.partner.SameNucleus(decay.partner));
    EXPECT_GT(split.E1 + split.E2, tabulated.E1 + tabulated.E2 - 1e-9);

    // With post-scission evaporation the primary fragment is the one whose evaporation ends nearest to
    // 100Zr: heavier by the neutrons it boils off at its share of the excitation.
    decay.state.state().options.option.Fission_FisPostScissionEvaporation = 1;
    const FissionPairExcitations evaporating =
        FissionFragmentExcitations(decay.setting, decay.fragment, E, 30.0, decay.compound, true);
    EXPECT_EQ(evaporating.result, 1.0);
    EXPECT_EQ(evaporating.primary.GetZ(), 40);
    EXPECT_GT(evaporating.primary.GetN(), 60);
    EXPECT_LT(evaporating.primary.GetN(), 66);
    EXPECT_EQ(evaporating.partner.GetN(), 144 - evaporating.primary.GetN());

    // No partner: nothing is found and the fields keep their defaults.
    const FissionPairExcitations none =
        FissionFragmentExcitations(decay.setting, Celement(92, 144, 0, 0), E, kExcitation, decay.compound, false);
    EXPECT_EQ(none.result, 0.0);
    EXPECT_EQ(none.E1, 0.0);
}

// A differential cross section twice as strong forward of the split angle halves branch 2 against branch 1;
// the fill takes the product excitations stored with it and ignores the excitation passed in.
TEST(MatrixKinemFill, DifferentialCrossSectionSetsTheBranchShares)
{
    test::InstalledSession state;
    const CalculationContext context = CalculationContextOf(state.state());
    state.state().options.CurrentDistributionPoints = 64;
    CurrentBeamLine().TargetBlock()->Material().SetIngredientZ(0, 4, true);
    const Cproj& beam = *state.state().lineSetup.projectile;
    const Celement fragment(beam.GetZ() - 2, beam.GetN(), 0, 0);
    const Celement partner(4 + 2, CurrentBeamLine().TargetBlock()->Material().IngredientN(0), 0, 0);
    const Celement target(4, partner.GetN(), 0, 0);
    const ReactionCinematique k(CurrentNuclearData(), CurrentOptions().option, beam.GetEnergy(), beam, 0.0,
                                target, 0.0, fragment, 1.0, partner, 2.0, false);
    const double cosSplit = -static_cast<double>(k.EjectileCM().beta / k.betaCM);
    const double split = std::acos(cosSplit) * 180.0 / 3.141592653589793;

    struct Case {
        const char* name;
        double forward;     // dsigma/dOmega below the split angle (1 mb/sr above it)
        double ratio;       // of branch 2 to branch 1
    };
    const double isotropic = (1.0 + cosSplit) / (1.0 - cosSplit);
    const Case cases[] = {{"isotropic", 1.0, isotropic}, {"forward peaked", 2.0, isotropic / 2.0}};
    std::vector<double> firstLayer;
    for (const Case& c : cases) {
        distribution2 table(0.0, 180.0, 1800);
        for (int i = 0; i <= 1800; ++i)
            table.SetBin(i, table.GetX(i) < split ? c.forward : 1.0);
        DifCcross dsigma;
        dsigma.SetOmegaDistribution(table);
        dsigma.SetExcitations(1.0, 2.0);
        dsigma.Integrate();
        MatrixKinem m;
        ASSERT_GT(FillMatrixKinem(context, m, fragment, nullptr, &dsigma, 0.0, 25.0, false, 0), 0.0)
            << c.name;
        EXPECT_EQ(m.GetExcitation(), 0.0);
        EXPECT_EQ(m.GetE1(), 1.0);
        EXPECT_EQ(m.GetE2(), 2.0);
        EXPECT_NEAR(m.LayerIntegral(1) / m.LayerIntegral(0), c.ratio, 0.03 * c.ratio) << c.name;
        if (firstLayer.empty())
            firstLayer = m.Layer(2);
        else
            EXPECT_EQ(m.Layer(2), firstLayer) << "the energies do not depend on the cross section";
    }
}

// A 16-bin grid of +-8 mrad with weight 1 and energies 100 + x MeV/u on both branches.
void LayEnergyRamp(MatrixKinem& m)
{
    m.Allocate(16);
    m.AngleAxis(0)->SetRange(-8.0, 8.0);
    m.AngleAxis(1)->SetRange(-8.0, 8.0);
    m.GetDistribution()->SetRange(90.0, 110.0);
    for (int j = 0; j <= 16; ++j)
        for (int i = 0; i <= 16; ++i)
            for (int b = 0; b < 2; ++b) {
                m.Layer(b)[static_cast<std::size_t>(m.CellIndex(i, j))] = 1.0;
                m.Layer(b + 2)[static_cast<std::size_t>(m.CellIndex(i, j))] = 100.0 + m.AngleAxis(0)->GetX(i);
            }
}

TEST(MatrixKinemEnergies, StripperLayerAndMomentumRemap)
{
    test::InstalledSession state;
    Session& s = state.state();
    const Celement ion(20, 28, 20, 0);
    MatrixKinem m;
    const auto cell = [&](int layer, int i) {
        return m.Layer(layer)[static_cast<std::size_t>(m.CellIndex(i, 3))];
    };

    // Through 100 mg/cm2 of carbon every energy loses what the layer takes at that energy.
    LayEnergyRamp(m);
    const Compound carbon(LayerDefaults{}, 6, 100.0, 3);
    EXPECT_EQ(m.PassStripper(s.options, s.nuclear, ion, 100.0, carbon), 1);
    for (int i : {0, 8, 16}) {
        EXPECT_NEAR(cell(2, i), EnergyAfterMaterial(ion, 92.0 + i, carbon, 100.0), 1e-6) << i;
        EXPECT_NEAR(cell(3, i), cell(2, i), 1e-12);
    }
    EXPECT_NEAR(m.GetReferenceEnergy(), EnergyAfterMaterial(ion, 100.0, carbon, 100.0) - 100.0, 1e-6);
    EXPECT_NEAR(m.GetDistribution()->Mean(), EnergyAfterMaterial(ion, 100.0, carbon, 100.0), 0.2);
    // A layer that stops every ion leaves no weight behind.
    LayEnergyRamp(m);
    EXPECT_EQ(m.PassStripper(s.options, s.nuclear, ion, 100.0, Compound(LayerDefaults{}, 82, 1e5, 3)), 1);
    EXPECT_EQ(m.LayerIntegral(0) + m.LayerIntegral(1), 0.0);
    EXPECT_EQ(cell(2, 16), 0.0);

    // A momentum change of -5 % moves each energy to the energy of 0.95 times its momentum.
    LayEnergyRamp(m);
    double before[17], after[17];
    for (int k = 0; k <= 16; ++k) {
        before[k] = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ion, 50.0 + 5.0 * k,
                                                 0.0);
        after[k] = 0.95 * before[k];
    }
    EXPECT_EQ(m.RemapEnergies(ion, before, after), 1);
    for (int i : {0, 8, 16}) {
        const double expected =
            EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), ion,
                                         0.95 * MomentumFromEnergyPerNucleon(CurrentOptions(),
                                                 CurrentNuclearData(), ion, 92.0 + i, 0.0), 0.0);
        EXPECT_NEAR(cell(2, i), expected, 1e-3 * expected) << i;
    }
    EXPECT_LT(m.GetDistribution()->GetXMax(), 100.0);
}

// The energies through the stripper are those of the contexts given, not of the session installed: the
// two sessions differ in the energy-loss model, and the cells follow the energy losses of the given one.
TEST(MatrixKinemEnergies, ThroughTheStripperWithTheContextsGiven)
{
    test::InstalledSession installed;
    test::OwnSession own;
    Options& o = own.state().options;
    o.option.Mechanism_EnergyLoss = installed.state().options.option.Mechanism_EnergyLoss == 1 ? 0 : 1;
    NuclearData& nuclear = own.state().nuclear;
    const Celement ion(20, 28, 20, 0);
    const Compound carbon(LayerDefaults{}, 6, 100.0, 3);
    MatrixKinem m;
    LayEnergyRamp(m);
    ASSERT_EQ(m.PassStripper(o, nuclear, ion, 100.0, carbon), 1);
    for (int i : {0, 16}) {
        const double expected = EnergyAfterMaterial(o, nuclear, ion, 92.0 + i, carbon, 100.0);
        ASSERT_NE(EnergyAfterMaterial(ion, 92.0 + i, carbon, 100.0), expected) << i;
        EXPECT_NEAR(m.Layer(2)[static_cast<std::size_t>(m.CellIndex(i, 3))], expected, 1e-9) << i;
    }
}

} // namespace
} // namespace zefo
