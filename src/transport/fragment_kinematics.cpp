#include "transport/fragment_kinematics.h"

#include "base/made_on_first_use.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "numerics/distribution.h"
#include "options/Options.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/kinematics/forward_velocity_ratio.h"
#include "reactions/prefragment/Fireball.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/fusion_over_target.h"

#include <memory>

namespace zefo {

FragmentModels FragmentModelsOf(CalculationState& state, const Options& options, NuclearData& nuclear,
                                const ReactionPartners& partners)
{
    if (!state.fireballs[0])
        state.fireballs[0] = std::make_unique<Fireball>(FireballParametersFromOptions(options.values), options.CurrentDistributionPoints);
    if (!state.fireballs[1])
        state.fireballs[1] = std::make_unique<Fireball>(kFixedFireballParameters, options.CurrentDistributionPoints);
    if (!state.convolutionDistribution)
        state.convolutionDistribution =
            std::make_unique<distribution>(0.0, 1.0, options.CurrentDistributionPoints);
    FragmentModels models;
    models.settings = FragmentModelSettingsFrom(options);
    models.partners = partners;
    models.first = state.fireballs[0].get();
    models.second = state.fireballs[1].get();
    models.convolution = state.convolutionDistribution.get();
    models.convolutionRecord = &state.convolutionResult;
    models.fusionDepths = &MadeOnFirstUse(state.fusionDepths);
    models.nuclear = &nuclear;
    models.options = &options;
    return models;
}

FragmentModels FragmentModelsOf(const CalculationContext& context)
{
    PrepareCompoundExcitation(context);
    FragmentModels models =
        FragmentModelsOf(context.state, context.options, context.nuclear,
                         ReactionPartnersOf(context.nuclear));
    // The run's production mechanism, which may be a group variant of the options' own.
    models.settings.mechanism = context.mechanism;
    models.forwardRatio = &MadeOnFirstUse(context.state.forwardVelocityRatio);
    return models;
}

double FragmentVelocityRatioForCurrentTarget(const FragmentModels& models, const Celement& projectile,
                                             const Celement& fragment, double E, bool bypass)
{
    if (bypass)
        return 1.0;
    return FragmentVelocityRatio(models, projectile, fragment, E, models.settings.velocity.method, true,
                                 models.partners.target, false);
}

double VelocityRatioRami(const FragmentModels& models, const Celement& fragment, double E)
{
    return models.partners.beam ? VelocityRatioByModel(models, *models.partners.beam, fragment, E, 2) : 1.0;
}

double ReactionMomentumWidth(const FragmentModels& models, const Celement& fragment, bool bypass)
{
    return MomentumWidthByModel(models, fragment, models.settings.width.method, true, bypass);
}

distribution& ConvolutionMomentumDistribution(const CalculationContext& context, const Celement& fragment,
                                              double E, int symmetryMode, double factor)
{
    ConvolutionMomentumDistribution(FragmentModelsOf(context), fragment, E, symmetryMode, factor);
    return *context.state.convolutionDistribution;
}


} // namespace zefo
