#pragma once
// The thickest production target that still gives a fragment at the end of the line. A fragment made
// anywhere in the target must leave it with at least the lowest energy that carries it through every
// matter block behind the target (up to a Faraday cup): made at the entrance at the beam's velocity it
// crosses the whole target itself, made at the exit it has the velocity the beam kept. The useful
// thickness is the larger of the two range differences in the target material, so that the search over
// the thickness reaches the end of the production for either kind of fragment.
//
// Thicknesses in tilted mg/cm2 (along the beam), energies in MeV/u.

namespace zefo {

class BeamLine;
class Celement;
class Cproj;
struct LineSetup;

// The lowest energy behind the target with which the fragment still leaves every enabled matter block after
// the target, up to an enabled Faraday cup; 0 without such blocks.
double LowestUsefulExitEnergy(const Celement& fragment, const BeamLine& line);

// The largest useful target thickness of the fragment: max(R_f(E_beam) - R_f(E_min), R_p(E_beam) - R_p(E_min))
// in the target's material, with E_min from LowestUsefulExitEnergy; 0 without a target, or when not even a
// thin target lets the fragment through.
double MaxUsefulTargetThickness(const Celement& fragment, const Cproj& beam, const BeamLine& line);
// The same for the beam and line of the set-up; 0 without either.
double MaxUsefulTargetThickness(const LineSetup& setup, const Celement& fragment);

} // namespace zefo
