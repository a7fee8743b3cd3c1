// The named forms of the transport that work on the state in force. Each reads the installed contexts
// once and forwards to its explicit form, which takes them as arguments: entry points and tests on an
// installed session may call these; calculation code passes the contexts it was given.
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "transport/transport_in_force.h"

#include "base/installed.h"
#include "base/made_on_first_use.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Cible_Component.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Kicker.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BLOCK_Shift.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "beamline/reaction_blocks.h"
#include "beamline/s_physline_request.h"
#include "beamline/s_slit_one.h"
#include "beamline/times_of_flight.h"
#include "nucdata/CSfile.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/DifCcross.h"
#include "nucdata/NuclearData.h"
#include "nucdata/Radiation.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/charge_states.h"
#include "nucdata/distrFour.h"
#include "nucdata/distribution_angular.h"
#include "nucdata/distribution_conversions.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/isotope_database.h"
#include "nucdata/kinematics.h"
#include "options/mechanism_mask.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/range_energy.h"
#include "nucdata/reaction_mechanism.h"
#include "nucdata/s_mass.h"
#include "nucdata/straggling_shapes.h"
#include "numerics/MATRIX.h"
#include "numerics/NumericServices.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "numerics/interpolation.h"
#include "numerics/numerics_in_force.h"
#include "numerics/polynomial_fit.h"
#include "numerics/scoped_restore.h"
#include "numerics/solid_angles.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "options/s_ST_option.h"
#include "platform/DBF.h"
#include "platform/user_hooks.h"
#include "reactions/ReactionCaches.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/FissionCompare.h"
#include "reactions/fission/fusion_fission_depths.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/fusion/reaction_cross_sections.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "reactions/kinematics/fragment_models.h"
#include "reactions/kinematics/fragment_velocity.h"
#include "reactions/kinematics/momentum_width.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/secondary/Base_SR.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/ChargeStateOptimization.h"
#include "transport/Cisomer.h"
#include "transport/D2calc.h"
#include "transport/FragmentTransport.h"
#include "transport/P2calc.h"
#include "transport/PhysLine.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/Trans2block.h"
#include "transport/block_rates.h"
#include "transport/block_set_routines.h"
#include "transport/block_steps.h"
#include "transport/charge_state_fraction.h"
#include "transport/charge_states_transmission.h"
#include "transport/cross_section_branch_context.h"
#include "transport/energy_after_target.h"
#include "transport/energy_distributions.h"
#include "transport/evaporation_reaction.h"
#include "transport/fission_fragment_excitations.h"
#include "transport/fragment_filters.h"
#include "transport/fragment_kinematics.h"
#include "transport/fragment_transport_driver.h"
#include "transport/fragment_values.h"
#include "transport/fusion_over_target.h"
#include "transport/isotope_information.h"
#include "transport/kinematics_matrix_fill.h"
#include "transport/physline_calculation.h"
#include "transport/reference_momenta.h"
#include "transport/s_gamma_detector.h"
#include "transport/secondary_production.h"
#include "transport/secondary_reaction_run_context.h"
#include "transport/target_steps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace zefo {

namespace {

// The session's context with the caller's window seam (null: silent).
CrossSectionBranchContext currentWithWindow(const EvaporationRunControl* window)
{
    CrossSectionBranchContext c = CurrentCrossSectionBranchContext();
    c.hasWindow = window != nullptr;
    if (window)
        c.windowControl = *window;
    return c;
}

FragmentModels modelsInForce() { return FragmentModelsOf(CurrentCalculationContext()); }

BlockStepContext contextInForce() { return BlockStepContextOf(CurrentCalculationContext()); }

// The primary beam of the reaction partners in force: what the beam status of the fragments is tested with.
const Celement* beamInForce() { return CurrentReactionPartners().beam; }

} // namespace

// CalculatedFragmentStore
CalculatedFragmentStore& CalculatedFragments() { return CalculatedFragments(CurrentCalculationState()); }

int StoreCalculatedFragment(const Ccalc& fragment)
{
    return StoreCalculatedFragment(CurrentCalculationContext(), fragment);
}

void ClearCalculatedFragments() { ClearCalculatedFragments(CurrentCalculationState()); }

int RebuildIsomerStore() { return RebuildIsomerStore(CurrentCalculationContext()); }

double AllMechanismsTransmission(const Celement& nucleus, bool estimate)
{
    return AllMechanismsTransmission(CurrentCalculationContext(), nucleus, estimate);
}

// CalculationContext
CalculationContext CurrentCalculationContext()
{
    return {CurrentOptions(), CurrentNumericServices(), CurrentNuclearData(), CurrentLineSetup(),
            CurrentCalculationState()};
}

// CalculationState
CalculationState& CurrentCalculationState() { return Installed<CalculationState>::get(); }

Base_SR& SecondaryReactionCurves() { return SecondaryReactionCurves(CurrentCalculationState()); }

Base_SR& SecondaryReactionCurvesInUse() { return SecondaryReactionCurvesInUse(CurrentCalculationState()); }

FusionDepthTable& CurrentFusionDepths() { return CurrentFusionDepths(CurrentCalculationState()); }

// Ccalc
Ccalc::Ccalc(int Z, int N) : Ccalc(CurrentLineSetup(), CurrentOptions().option.Mechanism_Reaction, Z, N) {}

Ccalc::Ccalc(const Creglage& fragment)
    : Ccalc(CurrentLineSetup(), CurrentOptions().option.Mechanism_Reaction, fragment)
{
}

// Cisomer
int AddFragmentIsomers(const Ccalc& fragment)
{
    return AddFragmentIsomers(CurrentCalculationContext(), fragment);
}

// FragmentTransport
int LineTransport::TransportFragmentWithOwnSettings(Ccalc& fragment, int reset)
{
    return TransportFragmentWithOwnSettings(CurrentCalculationContext(), fragment, reset);
}

TransportStepEnergies LineTransport::TransportStep(const Creglage& fragment, int strip)
{
    return TransportStep(CurrentCalculationContext(), fragment, strip);
}

double LineTransport::TransportFragment(Ccalc& fragment, ObmenStruct* plot, distrFour* stopAt, int stopIndex,
                                        int full, int reset)
{
    return TransportFragment(CurrentCalculationContext(), fragment, plot, stopAt, stopIndex, full, reset);
}

FragmentTransport& Transport() { return TransportOf(CurrentCalculationState()); }

std::unique_ptr<FragmentTransport> InstallFragmentTransport(std::unique_ptr<FragmentTransport> transport)
{
    return InstallFragmentTransport(CurrentCalculationState(), std::move(transport));
}

int TransportFragmentWithOwnSettings(Ccalc& fragment, int reset)
{
    return TransportFragmentWithOwnSettings(CurrentCalculationContext(), fragment, reset);
}

double TransportFragment(Ccalc& fragment, ObmenStruct* plot, distrFour* stopAt, int stopIndex, int full,
                         int reset)
{
    return TransportFragment(CurrentCalculationContext(), fragment, plot, stopAt, stopIndex, full, reset);
}

// PhysLine
PhysLine::PhysLine(const Creglage& ion, double sizeX_mm, double sizeY_mm, double centre_MeVu,
                   double width_MeVu, int binCount)
    : PhysLine(CurrentOptions(), CurrentNuclearData(), ion, sizeX_mm, sizeY_mm, centre_MeVu, width_MeVu,
               binCount)
{
}

// SecondaryTargetLists
SecondaryTargetLists& CurrentSecondaryTargetLists()
{
    return CurrentSecondaryTargetLists(CurrentCalculationState());
}

// acceptance_step
double TransportAcceptance(BLOCK& block, Ccalc& fragment, bool kinematics)
{
    BlockStepContext context = BlockStepContextOf(CurrentCalculationContext());
    return TransportAcceptance(block, fragment, kinematics, context);
}

// block_rates
BlockRateContext CurrentBlockRateContext(const BLOCK* block)
{
    return CurrentBlockRateContext(CurrentCalculationContext(), block);
}

void BuildBlockResultArrays(const BLOCK* block, int copy)
{
    BuildBlockResultArrays(CurrentCalculationContext(), block, copy != 0);
}

BLOCK* FindReferenceBlock(const BLOCK* block)
{
    return FindReferenceBlock(CurrentCalculationContext(), block);
}

// charge_states_transmission
double ChargeStatesTransmissionStep(int a, Ccalc& fragment, double E, BLOCK* start, double weight,
                                    ChargeStatesRun& run, bool progress)
{
    return ChargeStatesTransmissionStep(CurrentCalculationContext(), a, fragment, E, start, weight, run,
                                        progress);
}

ChargeStatesOutcome CalculateChargeStatesTransmission(const Creglage& fragment, int mode, int flag)
{
    return CalculateChargeStatesTransmission(CurrentCalculationContext(), fragment, mode, flag);
}

ChargeStatesOutcome CalculateChargeStatesTransmission(int mode, int flag)
{
    return CalculateChargeStatesTransmission(CurrentCalculationContext(), mode, flag);
}

// cross_section_branch_context
CrossSectionBranchContext CurrentCrossSectionBranchContext()
{
    return CrossSectionBranchContextOf(CurrentCalculationContext());
}

EPAX& GlobalCrossSectionModel() { return CrossSectionModelOf(CurrentCalculationContext()); }

double AbrasionAblationCrossSection(EPAX&, double A, double Z, double Ap, double Zp, double At, double Zt)
{
    return AbrasionAblationCrossSection(CurrentCrossSectionBranchContext(), A, Z, Ap, Zp, At, Zt);
}

double AnalyticalAbrasionCrossSection(double A, double Z, double Ap, double Zp, double At, double Zt)
{
    return AnalyticalAbrasionCrossSection(CurrentCrossSectionBranchContext(), A, Z, Ap, Zp, At, Zt);
}

double CoulombFissionCrossSection(EPAX&, double A, double Z, bool primary)
{
    return CoulombFissionCrossSection(CurrentCrossSectionBranchContext(), A, Z, primary);
}

double FusionFissionCrossSection(EPAX&, double A, double Z, bool primary)
{
    return FusionFissionCrossSection(CurrentCrossSectionBranchContext(), A, Z, primary);
}

double FissionFragmentCrossSectionForComponent(EPAX&, double A, double Z, int region, bool primary)
{
    return FissionFragmentCrossSectionForComponent(CurrentCrossSectionBranchContext(), A, Z, region, primary);
}

void FreeFissionExcitationDistributions()
{
    FreeFissionExcitationDistributions(CurrentCalculationState().reactionCaches);
}

void FissionExcitationPlotData(const EvaporationRunControl* window, int engineArgument, int depth,
                               distribution2* points)
{
    FissionExcitationPlotData(CurrentCalculationContext(), window, engineArgument, depth, points);
}

// energy_after_target
double TransportEnergyAfterTarget(Ccalc& fragment, int takeStored)
{
    return TransportEnergyAfterTarget(CurrentCalculationContext(), fragment, takeStored);
}

double TransportEnergyAfterStripper(Ccalc& fragment)
{
    return TransportEnergyAfterStripper(CurrentCalculationContext(), fragment);
}

// energy_distributions
TransportStepEnergies ProductionStepEnergies(const Creglage& fragment, bool throughStripper)
{
    return ProductionStepEnergies(CurrentCalculationContext(), fragment, throughStripper);
}

double EnergyRectangleAfterTarget(const Ccalc& fragment, double& mean_MeVu, distribution& D)
{
    return EnergyRectangleAfterTarget(CurrentCalculationContext(), fragment, mean_MeVu, D);
}

double EnergyRectangleAfterStripper(const Ccalc& fragment, double& meanAfter_MeVu, distribution& D,
                                    double& meanBefore_MeVu)
{
    return EnergyRectangleAfterStripper(CurrentCalculationContext(), fragment, meanAfter_MeVu, D,
                                        meanBefore_MeVu);
}

double MaximumTargetThicknessForFragment(const Creglage& fragment)
{
    return MaximumTargetThicknessForFragment(CurrentCalculationContext(), fragment);
}

// fragment_filters
bool ChargeStatesMatchSettings(const Creglage& fragment)
{
    return ChargeStatesMatchSettings(CurrentOptions().option, fragment);
}

bool StoredFragmentMatchesCharges(int index, int count)
{
    return StoredFragmentMatchesCharges(CurrentOptions().option, CalculatedFragments(), index, count);
}

bool FragmentMatches(const Ccalc& fragment, bool checkCharges, bool checkMechanism, bool skipStoreCheck)
{
    return FragmentMatches(CurrentOptions().option, CalculatedFragments(), fragment, checkCharges,
                           checkMechanism, skipStoreCheck);
}

int CountStoredFragmentsMatching(bool checkCharges, bool checkMechanism, bool skipStoreCheck, int nonempty)
{
    return CountStoredFragmentsMatching(CurrentOptions().option, CalculatedFragments(), checkCharges,
                                        checkMechanism, skipStoreCheck, nonempty);
}

int CountListMatching(std::span<const Ccalc* const> list, bool checkCharges, bool checkMechanism,
                      bool skipStoreCheck)
{
    return CountListMatching(CurrentOptions().option, CalculatedFragments(), list, checkCharges,
                             checkMechanism, skipStoreCheck);
}

int GroupFragments(std::span<const Ccalc* const> fragments, FragmentGrouping& out)
{
    return GroupFragments(CurrentOptions().option, beamInForce(), fragments, out);
}

// fragment_kinematics
distribution& ConvolutionMomentumDistribution(const Celement& fragment, double E, int symmetryMode,
                                              double factor)
{
    return ConvolutionMomentumDistribution(CurrentCalculationContext(), fragment, E, symmetryMode, factor);
}

// fragment_values
void FragmentValuesFromStore(Ccalc& fragment)
{
    FragmentValuesFromStore(CurrentCalculationContext(), fragment);
}

void FragmentValuesWithMechanism(Ccalc& fragment, int mechanism)
{
    FragmentValuesWithMechanism(CurrentCalculationContext(), fragment, mechanism);
}

void ProductionCrossSectionOfFragment(double& target_mb, double& stripper_mb, const Creglage* fragment)
{
    ProductionCrossSectionOfFragment(CurrentCalculationContext(), target_mb, stripper_mb, fragment);
}

double AbrasionFissionCrossSection(const Celement& nucleus)
{
    return AbrasionFissionCrossSection(CurrentCalculationContext(), nucleus);
}

// frame_steps
void TransportRotate(BLOCK& block)
{
    BlockStepContext context = BlockStepContextOf(CurrentCalculationContext());
    TransportRotate(block, context);
}

void TransportShift(BLOCK& block, Ccalc& fragment)
{
    BlockStepContext context = BlockStepContextOf(CurrentCalculationContext());
    TransportShift(block, fragment, context);
}

void RealignOutput(BLOCK& block, Ccalc& fragment, int mode)
{
    BlockStepContext context = BlockStepContextOf(CurrentCalculationContext());
    RealignOutput(block, fragment, mode, context);
}

// fusion_over_target
void CompoundEnergyOverTarget() { CompoundEnergyOverTarget(CurrentCalculationContext()); }

// kinematics_matrix_fill
const Celement* CurrentFragment(const MatrixKinem& matrix)
{
    return CurrentFragment(CurrentLineSetup(), matrix);
}

// optics_step
void TransportOptics(BLOCK_Optic& block, Ccalc& fragment)
{
    BlockStepContext context = BlockStepContextOf(CurrentCalculationContext());
    TransportOptics(block, fragment, context);
}

// physline_calculation
void CalculatePhysLineForFragment(s_physline_request& request)
{
    CalculatePhysLineForFragment(CurrentCalculationContext(), request);
}

// reference_momenta
double ReferenceMomentumAfterStripper()
{
    return ReferenceMomentumAfterStripper(CurrentCalculationContext());
}

EnergyBehindStripper CalculateSettingFragmentAfterTarget(int flag)
{
    return CalculateSettingFragmentAfterTarget(CurrentCalculationContext(), flag);
}

EnergyBehindStripper SettingFragmentEnergyBehindStripper(const Creglage& fragment)
{
    return SettingFragmentEnergyBehindStripper(CurrentCalculationContext(), fragment);
}

int UpdateReferenceMomenta() { return UpdateReferenceMomenta(CurrentCalculationContext()); }

double ReferenceMomentumAtBlock(BLOCK& block)
{
    return ReferenceMomentumAtBlock(CurrentCalculationContext(), block);
}

double ReferenceMomentumAfterBlock(BLOCK& block)
{
    return ReferenceMomentumAfterBlock(CurrentCalculationContext(), block);
}

void RetuneAroundKeepBlock(BLOCK& keep) { RetuneAroundKeepBlock(CurrentCalculationContext(), keep); }

int TuneBlockToSlitCentre(BLOCK& block) { return TuneBlockToSlitCentre(CurrentCalculationContext(), block); }

double BeamEnergyFromFirstRigidity(int q)
{
    return BeamEnergyFromFirstRigidity(CurrentCalculationContext(), q);
}

double TargetThicknessFromFirstRigidity(int q)
{
    return TargetThicknessFromFirstRigidity(CurrentCalculationContext(), q);
}

// s_gamma_detector
s_gamma_detector& GlobalGammaDetector() { return GlobalGammaDetector(CurrentCalculationState()); }

// secondary_production
int ProduceFragmentsInBlock(D2calcArray& list, P2calc& q, BLOCK_Compound& M)
{
    return ProduceFragmentsInBlock(CurrentCalculationContext(), list, q, M);
}

// secondary_reaction_run_context
SecondaryReactionRunContext CurrentSecondaryReactionRunContext(const Base_SR* store, bool window)
{
    return SecondaryReactionRunContextOf(CurrentCalculationContext(), store, window);
}

// slit_step
double TransportSlitsAndObjects(BLOCK& block, Ccalc& fragment)
{
    BlockStepContext context = BlockStepContextOf(CurrentCalculationContext());
    return TransportSlitsAndObjects(block, fragment, context);
}

// target_steps
double TransportTargetSlits() { return TransportTargetSlits(CurrentCalculationContext()); }

double TransportReactionInTarget(Ccalc& fragment)
{
    return TransportReactionInTarget(CurrentCalculationContext(), fragment);
}

int TransportKinematicsAtBlock(BLOCK& block, const Ccalc& fragment)
{
    return TransportKinematicsAtBlock(CurrentCalculationContext(), block, fragment);
}

// cross_section_branch_context
bool PrepareCoulombFission(const EvaporationRunControl* window, FissionCS& cs, FissionCompare& key,
                           double excitation_MeV, double crossSection_mb)
{
    return PrepareCoulombFission(currentWithWindow(window), cs, key, excitation_MeV, crossSection_mb);
}

bool PrepareFusionFission(const EvaporationRunControl* window, FissionCS& cs, FissionCompare& key)
{
    return PrepareFusionFission(currentWithWindow(window), cs, key);
}

bool PrepareAbrasionFission(const EvaporationRunControl* window, int region)
{
    return PrepareAbrasionFission(currentWithWindow(window), region);
}

// fragment_kinematics
double FragmentVelocityRatioForCurrentTarget(const Celement& projectile, const Celement& fragment, double E,
                                             bool bypass)
{
    return FragmentVelocityRatioForCurrentTarget(modelsInForce(), projectile, fragment, E, bypass);
}

double FragmentVelocityRatio(const Celement& projectile, const Celement& fragment, double E, int model,
                             bool twoBodyLimit, const Compound* material, bool bypass)
{
    return FragmentVelocityRatio(modelsInForce(), projectile, fragment, E, model, twoBodyLimit, material,
                                 bypass);
}

double VelocityRatioByModel(const Celement& projectile, const Celement& fragment, double E, int model)
{
    return VelocityRatioByModel(modelsInForce(), projectile, fragment, E, model);
}

double RamiVelocityRatio(const Celement& fragment, double E)
{
    return RamiVelocityRatio(modelsInForce(), fragment, E);
}

double VelocityRatioRami(const Celement& fragment, double E)
{
    return VelocityRatioRami(modelsInForce(), fragment, E);
}

double FragmentMomentumWidth(const Celement& fragment, bool bypass, double& longitudinal)
{
    return FragmentMomentumWidth(modelsInForce(), fragment, bypass, longitudinal);
}

double ReactionMomentumWidth(const Celement& fragment, bool bypass)
{
    return ReactionMomentumWidth(modelsInForce(), fragment, bypass);
}

double MomentumWidthByModel(const Celement& fragment, int model, bool corrections, bool bypass)
{
    return MomentumWidthByModel(modelsInForce(), fragment, model, corrections, bypass);
}

double EvaporationBroadenedWidth(const Celement& prefragment, const Celement& fragment, double width)
{
    return EvaporationBroadenedWidth(modelsInForce(), prefragment, fragment, width);
}

// matter_steps
void TransportLateralSpread(BLOCK& block, double L)
{
    BlockStepContext context = contextInForce();
    TransportLateralSpread(block, L, context);
}

double TransportNewAxes(BLOCK_Compound& block, Ccalc& fragment)
{
    BlockStepContext context = contextInForce();
    return TransportNewAxes(block, fragment, context);
}

double TransportMomentumAxis(BLOCK_GFS& block, Ccalc& fragment)
{
    BlockStepContext context = contextInForce();
    return TransportMomentumAxis(block, fragment, context);
}

void TransportMaterialAngles(BLOCK& block, Ccalc& fragment)
{
    BlockStepContext context = contextInForce();
    TransportMaterialAngles(block, fragment, context);
}

// transport/CalculatedFragmentStore.h
int FindCalculatedFragment(const Creglage& fragment, int mode, int mechanism)
{
    return FindCalculatedFragment(CalculatedFragments(), fragment, mode, mechanism, beamInForce());
}

int FindCalculatedNucleus(const Celement& nucleus)
{
    return FindCalculatedNucleus(CalculatedFragments(), nucleus);
}

int RemoveCalculatedNucleus(const Celement& nucleus)
{
    return RemoveCalculatedNucleus(CalculatedFragments(), nucleus);
}

void ClearSecondFragmentStore() { ClearSecondFragmentStore(CalculatedFragments()); }
void AddToSecondFragmentStore(const Ccalc& fragment)
{
    AddToSecondFragmentStore(CalculatedFragments(), fragment);
}

void CopyFragmentsToSecondStore() { CopyFragmentsToSecondStore(CalculatedFragments()); }
void ClearIsomerStore() { ClearIsomerStore(CalculatedFragments()); }
int FindStoredIsomer(const Celement& nucleus) { return FindStoredIsomer(CalculatedFragments(), nucleus); }
double AllMechanismsTransmissionSimple(const Celement& nucleus)
{
    return AllMechanismsTransmissionSimple(CalculatedFragments(), nucleus);
}

// transport/block_rates.h
double FragmentRateAtBlock(const BLOCK* block, int index, std::uint8_t inclusive)
{
    return FragmentRateAtBlock(CurrentBlockRateContext(block), block, index, inclusive != 0);
}

double FragmentRateInBlock(const BLOCK* block, int index)
{
    return FragmentRateInBlock(CurrentBlockRateContext(block), block, index);
}

// transport/secondary_reaction_run_context.h
int SecondaryReactionProduction(Base_SR* store, bool window, const Compound& material, int mode,
                                int* listSize,
                                const Celement* upper, const Celement* lower)
{
    return SecondaryReactionProduction(CurrentSecondaryReactionRunContext(store, window), material, mode,
                                       listSize,
                                       upper, lower);
}

} // namespace zefo
