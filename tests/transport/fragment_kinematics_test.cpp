// The fragment velocity, width and convolution models as the transport calls them: with the options and
// the reaction in force, the prefragment models and the convolution distribution of the calculation state.
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/kinematics/kinematics_in_force.h"
#include "transport/fragment_kinematics.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/fusion_over_target.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "support/installed_session.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

Celement Nucleus(int Z, int N) { return Celement(Z, N, Z, 1); }
const Cproj& Beam() { return *Global().lineSetup.projectile; }   // 48Ca, 140 MeV/u

} // namespace

// Before the start-up has made the prefragment models and the working distribution, the first use makes
// them as it would; once it has, its objects are the ones used. The settings are read at each call.
TEST(FragmentKinematics, ModelObjectsOfTheCalculationState)
{
    test::InstalledSession state;
    CalculationState& c = state.state().calculation;
    c.fireballs = {};
    c.convolutionDistribution.reset();
    state.state().options.option.OpticsBeam_AngleX = 12.5;
    const FragmentModels made = FragmentModelsOf(CalculationContextOf(state.state()));
    ASSERT_TRUE(c.fireballs[0] && c.fireballs[1] && c.convolutionDistribution);
    EXPECT_EQ(c.fireballs[0]->Parameters(), FireballParametersFromOptions(state.state().options.values));
    EXPECT_EQ(c.fireballs[1]->Parameters(), kFixedFireballParameters);
    EXPECT_EQ(c.convolutionDistribution->GetNumberOfBins(), state.state().options.CurrentDistributionPoints);
    EXPECT_EQ(made.first, c.fireballs[0].get());
    EXPECT_EQ(made.convolution, c.convolutionDistribution.get());
    EXPECT_EQ(made.convolutionRecord, &c.convolutionResult);
    EXPECT_EQ(made.partners.beam, &Beam());
    EXPECT_EQ(made.settings.velocity.beamAngleX_mrad, 12.5);

    CreateFireballObjects(state.state());
    const FragmentModels started = FragmentModelsOf(CalculationContextOf(state.state()));
    EXPECT_EQ(started.second, c.fireballs[1].get());
    EXPECT_EQ(started.convolution, c.convolutionDistribution.get());
}

// The named convolution call leaves the distribution and its record in the state; so do the velocity and
// width models that use it.
TEST(FragmentKinematics, ConvolutionDistributionAndRecordInTheState)
{
    test::InstalledSession state;
    const Celement argon = Nucleus(18, 28);
    const CalculationContext context = CalculationContextOf(state.state());
    distribution& d = ConvolutionMomentumDistribution(context, argon, 140.0, -1, 1.0);
    CalculationState& c = state.state().calculation;
    EXPECT_EQ(&d, c.convolutionDistribution.get());
    const ConvolutionResult record = c.convolutionResult;
    EXPECT_EQ(record, ConvolutionMomentumDistribution(FragmentModelsOf(context), argon, 140.0, -1, 1.0));
    EXPECT_NEAR(record.sigma, d.SigmaFromFWHM(nullptr), 1e-12);

    const Celement sulfur = Nucleus(16, 22);
    const double v = VelocityRatioByModel(Beam(), sulfur, 140.0, 3);
    EXPECT_EQ(c.convolutionResult.peakVelocityRatio, v);
    state.state().options.option.Momentum_Method = 3;
    const double s = ReactionMomentumWidth(sulfur, false);
    EXPECT_EQ(c.convolutionResult.sigma, s);
}

TEST(FragmentKinematics, ShortcutsAndSettingsInForce)
{
    test::InstalledSession state;
    const Celement argon = Nucleus(18, 26);
    EXPECT_EQ(VelocityRatioRami(argon, 140.0), VelocityRatioByModel(Beam(), argon, 140.0, 2));
    EXPECT_EQ(RamiVelocityRatio(argon, 140.0), VelocityRatioByModel(Beam(), argon, 140.0, 2));
    EXPECT_EQ(VelocityRatioDJM(Beam(), argon, 140.0), VelocityRatioByModel(Beam(), argon, 140.0, 5));

    // The velocity model of the settings, capped at the two-body value seen at the beam angle.
    s_option& option = state.state().options.option;
    state.state().options.values.Velocity_V0 = 1.3;
    EXPECT_EQ(FragmentVelocityRatioForCurrentTarget(Beam(), argon, 140.0, false),
              FragmentVelocityRatio(Beam(), argon, 140.0, kTwoBodyVelocityModel, false,
                                    &CurrentBeamLine().TargetBlock()->Material(), false));
    option.OpticsBeam_AngleX = 20.0;
    const double atAngle = FragmentVelocityRatioForCurrentTarget(Beam(), argon, 140.0, false);
    EXPECT_LT(atAngle, 1.3);
    EXPECT_EQ(atAngle, FragmentVelocityRatio(Beam(), argon, 140.0, kTwoBodyVelocityModel, false,
                                             &CurrentBeamLine().TargetBlock()->Material(), false));
    EXPECT_EQ(FragmentVelocityRatioForCurrentTarget(Beam(), argon, 140.0, true), 1.0);

    // The width model of the settings with the corrections on.
    for (int model : {0, 1, 2, 3}) {
        SCOPED_TRACE(model);
        option.Momentum_Method = model;
        EXPECT_EQ(ReactionMomentumWidth(argon, false), MomentumWidthByModel(argon, model, true, false));
    }
    EXPECT_EQ(ReactionMomentumWidth(argon, true), 0.0);
}

// A fusion residue's width comes from the compound's excitation that the depth table holds for the middle
// of the target.
TEST(FragmentKinematics, FusionResidueWidthFromTheDepthTable)
{
    test::InstalledSession state;
    Global().lineSetup.projectile->SetZNQ(20, 28, 20);
    Global().lineSetup.projectile->SetEnergy(5.0);
    BLOCK_Cible& target = *CurrentBeamLine().TargetBlock();
    target.Material().SetIngredientName(0, "208Pb", true);
    target.SetThickness(0.5, 1);
    CurrentBeamLine().StripperBlock()->SetThickness(0.0, 1);
    Global().lineSetup.settingFragment->SetNucleusFullyStripped(102, 154, 102);
    state.state().options.option.Mechanism_Reaction = 1;
    CompoundEnergyOverTarget();
    const FusionDepthTable& depths = CurrentFusionDepths();
    ASSERT_GT(depths.records[1][kDepthEstar], 0.0);

    const Celement* compound = CurrentReactionPartners().compoundNucleus;
    ASSERT_TRUE(compound);
    const Celement residue = Nucleus(compound->GetZ(), compound->GetN() - 3);
    const double s = ReactionMomentumWidth(residue, false);
    EXPECT_EQ(s, EvaporationResidueMomentumWidth(*compound, residue, depths.records[1][kDepthEstar]));
    EXPECT_GT(s, 0.0);
    double longitudinal = 0.0;
    EXPECT_NEAR(FragmentMomentumWidth(residue, false, longitudinal), std::sqrt(2.0) * s, 1e-12);
    EXPECT_EQ(ReactionMomentumWidth(*compound, false), 0.001);
}
