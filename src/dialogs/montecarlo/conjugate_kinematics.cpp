#include "dialogs/montecarlo/conjugate_kinematics.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "nucdata/CSfile.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/kinematics.h"
#include "nucdata/reaction_mechanism.h"
#include "options/Options.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/FissionCompare.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/cross_section_branch_context.h"
#include "transport/fragment_kinematics.h"
#include "transport/fragment_values.h"
#include "transport/kinematics_matrix_fill.h"
#include "transport/transport_in_force.h"

namespace zefo {

namespace {

constexpr int kFusionFissionMechanism = 2;

const FissileNucleus* conjugateFissionCache(const CalculationContext& c, int mechanism, const Ccalc& F)
{
    const int index = FissionCacheOfMechanism(mechanism);
    if (index < 0)
        return nullptr;
    auto& caches = c.state.reactionCaches.fissionCaches;
    if (!caches[static_cast<std::size_t>(index)])
        CrossSectionModelOf(c).CrossSection(F.GetZ(), F.GetA(), -1, true);   // fills the mechanism's cache
    return caches[static_cast<std::size_t>(index)].get();
}

} // namespace

double PrepareConjugateKinematics(const CalculationContext& context, MatrixKinem& matrix,
                                  const Celement& nucleus,
                                  int mechanism)
{
    if (!IsKinematicsMechanism(mechanism) || !context.setup.projectile)
        return 0.0;
    const CalculationContext c = context.WithMechanism(mechanism);
    Ccalc F(c, nucleus.GetZ(), nucleus.GetN());
    double target_mb = 0.0, stripper_mb = 0.0;
    Creglage fragment(c.options.option, nucleus.GetZ(), nucleus.GetN(), nucleus.GetZ());
    ProductionCrossSectionOfFragment(c, target_mb, stripper_mb, &fragment);

    const FissileNucleus* cache = mechanism == kMechanismTwoBody ? nullptr : conjugateFissionCache(c, mechanism, F);
    if (mechanism != kMechanismTwoBody && !cache)
        return 0.0;
    if (matrix.GetNumberOfBins() <= 0)
        matrix.Allocate(c.options.CurrentDistributionPoints);

    const s_option& option = c.options.option;
    double E = c.setup.projectile->GetEnergy();
    if (mechanism == kFusionFissionMechanism) {
        // The compound moves with the beam's momentum.
        const double compoundMass = cache->GetBareIonMass(c.nuclear, option);
        const double beamMass = c.setup.projectile->GetBareIonMass(c.nuclear, option);
        if (compoundMass > 0.0)
            E = EnergyPerNucleonFromBeta(BetaFromEnergyPerNucleon(E) * beamMass / compoundMass);
    } else if (mechanism >= kMechanismFirstAbrasionFission && mechanism <= kMechanismFirstAbrasionFission + 2 &&
               option.AbrasionFission_Velocity != 0 && c.state.fissileRegion) {
        E = c.state.fissileRegion->PrefragmentEnergy(FragmentModelsOf(c),
                                                     mechanism - kMechanismFirstAbrasionFission, E);
    }

    matrix.SetCrossSection(target_mb);
    DifCcross* dsigma = nullptr;
    if (CSfile* file = c.nuclear.crossSectionFile.get()) {
        const int item = file->Find(F, mechanism);
        if (item >= 0 && file->GetDataKind(item) == 2)
            dsigma = file->DifferentialAt(item);
    }
    const double excitation = cache ? cache->GetExcitationEnergy() : 0.0;
    return FillMatrixKinem(c, matrix, F, cache, dsigma, E, excitation, true, kConjugateFillMode) == 0.0 ? 0.0
                                                                                                     : 1.0;
}

std::unique_ptr<ReactionCinematique> ConjugateReactionKinematics(const CalculationContext& context,
                                                                 const MatrixKinem& matrix,
                                                                 double energy_MeVu, int mechanism)
{
    const BLOCK_Cible* target = context.line().TargetBlock();
    const Celement* projectile = CurrentFragment(context.setup, matrix);
    if (!target || !projectile || !IsKinematicsMechanism(mechanism) || matrix.PrimaryFragment().GetZ() <= 0)
        return nullptr;
    const double E1 = matrix.GetE1(), E2 = matrix.GetE2();
    auto kinematics = std::make_unique<ReactionCinematique>(
        context.nuclear, context.options.option, energy_MeVu, *projectile, matrix.GetExcitation(),
        target->Material(), 0.0, matrix.PrimaryFragment(), E1, matrix.Partner(), E2,
        mechanism != kMechanismTwoBody);
    // The events draw each product's excitation around these (the fission excitation spread).
    kinematics->Ejectile().meanExcitation = E1;
    kinematics->Residue().meanExcitation = E2;
    kinematics->ejectileResidue = std::make_unique<Celement>(matrix.FinalFragment());
    return kinematics;
}

} // namespace zefo
