#include "utilities/catcher_physics.h"

#include "nucdata/ReactionPartners.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fusion/reaction_cross_sections.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/fragment_kinematics.h"
#include "transport/transport_in_force.h"

#include <memory>

namespace zefo {

namespace {

// The catcher's side of the calls: its options, projectile and material, and the models made on them.
struct CatcherReaction {
    CatcherReaction(const CalculationContext& context, const o_isol_catcher& model)
        : options(context.options), projectile(model.projectile), material(model.target)
    {
        // The mechanism that makes the fragment: fusion residues or projectile fragments.
        options.option.Mechanism_Reaction = model.reaction != 0 ? 1 : 0;
        options.option.Velocity_Method = 5;
        options.option.Momentum_Method = 1;
        partners = ReactionPartnersOf(context.nuclear);
        partners.beam = &projectile;
        partners.target = &material;
        partners.targetNucleus = Celement(material.GetElementZ(0), material.IngredientN(0), 0, 0);
        models = FragmentModelsOf(context.state, options, context.nuclear, partners);
    }

    Options options;
    Cproj projectile;   // at its nominal energy: the velocity models read the beam's energy there
    Compound material;  // not const for the models: abrasion-ablation may choose its main ingredient anew
    ReactionPartners partners;
    FragmentModels models;
};

} // namespace

CatcherPhysics CatcherPhysicsOf(const CalculationContext& context, const o_isol_catcher& model)
{
    const auto reaction = std::make_shared<CatcherReaction>(context, model);
    CatcherPhysics physics;
    CalculationState& state = context.state;
    physics.productionCrossSection = [reaction, &state](const Cproj& beam, const Compound& target,
                                                        const Celement& fragment, int) {
        // The beam at the energy it is asked for, on its own copy of the material.
        Cproj projectile(beam);
        Compound material(target);
        ReactionPartners partners = reaction->partners;
        partners.beam = &projectile;
        partners.target = &material;
        CrossSectionInputs inputs = CrossSectionInputsOf(reaction->options, partners);
        if (!state.crossSectionModel)   // no owner: nothing suppressed, no busy count, no branches
            return EPAX().crossSectionWith(inputs, fragment.GetZ(), fragment.GetA(), -1, true);
        // The owner's model keeps its suppression, busy count and branches; the reaction is the catcher's.
        const CrossSectionInputs owner = state.crossSectionModel->ModelInputs();
        inputs.suppressed = owner.suppressed;
        inputs.busyCount = owner.busyCount;
        inputs.branches = owner.branches;
        return state.crossSectionModel->crossSectionWith(inputs, fragment.GetZ(), fragment.GetA(), -1, true);
    };
    physics.fusionCrossSection = [reaction](const Celement& ion, const Compound& material, double E) {
        return FusionCrossSectionOnCompound(*reaction->models.nuclear, reaction->options.option, ion, material, E);
    };
    physics.velocityRatio = [reaction](const Celement& projectile, const Celement& fragment, const Compound&, int,
                                       double E) {
        return FragmentVelocityRatioForCurrentTarget(reaction->models, projectile, fragment, E, false);
    };
    physics.momentumWidth = [reaction](const Celement& fragment, int, double& longitudinal) {
        return FragmentMomentumWidth(reaction->models, fragment, false, longitudinal);
    };
    return physics;
}

} // namespace zefo
