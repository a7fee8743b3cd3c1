#pragma once
// The fragment velocity, momentum-width and convolution models (reactions/kinematics/) with the settings and
// the reaction of a calculation context and the model objects of its calculation state: its two prefragment
// models, the convolution model's working distribution with the record of its last call, and the fusion
// quantities over the target depth. The start-up makes the prefragment models and the distribution; a state
// without them (a test, a batch run before that stage) makes them on first use, as the start-up would.
#include "nucdata/ReactionPartners.h"   // ReactionPartnersOf
#include "reactions/kinematics/convolution_momentum.h"
#include "reactions/kinematics/fragment_models.h"
#include "reactions/kinematics/fragment_velocity.h"
#include "reactions/kinematics/momentum_width.h"

namespace zefo {

class Celement;
class Compound;
class distribution;
struct CalculationContext;
struct CalculationState;
struct NuclearData;
struct Options;

// The models with these settings, masses and partners and the objects of state (made there when missing).
// Code that calls the models per fragment builds this once and calls the explicit forms.
FragmentModels FragmentModelsOf(CalculationState& state, const Options& options, NuclearData& nuclear,
                                const ReactionPartners& partners);
// The same with the state, options and reaction partners of the context.
FragmentModels FragmentModelsOf(const CalculationContext& context);

// Fragment velocity over the projectile's (reactions/kinematics/fragment_velocity.h).
// 1 when bypass; else FragmentVelocityRatio with the model of the settings, the two-body limit flag on and
// the target block's material.
double FragmentVelocityRatioForCurrentTarget(const FragmentModels& models, const Celement& projectile,
                                             const Celement& fragment, double E, bool bypass);
// VelocityRatioByModel of the models' beam with model 2; 1 without a beam.
double VelocityRatioRami(const FragmentModels& models, const Celement& fragment, double E);
// MomentumWidthByModel with the width model of the settings and the corrections enabled.
double ReactionMomentumWidth(const FragmentModels& models, const Celement& fragment, bool bypass);
// The convolution momentum distribution of the fragment at E (reactions/kinematics/convolution_momentum.h),
// left in the context state's working distribution, which the next call refills; its record is then the
// state's convolutionResult.
distribution& ConvolutionMomentumDistribution(const CalculationContext& context, const Celement& fragment,
                                              double E, int symmetryMode, double factor);

} // namespace zefo
