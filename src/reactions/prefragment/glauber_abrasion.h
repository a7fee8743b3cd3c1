#pragma once
// Abrasion by a single target nucleon (a hydrogen target) in Glauber form. The geometric abrasion model
// removes every projectile nucleon inside the overlap of two sharp spheres; that holds when a projectile
// nucleon crossing the target meets several target nucleons on its way. A lone proton meets no second one:
// along its straight path at the impact parameter b it strikes each projectile nucleon independently with
// the probability sigma_NN T(b) / Ap, so the number of struck (abraded) nucleons is binomial of mean
// sigma_NN T(b), a few at most, and a central collision does not abrade the whole projectile.
//
// Refs: Hüfner, Schäfer and Schürmann, Phys. Rev. C 12 (1975) 1888 (abrasion in Glauber form, binomial
// number of abraded nucleons); Karol, Phys. Rev. C 11 (1975) 1203 (the reaction cross section from the
// thickness function and sigma_NN); Charagi and Gupta, Phys. Rev. C 41 (1990) 1610 (sigma_pp and sigma_np
// against the beam velocity).
//
// Lengths in fm, cross sections in mb (sigma_NN and the table) or fm^2 where said, energies in MeV/u.
#include <vector>

namespace zefo {

// The free nucleon-nucleon cross sections (mb) at the beam velocity beta (Charagi and Gupta):
// sigma_pp = 13.73 - 15.04 / beta + 8.76 / beta^2 + 68.67 beta^4,
// sigma_np = -70.67 - 18.18 / beta + 25.26 / beta^2 + 113.85 beta; fitted from 10 MeV to 1 GeV and
// flattening above, so beta is capped at that of 1 GeV/u (for the np term and the pp term alike).
struct NucleonNucleonCrossSections {
    double pp_mb = 0.0;
    double np_mb = 0.0;
};
NucleonNucleonCrossSections NucleonNucleonCrossSectionsAt(double energy_MeVu);

// The isospin average of the collisions of a projectile (Zp, Np) with a target (Zt, Nt), mb: like pairs
// (pp, nn) take sigma_pp, unlike pairs sigma_np.
double MeanNucleonNucleonCrossSection_mb(double energy_MeVu, int Zp, int Np, int Zt, int Nt);

// The thickness function of a nucleus of A nucleons, fm^-2: the integral along a straight line at the
// distance b from the centre of a Fermi density whose equivalent sharp radius is R (fm). The half-density
// radius is C = R (1 - (w / R)^2) and the diffuseness a = sqrt(3) w / pi with the surface width w = 1 fm
// (the droplet model's relations, Myers, Nucl. Phys. A 204 (1973) 465).
double NuclearThickness_fm2(double A, double R_fm, double b_fm);

// The cross sections of abrading n = 0..Ap nucleons by one target nucleon, and the mean chord of the
// projectile's sharp sphere along the nucleon's path (2 sqrt(R^2 - b^2), the projectile's longest chord in
// the interface of a thin tube) in the collisions that abrade n.
class GlauberAbrasionTable {
public:
    // Rebuilds for the projectile of Ap nucleons and sharp radius Rp (fm) struck by a nucleon with the
    // cross section sigmaNN (mb). Reuses its storage.
    void Build(int Ap, double Rp_fm, double sigmaNN_mb);
    // Cross section (mb) of abrading exactly n nucleons; 0 outside 1..Ap.
    double CrossSection(int n) const;
    // Mean chord (fm) of the collisions abrading n; 0 where they have no cross section.
    double MeanChord(int n) const;
    // The sum over n >= 1: the reaction cross section of the table (mb).
    double ReactionCrossSection() const;
    int projectileA() const { return m_Ap; }
    double sigmaNN() const { return m_sigmaNN_mb; }

private:
    int m_Ap = 0;
    double m_sigmaNN_mb = 0.0;
    std::vector<double> m_cs;      // mb, index n
    std::vector<double> m_chord;   // fm, index n
};

} // namespace zefo
