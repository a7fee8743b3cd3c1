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
// Not yet included: the transverse distributions (lateral straggling, the planes' position
// distributions), the working set of the block loop, the target's own charge-state share and the stored
// cross sections (takeStored).
namespace zefo {

class Ccalc;

// Behind the target: 1.0, or 0 when the fragment cannot leave it (or at once for the scattered beam).
// takeStored asks for the stored cross sections of the fragment (not used by these steps yet).
double TransportEnergyAfterTarget(Ccalc& fragment, int takeStored);
// Behind the stripper, from the target's outgoing momentum: 1.0, or 0 when nothing gets through it.
double TransportEnergyAfterStripper(Ccalc& fragment);

} // namespace zefo
