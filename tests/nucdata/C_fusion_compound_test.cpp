#include "nucdata/C_fusion_compound.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/bass_fusion.h"
#include "nucdata/nuclear_data_in_force.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(C_fusion_compound, BeamOnTheTargetsMainElement)
{
    test::InstalledSession state;
    const Cproj beam(20, 28, 20, 5.0, 1.0, Cproj::kPnA);   // 48Ca at 5 MeV/u
    Compound target(LayerDefaults{}, 1, 1.0, 1);                           // H2O with oxygen as main element
    target.SetIngredientUsed(1, true, false);
    target.SetIngredientZ(1, 8, false);
    ASSERT_TRUE(target.SetIngredientAtoms(0, 2, true));
    target.SetMainIngredient(1);

    const C_fusion_compound fusion(beam, target);
    EXPECT_EQ(fusion.GetZ(), 28);   // 64Ni
    EXPECT_EQ(fusion.GetN(), 36);
    EXPECT_EQ(fusion.GetTarget().GetZ(), 8);
    EXPECT_EQ(fusion.GetTarget().GetN(), 8);
    EXPECT_TRUE(fusion.GetProjectile().SameNucleus(beam));

    // Q of compound formation from the mass excesses; E* = Q + E_cm.
    const NuclearData& data = CurrentNuclearData();
    const Options& options = CurrentOptions();
    EXPECT_DOUBLE_EQ(fusion.GetQValue(), fusion.GetProjectile().MassExcess(data) + fusion.GetTarget().MassExcess(data)
                                             - fusion.MassExcess(data));
    EXPECT_DOUBLE_EQ(fusion.GetExcitationEnergy(), fusion.GetQValue() + fusion.GetEcm());
    // E_cm: the lab energy times the target's share of the total mass (to the binding energy, 1e-3).
    EXPECT_NEAR(fusion.GetEcm(), 5.0 * 48.0 * 16.0 / 64.0, 1e-3 * fusion.GetEcm());
    EXPECT_DOUBLE_EQ(fusion.GetProjectileMass(options, data), fusion.GetProjectile().GetBareIonMass(data, options.option));
    EXPECT_DOUBLE_EQ(fusion.GetTargetMass(options, data), fusion.GetTarget().GetBareIonMass(data, options.option));

    // The Bass results are those of the two partners at E_cm.
    double VB = 0, Rcrit = 0, RB = 0, sigma[3] = {};
    BassFusion(fusion.GetProjectile(), fusion.GetTarget(), fusion.GetEcm(), &VB, &Rcrit, &RB, sigma,
               fusion.GetQValue(), -1, 0);
    EXPECT_EQ(fusion.GetBassResult(0), VB);
    EXPECT_EQ(fusion.GetBassResult(1), Rcrit);
    EXPECT_EQ(fusion.GetBassResult(2), RB);
    EXPECT_EQ(fusion.GetBassResult(3), sigma[0]);
    EXPECT_GT(fusion.GetEcm(), VB);   // 60 MeV is well above the 48Ca + 16O barrier
    EXPECT_GT(fusion.GetBassResult(3), 0.0);
}

TEST(C_fusion_compound, NewPartnersEnergyAndCopies)
{
    test::InstalledSession state;
    // The start-up state holds the fusion of its 48Ca beam with the beryllium target: 57Cr.
    ASSERT_TRUE(Global().lineSetup.fusion);
    EXPECT_EQ(Global().lineSetup.fusion->GetZ(), 24);
    EXPECT_EQ(Global().lineSetup.fusion->GetA(), 57);

    C_fusion_compound fusion(*Global().lineSetup.projectile, Compound(LayerDefaults{}, 4, 0.0, 0));
    const Cproj beam(8, 8, 8, 10.0, 1.0, Cproj::kPnA);
    fusion.SetPartners(beam, Compound(LayerDefaults{}, 79, 1.0, 1));
    EXPECT_EQ(fusion.GetZ(), 87);
    EXPECT_EQ(fusion.GetTarget().GetA(), 197);
    EXPECT_EQ(fusion.GetA(), 213);
    const double ecm10 = fusion.GetEcm();
    EXPECT_NEAR(ecm10, 160.0 * 197.0 / 213.0, 1e-3 * ecm10);

    state.state().options.option.Fusion_BarrierShape = 0;   // classical: nothing fuses below the barrier
    fusion.SetEnergy(5.0);   // half the energy per nucleon, half the centre-of-mass energy
    EXPECT_NEAR(fusion.GetEcm(), 0.5 * ecm10, 1e-12 * ecm10);
    EXPECT_GT(fusion.GetBassResult(0), fusion.GetEcm());   // 74 MeV is below the 16O + 197Au barrier
    EXPECT_EQ(fusion.GetBassResult(3), 0.0);

    const double barrier = fusion.GetBassResult(0);
    fusion.SetEnergy(0.0);   // no energy: the Bass results stay
    EXPECT_EQ(fusion.GetBassResult(0), barrier);
    EXPECT_EQ(fusion.GetEcm(), 0.0);

    fusion.SetEnergy(10.0);
    C_fusion_compound copy(fusion);
    C_fusion_compound assigned(*Global().lineSetup.projectile, Compound(LayerDefaults{}, 4, 0.0, 0));
    assigned = fusion;
    for (const C_fusion_compound* c : {&copy, &assigned}) {
        EXPECT_TRUE(c->SameNucleus(fusion));
        EXPECT_TRUE(c->GetProjectile().SameNucleus(fusion.GetProjectile()));
        EXPECT_TRUE(c->GetTarget().SameNucleus(fusion.GetTarget()));
        EXPECT_EQ(c->GetQValue(), fusion.GetQValue());
        EXPECT_EQ(c->GetEcm(), fusion.GetEcm());
        EXPECT_EQ(c->GetExcitationEnergy(), fusion.GetExcitationEnergy());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c->GetBassResult(i), fusion.GetBassResult(i)) << i;
    }
}
