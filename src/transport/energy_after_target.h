#pragma once
// The fragment's energy and momentum distributions behind the target and behind the stripper: the
// production spread over the target depth folded with the reaction's momentum width, the beam's momentum
// spread, energy straggling and the thickness non-uniformity of each layer. The steps leave the momentum
// distributions in the target and stripper blocks (BLOCK::MomentumDistribution, incoming and outgoing) and
// the mean and sigma of the energy in the fragment's result entries 7 and 8.
//
// Two-body and fission products (mechanisms 2 to 7) take their spectrum from the target's kinematics
// matrix, folded with the production spread, which the matrix keeps as its energy spread. Behind the
// stripper the share of the charge state carried on becomes the stripper's charge-state factor.
//
// The lateral straggling in each layer widens the beam spot of the target's plane records, which becomes
// the layer's position distributions. The stripper step ends with the fragment's working set, the 15
// coordinates per momentum slice that the block loop carries.
//
// Not yet included: the target's own charge-state share and the stored cross sections (takeStored).
namespace zefo {

class BLOCK_Cible;
class Ccalc;
class distribution;

// Behind the target: 1.0, or 0 when the fragment cannot leave it (or at once for the scattered beam).
// takeStored asks for the stored cross sections of the fragment (not used by these steps yet).
double TransportEnergyAfterTarget(Ccalc& fragment, int takeStored);
// Behind the stripper, from the target's outgoing momentum: 1.0, or 0 when nothing gets through it.
double TransportEnergyAfterStripper(Ccalc& fragment);

// The fragment's working set (the target's DistributionSet(0)) that the block loop carries, built from the
// momentum distribution behind the stripper: momentum is its axis, on the distribution's bins; the intensity
// follows the distribution; the centroid positions and angles sit at the means of the target's plane
// records (which are moved about 0 and keep those means; for two-body and fission products, kinematics,
// the angles stay about the beam direction); the half-widths are 0 and the energies follow the momenta.
void BuildInitialWorkingSet(Ccalc& fragment, BLOCK_Cible& target, distribution& momentum, bool kinematics);

} // namespace zefo
