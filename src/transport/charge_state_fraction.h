#pragma once
// The share of a fragment that leaves a matter layer in the charge state the line selects behind it: a
// layer followed (before any other layer of matter) by a block with its own rigidity selects one charge
// state, and only that share of the ions goes on. The share is the layer's charge-state factor.
namespace zefo {

class BLOCK_Compound;
class Creglage;
class distribution;
class Compound;
struct NuclearData;
struct Options;

// Sets the layer's charge-state factor and returns true when a rigidity block selects behind it: the
// fraction of the fragment's charge state n (the last one when n is beyond its count) after the layer at
// the mean energy of its outgoing momenta; a fraction below [ChargeSuppression] "FragmentIndivid" counts as
// 0. Otherwise the factor is 1 and the answer false (layer of thickness 0, charge states off, no rigidity
// block before the next layer of matter). The fractions come from the charge-state model of options, through
// the fraction table of nuclear.
bool ChargeStateFraction(const Options& options, NuclearData& nuclear, BLOCK_Compound& block,
                         const Creglage& fragment, int n);

// The fraction of charge state Q of the ion behind the material, averaged over the energy spectrum
// (MeV/u, the part above 0) when the rule of [Mechanism] "UseChargeForEnergy" asks for it at this mean
// energy, else taken at the mean energy.
double ChargeStateShare(const Options& options, NuclearData& nuclear, const Creglage& ion, int Q,
                        distribution& spectrum, double meanEnergy, const Compound& material);
// [Mechanism] "UseChargeForEnergy": 0 at the mean energy, 1 always over the spectrum, other values over the
// spectrum below "EnergyValueForChargeAuto" MeV/u.
bool ChargeStateOverSpectrum(int rule, double threshold_MeVu, double meanEnergy);

} // namespace zefo
