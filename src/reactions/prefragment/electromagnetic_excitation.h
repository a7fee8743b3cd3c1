#pragma once
// Electromagnetic excitation of a fast projectile in the Coulomb field of a target nucleus: the
// equivalent-photon numbers of the field, the excitation cross section dsigma/dE of three giant resonances
// (dipole, isoscalar and isovector quadrupole) and their sum, its spectrum, and the fission cross section of
// the excited projectile per excitation-energy bin (Coulomb fission), which runs the evaporation engine for
// every bin.
//
// Units: excitation and photon energies E in MeV, beam energy in MeV/u, lengths in fm, cross sections in
// mb, dsigma/dE in mb/MeV. The target nucleus is the first element of the target material.

namespace zefo {

class Celement;
class Compound;
class distribution;
struct EvaporationReaction;
struct EvaporationRunControl;
struct Options;

// Photon multipolarities of EMPhotonNumber.
enum EMMultipolarity : int { kE1 = 0, kM1 = 1, kE2 = 2 };
// Giant-resonance modes of EMDifferentialCrossSection.
enum EMResonance : int {
    kGiantDipole = 0,               // E1 photons
    kIsoscalarQuadrupole = 1,       // E2 photons
    kIsovectorQuadrupole = 2,       // E2 photons
    kAllResonances = 3,             // the sum of the three
};

// Resonance energy E_R (MeV) of a mode for mass number A; 0 for a mode outside 0..2.
double EMResonanceEnergy(int mode, double A);

// Adiabaticity xi = E b_min / (hbar gamma v) at the grazing distance b_min = Rs(projectile) + Rs(target);
// 0 for E or energy below 1e-5.
double EMAdiabaticity(double E, const Celement& projectile, const Compound& target, double energy_MeVu);

// Equivalent photon number n(E) of multipolarity 0 (E1), 1 (M1) or 2 (E2); xi receives the adiabaticity.
// 0 for E or energy below 1e-5 and for any other multipolarity.
double EMPhotonNumber(double E, const Celement& projectile, const Compound& target, double energy_MeVu,
                      int multipolarity, double& xi);

// dsigma/dE (mb/MeV) of exciting the nucleus into a resonance mode 0..3 (3: the sum of 0..2); -777 for any
// other mode, 0 for E or energy below 1e-5.
double EMDifferentialCrossSection(double E, const Celement& nucleus, const Compound& target, double energy_MeVu,
                                  int mode);
double EMDifferentialCrossSectionSum(double E, const Celement& nucleus, const Compound& target,
                                     double energy_MeVu);

// Fills d over [2 MeV, max(upper, 10 MeV)] with dsigma/dE (mode 3) of the projectile on the target.
void EMExcitationSpectrum(distribution& d, const Celement& projectile, const Compound& target,
                          double energy_MeVu, double upper_MeV);

// Fills d over excitation energy with the fission cross section (mb/MeV) of the electromagnetically
// excited projectile of reaction on its target: the range becomes [Bf, max(Bf + 2, upper)] (Bf the
// projectile's fission barrier at L = 0), and every point the fission sum of an evaporation run of the
// projectile excited uniformly around that energy with the point's dsigma/dE as initial cross section.
// The evaporation settings the runs need are forced in options for the call and restored after it. With
// a window the call shows its progress and polls ESC between points; ESC sets the window's abort flag
// and leaves the remaining points 0. False when stopped or when the reaction lacks beam or target.
bool FissionProbabilityVsExcitation(const EvaporationRunControl* window, distribution& d, double energy_MeVu,
                                    double upper_MeV, const Options& options,
                                    const EvaporationReaction& reaction);

} // namespace zefo
