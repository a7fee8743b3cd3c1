/*
 * Gives callers short call forms in which the nucleus, ion or material is named and the nuclear
 * data, options or reaction partners are picked up from the calling thread. What a call returns
 * therefore depends on the installation at that moment as well as on its arguments, and the
 * contexts have to be installed before the first call. The declarations are grouped by the header
 * that holds the matching explicit forms, and share names with them, so overload resolution tells
 * the two apart by the leading context arguments. Second results such as errors, widths and mode
 * codes leave through reference or pointer arguments.
 */
#pragma once
// The named forms of the nuclear data that read the contexts installed on this thread (the session's, or a
// test's) and forward to their explicit forms, which take the contexts as arguments. Only entry points above
// the calculation and tests call them; the layer check keeps this header out of every file below the session
// but the wrapper files.
#include "nucdata/DifCcross.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/alpha_decay.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/barrier_penetration.h"
#include "nucdata/bass_fusion.h"
#include "nucdata/charge_exchange.h"
#include "nucdata/charge_states.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/decay_modes.h"
#include "nucdata/distribution_conversions.h"
#include "nucdata/energy_loss_distribution.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/fission_fragment_properties.h"
#include "nucdata/half_lives.h"
#include "nucdata/isotope_database.h"
#include "nucdata/layer_energy_spread.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/nuclide_chains.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/range_energy.h"
#include "nucdata/spontaneous_fission.h"
#include "nucdata/stopping_power.h"
#include "nucdata/straggling_shapes.h"

namespace zefo {

// nucdata/DifCcross.h
std::string PathUnderCrossSections(const std::string& name, bool full);   // the paths of the options in force

// nucdata/NuclearData.h
// The data in force (installed by the session, or by a test).
NuclearData& CurrentNuclearData();

// nucdata/ReactionPartners.h
// The partners of the session in force: empty when no source is installed.
ReactionPartners CurrentReactionPartners();

// nucdata/alpha_decay.h
double AlphaDecayHalfLife(const Celement& nucleus, int model);

// nucdata/angular_straggling.h
double AngularStragglingInMaterial(const Celement& ion, double E, const Compound& material, double t,
                                   int method);
// Has no method argument, unlike its two neighbours, because the name already fixes the formula:
// Highland's approximation for multiple scattering.
double HighlandAngularStraggling(const Celement& ion, double E, const Compound& material, double t);
double LateralStragglingInMaterial(const Celement& ion, double E, const Compound& material, double t,
                                   int method);

// nucdata/barrier_penetration.h
// The older interface on the nuclear data and options in force: StoreDecayWidths of the call.
int TunnelCodeWidths(double Ad, double Zd, double Ap, double Zp, int Lmax, double r0, double Q);
// Six of the seven arguments are doubles and Lmax converts silently as well, so two swapped
// arguments still compile. Check the order Ad, Zd, Ap, Zp, Lmax, r0, Q by hand at a call; the
// other width functions here share it.
int ProtonCodeWidths(double Ad, double Zd, double Ap, double Zp, int Lmax, double r0, double Q);
// By the [ProtonDecay] Code setting, and by the [ClusterEmission] Code setting.
int ProtonBarrierWidths(double Ad, double Zd, double Ap, double Zp, int Lmax, double r0, double Q);
int ClusterBarrierWidths(double Ad, double Zd, double Ap, double Zp, int Lmax, double r0, double Q);

// nucdata/bass_fusion.h
void BassFusion(const Celement& projectile, const Celement& target, double E, double* VB, double* Rcrit,
                double* RB, double sigma[3], double Q, int shape, unsigned char plot);

// nucdata/charge_exchange.h
double EquilibriumThicknessFromCrossSections(const Celement& ion, double E, const Compound& material);
// The two cross sections leave through the references, so the caller needs two double variables;
// the int returned is not one of them.
int ReadChargeExchangeData(double Zp, double Zt, double E, double& sigmaBare, double& sigmaOne);

// nucdata/charge_states.h
ChargeStateResult ChargeStateFractions(const ChargeStateArray& incoming, const Celement& ion, double E,
                                       const Compound& material, bool forceEquilibrium);
// Chosen over the form above when the first argument is the ion instead of a ChargeStateArray. It
// returns a single double, so code that needs the ChargeStateResult has to pass the incoming
// charge states.
double ChargeStateFractions(const Celement& ion, double E, const Compound& material, bool forceEquilibrium);
// The width leaves through the reference, ahead of forceEquilibrium in the argument list, so a
// caller that wants the returned number alone must still supply a variable for it.
double MeanChargeAndWidth(const Celement& ion, double E, const Compound& material, double& width,
                          bool forceEquilibrium);
int SampleChargeStateAfterMaterial(const Celement& ion, double E, const Compound& material, int q0,
                                   bool forceEquilibrium);
double IsolChargeStates(const Celement& ion);
// No length travels with out, so the caller must own an array large enough for whatever the model
// writes. The same holds for the two functions that follow.
double WingerChargeStates(double* out, const Celement& ion, double E, double Zt);
double LeonChargeStates(double* out, const Celement& ion, double E, double Zt, int flag);
double GlobalChargeStateModel(double* out, const Celement& ion, double E, double Zt, double Mt, int lowModel,
                              double thickness);
double ChargeStateEquilibriumThickness(int method, const Celement& ion, double E, const Compound& material);

// nucdata/coulomb_barriers.h
double MassCubeRootPolynomial(double A);
double EvaporationCoulombBarrier(const Celement& a, const Celement& b, int mode);

// nucdata/decay_modes.h
int DecayModeText(const Celement& nucleus, std::string* text, double* energies);
bool IsUnboundNucleus(const Celement& nucleus, int* code);

// nucdata/distribution_conversions.h
void BuildEnergyDistributionFromMomentum(const Celement& ion, const distribution& src, distribution& dst);
// The direct flag has no counterpart in the opposite conversion and no default, so each caller has
// to decide on it.
void BuildMomentumDistributionFromEnergy(const Celement& ion, const distribution& src, distribution& dst,
                                         bool direct);
// The last argument selects this overload. The workspace belongs to the caller and is passed by
// non-const reference, so it must not be shared between conversions that run at the same time.
void BuildEnergyDistributionFromMomentum(const Celement& ion, const distribution& src, distribution& dst,
                                         ChangeOfVariableWorkspace& work);
void BuildMomentumDistributionFromEnergy(const Celement& ion, const distribution& src, distribution& dst,
                                         bool direct, ChangeOfVariableWorkspace& work);
void BuildEnergyDistributionFromBrho(const Celement& ion, double Q, const distribution& src,
                                     distribution& dst);
void BuildBrhoDistributionFromEnergy(const Celement& ion, double Q, const distribution& src,
                                     distribution& dst);
// Starts from a momentum distribution, whereas the magnetic rigidity form above starts from
// energy. Both sources have the type distribution, so the compiler does not notice when the wrong
// one is passed.
void BuildElectricRigidityDistributionFromMomentum(const Celement& ion, double Q, const distribution& src,
                                                   distribution& dst);
void BuildVelocityDistributionFromMomentum(const Celement& ion, const distribution& src, distribution& dst);
// A velocity ratio needs a reference velocity, which is why betaRef appears here and not in the
// plain velocity conversion above.
void BuildVelocityRatioDistributionFromMomentum(const Celement& ion, double betaRef, const distribution& src,
                                                distribution& dst);

// nucdata/energy_straggling.h
double EnergyStragglingTerm(const Celement& ion, double E, const Compound& material, int model);
// Takes bare numbers in place of objects. The first two parameters are ints, so a fractional value
// passed there is cut to a whole number: 17.9 arrives as 17.
double OwnEnergyStragglingTerm(int Zp, int Zt, double Mt, double E);
double EnergyStragglingInMaterial(const Celement& ion, double E, const Compound& material, double t,
                                  int model, int method);
double EnergyStragglingFromRangeStraggling(const Celement& ion, double E, const Compound& material, double t);
double EnergyStragglingBySteps(const Celement& ion, double E, const Compound& material, double t, int model);
double EnergyStragglingOverThickness(const Celement& ion, double E, const Compound& material, double dt,
                                     int model);
double RangeStragglingInMaterial(const Celement& ion, double E, const Compound& material);

// nucdata/fission_barriers.h
double FissionBarrier(int A, int Z, int L, double factor, int model, bool raw);
double FissionBarrierOf(const Celement& nucleus, int L, double factor, int model, bool raw);
double BarrierAngularMomentumFactor(int A, int Z, int L, int mode);

// nucdata/fission_fragment_properties.h
int IsFissionFragmentAvailable(const Celement& nucleus);   // the nuclear data in force

// nucdata/half_lives.h
double NuclearHalfLifeOrDecay(const Celement& nucleus, int kind, bool plausible, double& error);
int DecayDataClass(const Celement& nucleus);
double HalfLifeOfNucleus(const Celement& nucleus, int source, std::string* note, double& error);
double ModelHalfLife(const Celement& nucleus, int mode, double& error);
double RadioactiveHalfLife(int Z, int N, int& modeCode);

// nucdata/isotope_database.h
bool FindIsotopeRecord(const Celement& nucleus);
// The call names no nucleus, just a field number, so which record is read is settled by state kept
// outside the call. Select the record first, and do not assume it is still the same one after
// other lookups.
std::string IsotopeRecordField(int field);
// NuclearProperty hands its low-numbered kinds to the explicit form when the database is
// preferred, and tests the result against the missing value. Make the same test before doing
// arithmetic with the number returned.
double DatabaseValue(const Celement& nucleus, int kind, double& error);
HalfLifeLookup LookUpHalfLife(const Celement& nucleus);
// NuclearProperty reaches the explicit form for the half-life kind and passes a null note there.
// Here error comes before note, the reverse of HalfLifeOfNucleus.
double HalfLifeFromDatabase(const Celement& nucleus, double& error, std::string* note);
int FindIsomerRecords(const Celement& nucleus, int& state);
std::vector<int> IsomerTableNuclei();

// nucdata/layer_energy_spread.h
double MeanEnergyForLayer(const Celement& ion, const Compound& layer, const distribution& energies);
double EnergySpreadAfterLayer(const Celement& ion, const Compound& layer, double E, double extraWidth,
                              double* effectiveThickness, bool reduce, double stragglingDecrease);
// The same name without stragglingDecrease; the number of arguments picks the overload. Neither
// has default values, so effectiveThickness has to be written out in both.
double EnergySpreadAfterLayer(const Celement& ion, const Compound& layer, double E, double extraWidth,
                              double* effectiveThickness, bool reduce);
double EnergySpreadForDistribution(const Celement& ion, const Compound& layer, const distribution& energies,
                                   double extraWidth, bool reduce);
double RangeStragglingAfterLayer(const Celement& ion, const Compound& layer, const distribution& energies);
// The distribution2 is taken by non-const reference, so the call may change it. Keep a copy if the
// distribution as it was before the layer is needed later. EnergySpreadForDistribution, by
// contrast, takes its distribution as const.
double EnergyLossDistributionInLayer(const Celement& ion, const Compound& layer, distribution2& energies,
                                     double extraWidth, bool continued);
double EnergyDistributionAfterLayer(const Celement& ion, const Compound& layer, distribution2& energies,
                                    double extraWidth);

// nucdata/liquid_drop.h
// The same for the nuclear data in force.
int MassFormulaIndex();
// A comes before Z here, while other functions in this header take Z and then N. Lead-208 is (208,
// 82) for this one but (82, 126) for RadioactiveHalfLife and IsotopeStatusAt, and a mix-up
// compiles.
double MassExcessByCode(double A, double Z, double& error, int code);
// The Q values pass code 0 to the explicit form, meaning the mass table in use. An unknown mass
// comes back as the missing value, so test it before subtracting.
double MassExcessOfNucleus(const Celement& nucleus, double& error, int code);
double BindingEnergyByCode(double A, double Z, double& error, int code);
double BindingEnergyOfNucleus(const Celement& nucleus, double& error, int code);

// nucdata/nuclear_properties.h
double NuclearProperty(const Celement& nucleus, int kind, double& error, int code, bool prefer);
// Positive when the nucleus lies higher than the beam: mass excesses of -60 and -65 MeV give +5.
// For a nucleus with at least the beam's Z and N, the negated Q value with the target is tried
// first. Here the partners come from the caller, while the nuclear data is still that in force.
double EnergyRelativeToProjectile(const ReactionPartners& partners, const Celement& nucleus);
// The same with the partners of the session in force.
double EnergyRelativeToProjectile(const Celement& nucleus);
// Beam plus optional target, less the nucleus and less whatever Z and N are left over. The missing
// value is returned when there is no beam, when a target is asked for but not set, or when the
// remainder has no proton.
double ReactionQValue(const ReactionPartners& partners, const Celement& nucleus, double& error,
                      bool withTarget,
                      bool neutronPairing, bool protonPairing);
// With withTarget false, an installed target is ignored and the remainder is counted from the beam
// alone.
double ReactionQValue(const Celement& nucleus, double& error, bool withTarget, bool neutronPairing,
                      bool protonPairing);
// Unlike ReactionQValue, this subtracts the nucleus from the beam and does not account for the
// remainder, so it is a mass difference and not the energy balance of a reaction.
double ProjectileFragmentMassDifference(const ReactionPartners& partners, const Celement& nucleus,
                                        double& error,
                                        bool neutronPairing, bool protonPairing);
double ProjectileFragmentMassDifference(const Celement& nucleus, double& error, bool neutronPairing,
                                        bool protonPairing);
// With any mode but 1 the result is the binding energy of the best bound isotope of the same Z
// less that of the nucleus. Mode 1 adds the nucleus's own neutron separation energy and gives the
// missing value beyond the best bound isotope.
double BindingRelativeToMostBoundIsotope(const Celement& nucleus, double& error, int mode);
// Zero is an ordinary answer, given when the separation energy does not rise above the mean of its
// neighbours. The missing value means that one of the three separation energies is unknown.
double NeutronPairingGap(const Celement& nucleus);
double ProtonPairingGap(const Celement& nucleus);

// nucdata/nuclide_status_grids.h
NuclideStatusGrids& IsotopeGrids();
int ReadIsotopeTableFile(std::string* error = nullptr);   // grid; 1 when read
int ReadDiscoveryFile(std::string* error = nullptr);      // grid; 1 when read
int ReadIsotopeStatusFile(const std::filesystem::path& path, std::string* error = nullptr);
// The result must be used: a caller that drops it gets a compiler warning, since a failed write
// would otherwise pass unnoticed and the changes would be lost on exit.
[[nodiscard]] bool WriteIsotopeStatusFile(std::string* error = nullptr);
[[nodiscard]] bool WriteDiscoveryFile(std::string* error = nullptr);
int SetIsotopeStatus(const Celement& nucleus, int code);
int SetDiscoveryStatus(const Celement& nucleus, int code);
// The functions ending in At take Z and N as numbers; those without it take a Celement.
int IsotopeStatusAt(int Z, int N);
int DiscoveryStatusAt(int Z, int N);
int RateGridStatusAt(int Z, int N);
int IsotopeStatus(const Celement& nucleus);
int DiscoveryStatus(const Celement& nucleus);
int RateGridStatus(const Celement& nucleus);
int MarkReachableUnknownNuclei(double days, int divisor);
int FindInIsomerList(const Celement& nucleus);
bool IsInIsotopeDatabase(const Celement& nucleus);
int IsomerRecordCount(const Celement& nucleus);

// nucdata/range_energy.h
double RangeInMaterial(const Celement& ion, double E, const Compound& material);
double SignedRangeInMaterial(const Celement& ion, double E, const Compound& material);
double EnergyFromRange(const Celement& ion, double R, const Compound& material);
// Has no material argument: the table searched is the one that is current in the data, so the
// right one must have been made current beforehand. A row number also passes through the
// reference.
double EnergyFromRangeInCurrentTable(const Celement& ion, double R, int& row);
double EnergyAfterMaterial(const Celement& ion, double E, const Compound& material, double t);
double EnergyAfterCompound(const Celement& ion, double E, const Compound& material);
// Works in momentum, in MeV/c as the argument name says, while the functions around it take and
// return energies or ranges. Convert before mixing them.
double MomentumThroughLayer(const Celement& ion, double p_MeVc, const Compound& layer, bool backwards);
double EnergyBeforeMaterial(const Celement& ion, double E, const Compound& material, double t);
int FindOrBuildRangeTable(const Celement& ion, const Compound& material);
void BuildRangeTable(const Celement& ion, const Compound& material);
double RangeSegmentIntegral(const Celement& ion, int b, const Compound& material);

// nucdata/spontaneous_fission.h
double SpontaneousFissionHalfLife(const Celement& nucleus, int formula);   // the options and data in force

// nucdata/stopping_power.h
double StoppingPowerInCompound(const Celement& ion, const Compound& material, double E, int model = -1);
// From here on E comes before the material, the reverse of StoppingPowerInCompound above.
double HubertStoppingInCompound(const Celement& ion, double E, const Compound& material);
double ZieglerTotalStoppingInCompound(const Celement& ion, double E, const Compound& material);
double NuclearStoppingInCompound(const Celement& ion, double E, const Compound& material);
double NuclearStoppingForElement(const Celement& ion, int Zt, double Mt, double E);
double DedxStoppingInCompound(const Celement& ion, double E, const Compound& material, unsigned char option);

// nucdata/straggling_shapes.h
// Builds the samplers of the nuclear data in force (start-up).
void BuildMoyalSampler();
// Returns nothing, so what it builds is kept in the nuclear data. Installing other data means that
// its samplers have to be built as well.
void BuildPolynomialSampler();
double EnergyWithLossCorrection(RandomGenerator& gen, double E, double w);
// Without a generator argument the random numbers come from the installed context, so a repeatable
// sequence depends on what is installed. Pass a generator to control it at the call.
double EnergyWithLossCorrection(double E, double w);
double SampleBetween(RandomGenerator& gen, double a, double b);
double SampleBetween(double a, double b);

// nucdata/energy_loss_distribution.h
double EnergyLossDistribution(const Celement& ion, const Compound& material, distribution2& d);

// nucdata/nuclide_chains.h
void ChainRangeOfKnownNuclides(NuclideChain& chain, int fixedValue, int source, bool include15);

} // namespace zefo
