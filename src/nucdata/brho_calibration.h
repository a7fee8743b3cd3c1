#pragma once
// Beam calibration from the rigidity Brho1 of the first magnet behind the target: the beam energy in front
// of the target that leaves it with Brho1 at a given charge state, and the target thickness that slows the
// beam from its present energy to Brho1.
namespace zefo {

class Compound;
class Cproj;
struct NuclearData;
struct Options;

// Sets the projectile's charge to q; the energy per nucleon (MeV/u) in front of the target material (its
// own thickness) that gives the rigidity brho1 (Tm) behind it.
double BeamEnergyBeforeTargetFromBrho(const Options& options, NuclearData& data, Cproj& projectile,
                                      const Compound& target, double brho1, int q);

// Sets the projectile's charge to q; the thickness (mg/cm2) of the target material that slows the
// projectile from its energy to the energy of rigidity brho1; -1 when that energy is above the
// projectile's own.
double TargetThicknessFromBrho(const Options& options, NuclearData& data, Cproj& projectile,
                               const Compound& target, double brho1, int q);

} // namespace zefo
