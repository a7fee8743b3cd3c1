#pragma once
// The scission point of fission: fragment deformation, liquid-drop and Coulomb energies of the two
// deformed fragments, and how the total excitation energy at scission is shared between them.
// Energies in MeV.

namespace zefo {

class Celement;
struct LevelDensitySettings;

// Quadrupole deformation beta of a fragment of charge z at scission.
double ScissionDeformation(double z);
// Liquid-drop energy of a nucleus with deformation beta (Z at least 1, N at least 0).
double LiquidDropEnergy(double Z, double N, double beta);
// Coulomb repulsion of two deformed fragments whose tips are d fm apart.
double ScissionCoulombEnergy(double Z1, double N1, double beta1, double Z2, double N2, double beta2, double d);
// Liquid-drop energy of the deformation beta against the sphere.
double DeformationEnergy(double Z, double N, double beta);

// Total kinetic energy (MeV) of two fragments at scission from their Coulomb repulsion: 1.44 Z1 Z2 /
// (R1 + R2 + 2) with R = 1.16 A^(1/3) (1 + 0.625 x 2/3) fm, a deformation of 0.625 and tips 2 fm apart;
// 0 when a Z is below 1. No shell or pairing terms.
double WilkinsTKE(const Celement& f1, const Celement& f2);

// Shares E between two fragments at equal temperature; txeMethod 0 also gives each its deformation energy
// at scission, of the deformation ScissionDeformation times deformation1 (deformation2): 1 for a fragment
// that takes the liquid-drop shape, 0 for one held spherical by a closed shell. Fragments without a positive
// level-density parameter take nothing (the other takes all).
void ShareExcitationBetweenFragments(const LevelDensitySettings& settings, int txeMethod, const Celement& f1,
                                     const Celement& f2, double E, double* e1, double* e2,
                                     double deformation1 = 1.0, double deformation2 = 1.0);

} // namespace zefo
