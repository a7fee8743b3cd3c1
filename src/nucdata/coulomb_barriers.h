#pragma once
// Coulomb barriers between two nuclei, the equivalent sharp radius of a nucleus and the Coulomb factor of
// an ion entering a material. Units: MeV, MeV/u, fm.

namespace zefo {

class Celement;
class Compound;
struct ProgramOptionValues;

// Height (MeV) of the Coulomb barrier between two nuclei: 1.438 Z1 Z2 / (1.36 (A1^(1/3) + A2^(1/3)) + 0.5).
double CoulombBarrier(const Celement& a, const Celement& b);

// Equivalent sharp radius 1.28 A^(1/3) - 0.76 + 0.8 A^(-1/3), fm.
double NuclearRadius(const Celement& nucleus);

// a0 + a1 A^(1/3) + a2 A^(2/3) (fm): the radius term of the evaporation barrier in automatic mode.
double MassCubeRootPolynomial(double A, double a0, double a1, double a2);
// With the [EvapAuto] coefficients of values (without them: of the options in force).
double MassCubeRootPolynomial(const ProgramOptionValues& values, double A);

// Barrier (MeV) for emitting a from the residue b: 1.44 Za Zb / (1.22 (Aa^(1/3) + Ab^(1/3)) + d) with the
// radius term d in fm.
double EvaporationCoulombBarrierWithRadius(const Celement& a, const Celement& b, double d_fm);
// mode 0: d = MassCubeRootPolynomial(Aa + Ab); any other mode: d = the [Evaporation] "R_Evaporation"
// option; mode -1 takes the [Evaporation] "Mode_manual" option (0 automatic, 1 manual).
double EvaporationCoulombBarrier(const ProgramOptionValues& values, const Celement& a, const Celement& b,
                                 int mode);

// 1 - V / Ecm for the ion on the first element of the material (V its CoulombBarrier, Ecm from the mass
// numbers at E in MeV/u); 0 at and below the barrier.
double CoulombTransmissionFactor(const Celement& ion, const Compound& material, double E_MeVu);

} // namespace zefo
