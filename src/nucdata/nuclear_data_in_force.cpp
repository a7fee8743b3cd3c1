// The named forms of the nuclear data that work on the state in force. Each reads the installed contexts
// once and forwards to its explicit form, which takes them as arguments: entry points and tests on an
// installed session may call these; calculation code passes the contexts it was given.
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/distribution_conversions_in_force.h"

#include "base/file_support.h"
#include "base/installed.h"
#include "base/made_on_first_use.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "base/printed_numbers.h"
#include "base/text_lines.h"
#include "eloss/global_charge_states.h"
#include "eloss/schiwietz_grande_charge.h"
#include "eloss/stopping.h"
#include "eloss/straggling.h"
#include "nucdata/CIngradient.h"
#include "nucdata/CSfile.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/Ctarget.h"
#include "nucdata/DifCcross.h"
#include "nucdata/NuclearData.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/Shell.h"
#include "nucdata/TabChargeBase.h"
#include "nucdata/alpha_decay.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/barrier_penetration.h"
#include "nucdata/bass_fusion.h"
#include "nucdata/charge_exchange.h"
#include "nucdata/charge_states.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/decay_kinds.h"
#include "nucdata/decay_modes.h"
#include "nucdata/distrFour.h"
#include "nucdata/distribution_conversions.h"
#include "nucdata/element_table.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/fission_fragment_properties.h"
#include "nucdata/half_lives.h"
#include "nucdata/isomer_list.h"
#include "nucdata/isotope_database.h"
#include "nucdata/kinematics.h"
#include "nucdata/layer_energy_spread.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/mass_fraction_sum.h"
#include "nucdata/mass_lookup.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/proton_emission.h"
#include "nucdata/radiation_length.h"
#include "nucdata/radioactivity_state.h"
#include "nucdata/range_energy.h"
#include "nucdata/reaction_mechanism.h"
#include "nucdata/rotating_drop_yrast.inc"
#include "nucdata/s_FB_table.h"
#include "nucdata/s_ionization.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "nucdata/spontaneous_fission.h"
#include "nucdata/stopping_power.h"
#include "nucdata/straggling_shapes.h"
#include "numerics/change_of_variable_workspace.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "numerics/interpolation.h"
#include "numerics/math_functions.h"
#include "numerics/numerics_in_force.h"
#include "numerics/random_numbers.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "platform/AtomicFile.h"
#include "platform/DBF.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zefo {

// CSfile
std::string CSfile::FullPath(bool full) const { return FullPath(CurrentOptions().paths, full); }

void CSfile::ApprovePath(const std::string& path) { ApprovePath(CurrentOptions().paths, path); }

int CSfile::Read(int mode, std::string* error) { return Read(CurrentOptions(), mode, error); }

int CSfile::Write(const char* name, const char* comment, std::string* error)
{
    return Write(CurrentOptions().paths, name, comment, error);
}

// C_fusion_compound
C_fusion_compound::C_fusion_compound(const Cproj& projectile, const Compound& target)
    : C_fusion_compound(CurrentOptions(), CurrentNuclearData(), projectile, target)
{
}

void C_fusion_compound::SetPartners(const Cproj& projectile, const Compound& target)
{
    SetPartners(CurrentOptions(), CurrentNuclearData(), projectile, target);
}


void C_fusion_compound::SetEnergy(double energy_MeVu)
{
    SetEnergy(CurrentOptions(), CurrentNuclearData(), energy_MeVu);
}

// Creglage
bool Creglage::IsBeam() const { return IsBeam(CurrentReactionPartners().beam); }

// DifCcross
std::string PathUnderCrossSections(const std::string& name, bool full)
{
    return PathUnderCrossSections(CurrentOptions().paths, name, full);
}

int DifCcross::ReadFile(const char* path, int& commentLines, int& points, int& lines, std::string* error)
{
    return ReadFile(CurrentOptions().paths.folderCrossSections, path, commentLines, points, lines, error);
}

// NuclearData
NuclearData& CurrentNuclearData() { return Installed<NuclearData>::get(); }

// ReactionPartners
ReactionPartners CurrentReactionPartners()
{
    if (!Installed<NuclearData>::present())
        return {};
    return ReactionPartnersOf(CurrentNuclearData());
}

// angular_straggling
double HighlandAngularStraggling(const Celement& ion, double E, const Compound& material, double t)
{
    return HighlandAngularStraggling(CurrentOptions(), CurrentNuclearData(), ion, E, material, t);
}

double AngularStragglingInMaterial(const Celement& ion, double E, const Compound& material, double t,
                                   int method)
{
    return AngularStragglingInMaterial(CurrentOptions(), CurrentNuclearData(), ion, E, material, t, method);
}

double LateralStragglingInMaterial(const Celement& ion, double E, const Compound& material, double t,
                                   int method)
{
    return LateralStragglingInMaterial(CurrentOptions(), CurrentNuclearData(), ion, E, material, t, method);
}

// barrier_penetration
int TunnelCodeWidths(double Ad, double Zd, double Ap, double Zp, int Lmax, double r0, double Q)
{
    return StoreDecayWidths(CurrentNuclearData(), TunnelCodeDecayWidths(Ad, Zd, Ap, Zp, Lmax, r0, Q));
}

int ProtonCodeWidths(double Ad, double Zd, double Ap, double Zp, int Lmax, double r0, double Q)
{
    return StoreDecayWidths(CurrentNuclearData(), ProtonCodeDecayWidths(Ad, Zd, Ap, Zp, Lmax, r0, Q));
}

int ProtonBarrierWidths(double Ad, double Zd, double Ap, double Zp, int Lmax, double r0, double Q)
{
    return StoreDecayWidths(CurrentNuclearData(), BarrierDecayWidths(CurrentOptions().option.ProtonDecay_Code,
                                                                      Ad, Zd, Ap, Zp, Lmax, r0, Q));
}

int ClusterBarrierWidths(double Ad, double Zd, double Ap, double Zp, int Lmax, double r0, double Q)
{
    return StoreDecayWidths(CurrentNuclearData(),
                            BarrierDecayWidths(CurrentOptions().option.ClusterEmission_Code, Ad, Zd, Ap, Zp,
                                               Lmax, r0, Q));
}

// bass_fusion
void BassFusion(const Celement& projectile, const Celement& target, double E, double* VB, double* Rcrit,
                double* RB, double sigma[3], double Q, int shape, unsigned char plot)
{
    BassFusion(CurrentOptions().option, CurrentNuclearData(), projectile, target, E, VB, Rcrit, RB, sigma, Q,
               shape, plot);
}

// charge_exchange
int ReadChargeExchangeData(double Zp, double Zt, double E, double& sigmaBare, double& sigmaOne)
{
    return ReadChargeExchangeData(CurrentOptions().paths, Zp, Zt, E, sigmaBare, sigmaOne);
}

double EquilibriumThicknessFromCrossSections(const Celement& ion, double E, const Compound& material)
{
    return EquilibriumThicknessFromCrossSections(CurrentOptions().paths, CurrentNuclearData(), ion, E,
                                                 material);
}

// charge_states
double LeonChargeStates(double* out, const Celement& ion, double E, double Zt, int flag)
{
    return LeonChargeStates(CurrentOptions().values, out, ion, E, Zt, flag);
}

double WingerChargeStates(double* out, const Celement& ion, double E, double Zt)
{
    return WingerChargeStates(CurrentOptions().values, out, ion, E, Zt);
}

double GlobalChargeStateModel(double* out, const Celement& ion, double E, double Zt, double Mt, int lowModel,
                              double thickness)
{
    return GlobalChargeStateModel(CurrentOptions(), out, ion, E, Zt, Mt, lowModel, thickness);
}

ChargeStateResult ChargeStateFractions(const ChargeStateArray& incoming, const Celement& ion, double E,
                                       const Compound& material, bool forceEquilibrium)
{
    return ChargeStateFractions(CurrentOptions(), CurrentNuclearData(), incoming, ion, E, material,
                                forceEquilibrium);
}

double ChargeStateFractions(const Celement& ion, double E, const Compound& material, bool forceEquilibrium)
{
    return ChargeStateFractions(CurrentOptions(), CurrentNuclearData(), ion, E, material, forceEquilibrium);
}

double MeanChargeAndWidth(const Celement& ion, double E, const Compound& material, double& width,
                          bool forceEquilibrium)
{
    return MeanChargeAndWidth(CurrentOptions(), CurrentNuclearData(), ion, E, material, width,
                              forceEquilibrium);
}

int SampleChargeStateAfterMaterial(const Celement& ion, double E, const Compound& material, int q0,
                                   bool forceEquilibrium)
{
    return SampleChargeStateAfterMaterial(CurrentOptions(), CurrentNuclearData(), GlobalRandom(), ion, E,
                                          material, q0, forceEquilibrium);
}

double IsolChargeStates(const Celement& ion) { return IsolChargeStates(CurrentNuclearData(), ion); }

double ChargeStateEquilibriumThickness(int method, const Celement& ion, double E, const Compound& material)
{
    return ChargeStateEquilibriumThickness(CurrentOptions(), CurrentNuclearData(), method, ion, E, material);
}

// coulomb_barriers
double MassCubeRootPolynomial(double A) { return MassCubeRootPolynomial(CurrentOptions().values, A); }

double EvaporationCoulombBarrier(const Celement& a, const Celement& b, int mode)
{
    return EvaporationCoulombBarrier(CurrentOptions().values, a, b, mode);
}

// decay_modes
int DecayModeText(const Celement& nucleus, std::string* text, double* energies)
{
    return DecayModeText(CurrentNuclearData(), nucleus, text, energies);
}

bool IsUnboundNucleus(const Celement& nucleus, int* code)
{
    return IsUnboundNucleus(CurrentNuclearData(), nucleus, code);
}

// distrFour
distrFour::distrFour(int n, int mode) : distrFour(CurrentOptions(), n, mode) {}

// distribution_conversions
void BuildEnergyDistributionFromMomentum(const Celement& ion, const distribution& src, distribution& dst)
{
    BuildEnergyDistributionFromMomentum(CurrentOptions(), CurrentNuclearData(), ion, src, dst);
}

void BuildEnergyDistributionKeepingBins(const Celement& ion, const distribution& src, distribution& dst)
{
    BuildEnergyDistributionKeepingBins(CurrentOptions(), CurrentNuclearData(), ion, src, dst);
}

void BuildEnergyDistributionFromMomentum(const Celement& ion, const distribution& src, distribution& dst,
                                         ChangeOfVariableWorkspace& work)
{
    BuildEnergyDistributionFromMomentum(CurrentOptions(), CurrentNuclearData(), ion, src, dst, work);
}

void BuildMomentumDistributionFromEnergy(const Celement& ion, const distribution& src, distribution& dst,
                                         bool direct)
{
    BuildMomentumDistributionFromEnergy(CurrentOptions(), CurrentNuclearData(), ion, src, dst, direct);
}

void BuildMomentumDistributionFromEnergy(const Celement& ion, const distribution& src, distribution& dst,
                                         bool direct, ChangeOfVariableWorkspace& work)
{
    BuildMomentumDistributionFromEnergy(CurrentOptions(), CurrentNuclearData(), ion, src, dst, direct, work);
}

void BuildEnergyDistributionFromBrho(const Celement& ion, double Q, const distribution& src,
                                     distribution& dst)
{
    BuildEnergyDistributionFromBrho(CurrentOptions(), CurrentNuclearData(), ion, Q, src, dst);
}

void BuildBrhoDistributionFromEnergy(const Celement& ion, double Q, const distribution& src,
                                     distribution& dst)
{
    BuildBrhoDistributionFromEnergy(CurrentOptions(), CurrentNuclearData(), ion, Q, src, dst);
}

void BuildElectricRigidityDistributionFromMomentum(const Celement& ion, double Q, const distribution& src,
                                                   distribution& dst)
{
    BuildElectricRigidityDistributionFromMomentum(CurrentOptions(), CurrentNuclearData(), ion, Q, src, dst);
}

void BuildVelocityDistributionFromMomentum(const Celement& ion, const distribution& src, distribution& dst)
{
    BuildVelocityDistributionFromMomentum(CurrentOptions(), CurrentNuclearData(), ion, src, dst);
}

void BuildVelocityRatioDistributionFromMomentum(const Celement& ion, double betaRef, const distribution& src,
                                                distribution& dst)
{
    BuildVelocityRatioDistributionFromMomentum(CurrentOptions(), CurrentNuclearData(), ion, betaRef, src,
                                               dst);
}

// energy_straggling
double OwnEnergyStragglingTerm(int Zp, int Zt, double Mt, double E)
{
    return OwnEnergyStragglingTerm(CurrentOptions().values, Zp, Zt, Mt, E);
}

double EnergyStragglingTerm(const Celement& ion, double E, const Compound& material, int model)
{
    return EnergyStragglingTerm(CurrentOptions(), CurrentNuclearData(), ion, E, material, model);
}

double EnergyStragglingOverThickness(const Celement& ion, double E, const Compound& material, double dt,
                                     int model)
{
    return EnergyStragglingOverThickness(CurrentOptions(), CurrentNuclearData(), ion, E, material, dt, model);
}

double EnergyStragglingInMaterial(const Celement& ion, double E, const Compound& material, double t,
                                  int model, int method)
{
    return EnergyStragglingInMaterial(CurrentOptions(), CurrentNuclearData(), ion, E, material, t, model,
                                      method);
}

double EnergyStragglingFromRangeStraggling(const Celement& ion, double E, const Compound& material, double t)
{
    return EnergyStragglingFromRangeStraggling(CurrentOptions(), CurrentNuclearData(), ion, E, material, t);
}

double EnergyStragglingBySteps(const Celement& ion, double E, const Compound& material, double t, int model)
{
    return EnergyStragglingBySteps(CurrentOptions(), CurrentNuclearData(), ion, E, material, t, model);
}

double RangeStragglingInMaterial(const Celement& ion, double E, const Compound& material)
{
    return RangeStragglingInMaterial(CurrentOptions(), CurrentNuclearData(), ion, E, material);
}

// fission_barriers
double BarrierAngularMomentumFactor(int A, int Z, int L, int mode)
{
    return BarrierAngularMomentumFactor(CurrentOptions().option, A, Z, L, mode);
}

double FissionBarrier(int A, int Z, int L, double factor, int model, bool raw)
{
    return FissionBarrier(CurrentOptions(), CurrentNuclearData(), A, Z, L, factor, model, raw);
}

double FissionBarrierOf(const Celement& nucleus, int L, double factor, int model, bool raw)
{
    return FissionBarrierOf(CurrentOptions(), CurrentNuclearData(), nucleus, L, factor, model, raw);
}

// fission_fragment_properties
int IsFissionFragmentAvailable(const Celement& nucleus)
{
    return IsFissionFragmentAvailable(CurrentNuclearData(), nucleus);
}

// half_lives
double NuclearHalfLifeOrDecay(const Celement& nucleus, int kind, bool plausible, double& error)
{
    return NuclearHalfLifeOrDecay(CurrentOptions(), CurrentNuclearData(), nucleus, kind, plausible, error);
}

int DecayDataClass(const Celement& nucleus)
{
    return DecayDataClass(CurrentOptions(), CurrentNuclearData(), nucleus);
}

double AlphaDecayHalfLife(const Celement& nucleus, int model)
{
    return AlphaDecayHalfLife(CurrentOptions(), CurrentNuclearData(), nucleus, model);
}

double HalfLifeOfNucleus(const Celement& nucleus, int source, std::string* note, double& error)
{
    return HalfLifeOfNucleus(CurrentOptions(), CurrentNuclearData(), nucleus, source, note, error);
}

double ModelHalfLife(const Celement& nucleus, int mode, double& error)
{
    return ModelHalfLife(CurrentOptions(), CurrentNuclearData(), nucleus, mode, error);
}

double RadioactiveHalfLife(int Z, int N, int& modeCode)
{
    return RadioactiveHalfLife(CurrentOptions(), CurrentNuclearData(), Z, N, modeCode);
}

// isotope_database
bool FindIsotopeRecord(const Celement& nucleus) { return FindIsotopeRecord(CurrentNuclearData(), nucleus); }

std::string IsotopeRecordField(int field) { return IsotopeRecordField(CurrentNuclearData(), field); }

double DatabaseValue(const Celement& nucleus, int kind, double& error)
{
    return DatabaseValue(CurrentNuclearData(), nucleus, kind, error);
}

HalfLifeLookup LookUpHalfLife(const Celement& nucleus)
{
    return LookUpHalfLife(CurrentNuclearData(), nucleus);
}

double HalfLifeFromDatabase(const Celement& nucleus, double& error, std::string* note)
{
    return HalfLifeFromDatabase(CurrentNuclearData(), nucleus, error, note);
}

int FindIsomerRecords(const Celement& nucleus, int& state)
{
    return FindIsomerRecords(CurrentNuclearData(), nucleus, state);
}

std::vector<int> IsomerTableNuclei() { return IsomerTableNuclei(CurrentNuclearData()); }

// layer_energy_spread
double MeanEnergyForLayer(const Celement& ion, const Compound& layer, const distribution& energies)
{
    return MeanEnergyForLayer(CurrentOptions(), CurrentNuclearData(), ion, layer, energies);
}

double EnergySpreadAfterLayer(const Celement& ion, const Compound& layer, double E, double extraWidth,
                              double* effectiveThickness, bool reduce, double stragglingDecrease)
{
    return EnergySpreadAfterLayer(CurrentOptions(), CurrentNuclearData(), ion, layer, E, extraWidth,
                                  effectiveThickness, reduce, stragglingDecrease);
}

double EnergySpreadAfterLayer(const Celement& ion, const Compound& layer, double E, double extraWidth,
                              double* effectiveThickness, bool reduce)
{
    return EnergySpreadAfterLayer(CurrentOptions(), CurrentNuclearData(), ion, layer, E, extraWidth,
                                  effectiveThickness, reduce);
}

double EnergySpreadForDistribution(const Celement& ion, const Compound& layer, const distribution& energies,
                                   double extraWidth, bool reduce)
{
    return EnergySpreadForDistribution(CurrentOptions(), CurrentNuclearData(), ion, layer, energies,
                                       extraWidth, reduce);
}

double RangeStragglingAfterLayer(const Celement& ion, const Compound& layer, const distribution& energies)
{
    return RangeStragglingAfterLayer(CurrentOptions(), CurrentNuclearData(), ion, layer, energies);
}

double EnergyLossDistributionInLayer(const Celement& ion, const Compound& layer, distribution2& energies,
                                     double extraWidth, bool continued)
{
    return EnergyLossDistributionInLayer(CurrentOptions(), CurrentNuclearData(), ion, layer, energies,
                                         extraWidth, continued);
}

double EnergyDistributionAfterLayer(const Celement& ion, const Compound& layer, distribution2& energies,
                                    double extraWidth)
{
    return EnergyDistributionAfterLayer(CurrentOptions(), CurrentNuclearData(), ion, layer, energies,
                                        extraWidth);
}

// liquid_drop
int MassFormulaIndex() { return MassFormulaIndex(CurrentNuclearData()); }

double MassExcessByCode(double A, double Z, double& error, int code)
{
    return MassExcessByCode(CurrentNuclearData(), A, Z, error, code);
}

double MassExcessOfNucleus(const Celement& nucleus, double& error, int code)
{
    return MassExcessOfNucleus(CurrentNuclearData(), nucleus, error, code);
}

double BindingEnergyByCode(double A, double Z, double& error, int code)
{
    return BindingEnergyByCode(CurrentNuclearData(), A, Z, error, code);
}

double BindingEnergyOfNucleus(const Celement& nucleus, double& error, int code)
{
    return BindingEnergyOfNucleus(CurrentNuclearData(), nucleus, error, code);
}

// nuclear_properties
double NuclearProperty(const Celement& nucleus, int kind, double& error, int code, bool prefer)
{
    return NuclearProperty(CurrentOptions(), CurrentNuclearData(), nucleus, kind, error, code, prefer);
}

double ReactionQValue(const ReactionPartners& partners, const Celement& nucleus, double& error,
                      bool withTarget, bool neutronPairing, bool protonPairing)
{
    return ReactionQValue(CurrentNuclearData(), partners, nucleus, error, withTarget, neutronPairing,
                          protonPairing);
}

double ReactionQValue(const Celement& nucleus, double& error, bool withTarget, bool neutronPairing,
                      bool protonPairing)
{
    return ReactionQValue(CurrentReactionPartners(), nucleus, error, withTarget, neutronPairing, protonPairing);
}

double EnergyRelativeToProjectile(const ReactionPartners& partners, const Celement& nucleus)
{
    return EnergyRelativeToProjectile(CurrentNuclearData(), partners, nucleus);
}

double EnergyRelativeToProjectile(const Celement& nucleus)
{
    return EnergyRelativeToProjectile(CurrentReactionPartners(), nucleus);
}

double ProjectileFragmentMassDifference(const ReactionPartners& partners, const Celement& nucleus,
                                        double& error, bool neutronPairing, bool protonPairing)
{
    return ProjectileFragmentMassDifference(CurrentNuclearData(), partners, nucleus, error, neutronPairing,
                                            protonPairing);
}

double ProjectileFragmentMassDifference(const Celement& nucleus, double& error, bool neutronPairing,
                                        bool protonPairing)
{
    return ProjectileFragmentMassDifference(CurrentReactionPartners(), nucleus, error, neutronPairing,
                                            protonPairing);
}

double BindingRelativeToMostBoundIsotope(const Celement& nucleus, double& error, int mode)
{
    return BindingRelativeToMostBoundIsotope(CurrentNuclearData(), nucleus, error, mode);
}

double NeutronPairingGap(const Celement& nucleus) { return NeutronPairingGap(CurrentNuclearData(), nucleus); }

double ProtonPairingGap(const Celement& nucleus) { return ProtonPairingGap(CurrentNuclearData(), nucleus); }

// nuclide_status_grids
NuclideStatusGrids& IsotopeGrids() { return IsotopeGrids(CurrentNuclearData()); }

int ReadIsotopeTableFile(std::string* error)
{
    return ReadIsotopeTableFile(CurrentNuclearData(), CurrentOptions().paths, error);
}

int ReadDiscoveryFile(std::string* error)
{
    return ReadDiscoveryFile(CurrentNuclearData(), CurrentOptions().paths, error);
}

int ReadIsotopeStatusFile(const std::filesystem::path& path, std::string* error)
{
    return ReadIsotopeStatusFile(CurrentNuclearData(), path, error);
}

bool WriteIsotopeStatusFile(std::string* error)
{
    return WriteIsotopeStatusFile(CurrentNuclearData(), CurrentOptions().paths, error);
}

bool WriteDiscoveryFile(std::string* error)
{
    return WriteDiscoveryFile(CurrentNuclearData(), CurrentOptions().paths, error);
}

int SetIsotopeStatus(const Celement& nucleus, int code)
{
    return SetIsotopeStatus(CurrentNuclearData(), nucleus, code);
}

int SetDiscoveryStatus(const Celement& nucleus, int code)
{
    return SetDiscoveryStatus(CurrentNuclearData(), nucleus, code);
}

int IsotopeStatusAt(int Z, int N) { return IsotopeStatusAt(CurrentNuclearData(), Z, N); }

int DiscoveryStatusAt(int Z, int N) { return DiscoveryStatusAt(CurrentNuclearData(), Z, N); }

int RateGridStatusAt(int Z, int N) { return RateGridStatusAt(CurrentNuclearData(), Z, N); }

int IsotopeStatus(const Celement& nucleus) { return IsotopeStatus(CurrentNuclearData(), nucleus); }

int DiscoveryStatus(const Celement& nucleus) { return DiscoveryStatus(CurrentNuclearData(), nucleus); }

int RateGridStatus(const Celement& nucleus) { return RateGridStatus(CurrentNuclearData(), nucleus); }

int MarkReachableUnknownNuclei(double days, int divisor)
{
    return MarkReachableUnknownNuclei(CurrentNuclearData(), CurrentOptions(), days, divisor);
}

int FindInIsomerList(const Celement& nucleus) { return FindInIsomerList(CurrentNuclearData(), nucleus); }

bool IsInIsotopeDatabase(const Celement& nucleus)
{
    return IsInIsotopeDatabase(CurrentNuclearData(), nucleus);
}

int IsomerRecordCount(const Celement& nucleus) { return IsomerRecordCount(CurrentNuclearData(), nucleus); }

// range_energy
int FindOrBuildRangeTable(const Celement& ion, const Compound& material)
{
    return FindOrBuildRangeTable(CurrentOptions(), CurrentNuclearData(), ion, material);
}

void BuildRangeTable(const Celement& ion, const Compound& material)
{
    BuildRangeTable(CurrentOptions(), CurrentNuclearData(), ion, material);
}

double RangeSegmentIntegral(const Celement& ion, int b, const Compound& material)
{
    return RangeSegmentIntegral(CurrentOptions(), CurrentNuclearData(), ion, b, material);
}

double RangeInMaterial(const Celement& ion, double E, const Compound& material)
{
    return RangeInMaterial(CurrentOptions(), CurrentNuclearData(), ion, E, material);
}

double SignedRangeInMaterial(const Celement& ion, double E, const Compound& material)
{
    return SignedRangeInMaterial(CurrentOptions(), CurrentNuclearData(), ion, E, material);
}

double EnergyFromRangeInCurrentTable(const Celement& ion, double R, int& row)
{
    return EnergyFromRangeInCurrentTable(CurrentOptions(), CurrentNuclearData(), ion, R, row);
}

double EnergyFromRange(const Celement& ion, double R, const Compound& material)
{
    return EnergyFromRange(CurrentOptions(), CurrentNuclearData(), ion, R, material);
}

double EnergyAfterMaterial(const Celement& ion, double E, const Compound& material, double t)
{
    return EnergyAfterMaterial(CurrentOptions(), CurrentNuclearData(), ion, E, material, t);
}

double EnergyAfterCompound(const Celement& ion, double E, const Compound& material)
{
    return EnergyAfterCompound(CurrentOptions(), CurrentNuclearData(), ion, E, material);
}

double MomentumThroughLayer(const Celement& ion, double p_MeVc, const Compound& layer, bool backwards)
{
    return MomentumThroughLayer(CurrentOptions(), CurrentNuclearData(), ion, p_MeVc, layer, backwards);
}

double EnergyBeforeMaterial(const Celement& ion, double E, const Compound& material, double t)
{
    return EnergyBeforeMaterial(CurrentOptions(), CurrentNuclearData(), ion, E, material, t);
}

// s_mass
s_mass::s_mass(int source, int tableIndex, int formulaIndex)
    : s_mass(CurrentOptions().paths, &CurrentNuclearData(), source, tableIndex, formulaIndex)
{
}

// spontaneous_fission
double SpontaneousFissionHalfLife(const Celement& nucleus, int formula)
{
    return SpontaneousFissionHalfLife(CurrentOptions(), CurrentNuclearData(), nucleus, formula);
}

// stopping_power
double StoppingPowerInCompound(const Celement& ion, const Compound& material, double E, int model)
{
    return StoppingPowerInCompound(CurrentOptions(), CurrentNuclearData(), ion, material, E, model);
}

double HubertStoppingInCompound(const Celement& ion, double E, const Compound& material)
{
    return HubertStoppingInCompound(CurrentOptions(), CurrentNuclearData(), ion, E, material);
}

double ZieglerTotalStoppingInCompound(const Celement& ion, double E, const Compound& material)
{
    return ZieglerTotalStoppingInCompound(CurrentOptions(), CurrentNuclearData(), ion, E, material);
}

double NuclearStoppingInCompound(const Celement& ion, double E, const Compound& material)
{
    return NuclearStoppingInCompound(CurrentOptions(), CurrentNuclearData(), ion, E, material);
}

double NuclearStoppingForElement(const Celement& ion, int Zt, double Mt, double E)
{
    return NuclearStoppingForElement(CurrentOptions(), CurrentNuclearData(), ion, Zt, Mt, E);
}

double DedxStoppingInCompound(const Celement& ion, double E, const Compound& material, unsigned char option)
{
    return DedxStoppingInCompound(CurrentOptions(), CurrentNuclearData(), ion, E, material, option);
}

// straggling_shapes
void BuildMoyalSampler() { BuildMoyalSampler(MadeOnFirstUse(CurrentNuclearData().stragglingSamplers)); }

void BuildPolynomialSampler()
{
    BuildPolynomialSampler(MadeOnFirstUse(CurrentNuclearData().stragglingSamplers));
}

double EnergyWithLossCorrection(double E, double w)
{
    return EnergyWithLossCorrection(CurrentNuclearData(), GlobalRandom(), E, w);
}

double EnergyWithLossCorrection(RandomGenerator& gen, double E, double w)
{
    return EnergyWithLossCorrection(CurrentNuclearData(), gen, E, w);
}

double SampleBetween(double a, double b) { return SampleBetween(CurrentNuclearData(), GlobalRandom(), a, b); }

double SampleBetween(RandomGenerator& gen, double a, double b)
{
    return SampleBetween(CurrentNuclearData(), gen, a, b);
}

// nucdata/energy_loss_distribution.h
double EnergyLossDistribution(const Celement& ion, const Compound& material, distribution2& d)
{
    return EnergyLossDistribution(CurrentOptions(), CurrentNuclearData(), ion, material, d);
}

// nucdata/nuclide_chains.h
void ChainRangeOfKnownNuclides(NuclideChain& chain, int fixedValue, int source, bool include15)
{
    ChainRangeOfKnownNuclides(CurrentOptions(), CurrentNuclearData(), chain, fixedValue, source, include15);
}

} // namespace zefo
