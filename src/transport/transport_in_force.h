#pragma once
// The named forms of the transport that read the contexts installed on this thread (the session's, or a
// test's) and forward to their explicit forms, which take the contexts as arguments. Only entry points above
// the calculation and tests call them; the layer check keeps this header out of every file below the session
// but the wrapper files.
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Cisomer.h"
#include "transport/FragmentTransport.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/block_rates.h"
#include "transport/block_steps.h"
#include "transport/charge_states_transmission.h"
#include "transport/cross_section_branch_context.h"
#include "transport/energy_after_target.h"
#include "transport/energy_distributions.h"
#include "transport/fission_fragment_excitations.h"
#include "transport/fragment_filters.h"
#include "transport/fragment_kinematics.h"
#include "transport/fragment_values.h"
#include "transport/fusion_over_target.h"
#include "transport/physline_calculation.h"
#include "transport/reference_momenta.h"
#include "transport/s_gamma_detector.h"
#include "transport/secondary_production.h"
#include "transport/secondary_reaction_run_context.h"
#include "transport/target_steps.h"

namespace zefo {

// transport/CalculatedFragmentStore.h
CalculatedFragmentStore& CalculatedFragments();
int StoreCalculatedFragment(const Ccalc& fragment);
void ClearCalculatedFragments();
int RebuildIsomerStore();
double AllMechanismsTransmission(const Celement& nucleus, bool estimate);
int FindCalculatedFragment(const Creglage& fragment, int mode, int mechanism);
int FindCalculatedNucleus(const Celement& nucleus);
int RemoveCalculatedNucleus(const Celement& nucleus);
void ClearSecondFragmentStore();
void AddToSecondFragmentStore(const Ccalc& fragment);
void CopyFragmentsToSecondStore();
void ClearIsomerStore();
int FindStoredIsomer(const Celement& nucleus);
double AllMechanismsTransmissionSimple(const Celement& nucleus);

// transport/CalculationContext.h
// The context of the five contexts in force (installed by the session or a test): what a one-line wrapper
// of a named signature forwards; calculation code takes the context it is given instead.
CalculationContext CurrentCalculationContext();

// transport/CalculationState.h
// The state in force (installed by the session, or by a test).
CalculationState& CurrentCalculationState();
// Members of the state, made on first use: the program's cross-section model, the store of the secondary-
// reaction curves of the one-nucleus command (shrink check on) and the fusion quantities over the target
// depth. The forms without a state read the state in force; the cross-section model of a calculation's own
// contexts is CrossSectionModelOf (transport/cross_section_branch_context.h).
EPAX& GlobalCrossSectionModel();
Base_SR& SecondaryReactionCurves();
Base_SR& SecondaryReactionCurvesInUse();
FusionDepthTable& CurrentFusionDepths();

// transport/Cisomer.h
int AddFragmentIsomers(const Ccalc& fragment);

// transport/FragmentTransport.h
// The same with the session in force.
FragmentTransport& Transport();
std::unique_ptr<FragmentTransport> InstallFragmentTransport(std::unique_ptr<FragmentTransport> transport);
int TransportFragmentWithOwnSettings(Ccalc& fragment, int reset);
double TransportFragment(Ccalc& fragment, ObmenStruct* plot, distrFour* stopAt, int stopIndex, int full,
                         int reset);

// transport/SecondaryTargetLists.h
SecondaryTargetLists& CurrentSecondaryTargetLists();

// transport/block_rates.h
void BuildBlockResultArrays(const BLOCK* block, int copy);
BLOCK* FindReferenceBlock(const BLOCK* block);
BlockRateContext CurrentBlockRateContext(const BLOCK* block);
// The same on the program state in force (store, working fragment, line, beam, options).
double FragmentRateAtBlock(const BLOCK* block, int index, std::uint8_t inclusive);
// The same on the program state in force (store, working fragment, line, beam, options).
double FragmentRateInBlock(const BLOCK* block, int index);

// transport/block_steps.h
double TransportSlitsAndObjects(BLOCK& block, Ccalc& fragment);
void TransportOptics(BLOCK_Optic& block, Ccalc& fragment);
double TransportAcceptance(BLOCK& block, Ccalc& fragment, bool kinematics);
void TransportRotate(BLOCK& block);
void TransportShift(BLOCK& block, Ccalc& fragment);
void RealignOutput(BLOCK& block, Ccalc& fragment, int mode);
double TransportNewAxes(BLOCK_Compound& block, Ccalc& fragment);
double TransportMomentumAxis(BLOCK_GFS& block, Ccalc& fragment);
void TransportMaterialAngles(BLOCK& block, Ccalc& fragment);
void TransportLateralSpread(BLOCK& block, double L_mm);

// transport/charge_states_transmission.h
double ChargeStatesTransmissionStep(int a, Ccalc& fragment, double E, BLOCK* start, double weight,
                                    ChargeStatesRun& run, bool progress);
// The same in the context in force.
ChargeStatesOutcome CalculateChargeStatesTransmission(const Creglage& fragment, int mode, int flag);
ChargeStatesOutcome CalculateChargeStatesTransmission(int mode, int flag);

// transport/cross_section_branch_context.h
// The same for the session in force.
CrossSectionBranchContext CurrentCrossSectionBranchContext();
// The branches on the session in force (the model argument is not read).
double AbrasionAblationCrossSection(EPAX& model, double A, double Z, double Ap, double Zp, double At,
                                    double Zt);
double AnalyticalAbrasionCrossSection(double A, double Z, double Ap, double Zp, double At, double Zt);
double CoulombFissionCrossSection(EPAX& model, double A, double Z, bool primary);
double FusionFissionCrossSection(EPAX& model, double A, double Z, bool primary);
double FissionFragmentCrossSectionForComponent(EPAX& model, double A, double Z, int region, bool primary);
// The preparations on the session in force; window stands for the caller's window (null: silent).
bool PrepareCoulombFission(const EvaporationRunControl* window, FissionCS& cs, FissionCompare& key,
                           double excitation_MeV, double crossSection_mb);
bool PrepareFusionFission(const EvaporationRunControl* window, FissionCS& cs, FissionCompare& key);
bool PrepareAbrasionFission(const EvaporationRunControl* window, int region);
void FreeFissionExcitationDistributions();

// transport/energy_after_target.h
// The same with the session in force.
double TransportEnergyAfterTarget(Ccalc& fragment, int takeStored);
double TransportEnergyAfterStripper(Ccalc& fragment);

// transport/energy_distributions.h
// The same with the session in force.
TransportStepEnergies ProductionStepEnergies(const Creglage& fragment, bool throughStripper);
double EnergyRectangleAfterTarget(const Ccalc& fragment, double& mean_MeVu, distribution& D);
double EnergyRectangleAfterStripper(const Ccalc& fragment, double& meanAfter_MeVu, distribution& D,
                                    double& meanBefore_MeVu);
double MaximumTargetThicknessForFragment(const Creglage& fragment);

// transport/fission_fragment_excitations.h
// The body that plays the projectile in the matrix's kinematics: the compound when one is set, else the
// projectile of the program in force.
const Celement* CurrentFragment(const MatrixKinem& matrix);

// transport/fragment_filters.h
bool ChargeStatesMatchSettings(const Creglage& fragment);
bool StoredFragmentMatchesCharges(int index, int count);
bool FragmentMatches(const Ccalc& fragment, bool checkCharges, bool checkMechanism, bool skipStoreCheck);
int CountStoredFragmentsMatching(bool checkCharges, bool checkMechanism, bool skipStoreCheck, int nonempty);
int CountListMatching(std::span<const Ccalc* const> list, bool checkCharges, bool checkMechanism,
                      bool skipStoreCheck);
int GroupFragments(std::span<const Ccalc* const> fragments, FragmentGrouping& out);

// transport/fragment_kinematics.h
// The same with the session in force.
double FragmentVelocityRatioForCurrentTarget(const Celement& projectile, const Celement& fragment, double E,
                                             bool bypass);
double FragmentVelocityRatio(const Celement& projectile, const Celement& fragment, double E, int model,
                             bool twoBodyLimit, const Compound* material, bool bypass);
double VelocityRatioByModel(const Celement& projectile, const Celement& fragment, double E, int model);
double RamiVelocityRatio(const Celement& fragment, double E);
double VelocityRatioRami(const Celement& fragment, double E);
double FragmentMomentumWidth(const Celement& fragment, bool bypass, double& longitudinal);
double ReactionMomentumWidth(const Celement& fragment, bool bypass);
double MomentumWidthByModel(const Celement& fragment, int model, bool corrections, bool bypass);
double EvaporationBroadenedWidth(const Celement& prefragment, const Celement& fragment, double width);
distribution& ConvolutionMomentumDistribution(const Celement& fragment, double E, int symmetryMode,
                                              double factor);

// transport/fragment_values.h
void FragmentValuesFromStore(Ccalc& fragment);
void FragmentValuesWithMechanism(Ccalc& fragment, int mechanism);
void ProductionCrossSectionOfFragment(double& target_mb, double& stripper_mb, const Creglage* fragment);
double AbrasionFissionCrossSection(const Celement& nucleus);

// transport/fusion_over_target.h
// The same for the session in force.
void CompoundEnergyOverTarget();
// FissionExcitationPlotData (reactions/fission/fusion_fission_depths.h) on the depth table in force,
// refilled first for the line, for the fusion compound nucleus of the reaction in force; nothing without
// one. window: the runs' progress parent (null: silent).
void FissionExcitationPlotData(const EvaporationRunControl* window, int engineArgument, int depth,
                               distribution2* points);

// transport/physline_calculation.h
// The same on the line, options and lists in force.
void CalculatePhysLineForFragment(s_physline_request& request);

// transport/reference_momenta.h
double ReferenceMomentumAfterStripper();
EnergyBehindStripper CalculateSettingFragmentAfterTarget(int flag);
EnergyBehindStripper SettingFragmentEnergyBehindStripper(const Creglage& fragment);
int UpdateReferenceMomenta();
double ReferenceMomentumAtBlock(BLOCK& block);
double ReferenceMomentumAfterBlock(BLOCK& block);
void RetuneAroundKeepBlock(BLOCK& keep);
int TuneBlockToSlitCentre(BLOCK& block);
double BeamEnergyFromFirstRigidity(int q);
double TargetThicknessFromFirstRigidity(int q);

// transport/s_gamma_detector.h
s_gamma_detector& GlobalGammaDetector();

// transport/secondary_production.h
// The same with the session in force.
int ProduceFragmentsInBlock(D2calcArray& list, P2calc& q, BLOCK_Compound& M);

// transport/secondary_reaction_run_context.h
// The same for the session in force.
SecondaryReactionRunContext CurrentSecondaryReactionRunContext(const Base_SR* store, bool window);
// The run for the session in force; store null takes the first store.
int SecondaryReactionProduction(Base_SR* store, bool window, const Compound& material, int mode,
                                int* listSize,
                                const Celement* upper, const Celement* lower);

// transport/target_steps.h
// The same with the session in force.
double TransportTargetSlits();
double TransportReactionInTarget(Ccalc& fragment);
int TransportKinematicsAtBlock(BLOCK& block, const Ccalc& fragment);

} // namespace zefo
