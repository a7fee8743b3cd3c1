#pragma once
// Empirical projectile-fragmentation cross sections: EPAX 1.00, EPAX 2.15 (with optional user parameters),
// EPAX 3.1a and FRACS 1.1. Each is a pure function of the projectile (Ap, Zp), one target element (At, Zt)
// and the fragment (A, Z); results in mb. Every model is a mass yield Y(A) times a charge distribution
// sqrt(R k) exp(-R |Zprob - Z|^U) around the most probable charge Zprob(A).
//
// Valid for fragments not beyond the projectile (A <= Ap) and positive masses; the cross-section model
// never asks for anything else.

namespace zefo {

struct ProgramOptionValues;

// The five adjustable constants of EPAX 2.15; the defaults are the published values.
struct Epax215Parameters {
    double Norm = 1.0;        // overall factor
    double Un = 1.65;         // exponent of the charge distribution on the neutron-rich side
    double Up0 = 1.788;       // Up = Up0 + Up1 A + Up2 A^2, its exponent on the proton-rich side
    double Up1 = 0.004721;
    double Up2 = -1.303e-5;
    bool operator==(const Epax215Parameters&) const = default;
};

// The user's parameters of the options ([Mechanism] "EPAX_p_Norm", "EPAX_p_Un", "EPAX_p_Up0..2").
Epax215Parameters Epax215ParametersOf(const ProgramOptionValues& values);

// EPAX 1.00 and its three parts: the mass yield (mb), the width parameter R of the charge distribution
// and the most probable charge.
double Epax1CrossSection(double Ap, double Zp, double At, double Zt, double A, double Z);
double Epax1MassYield(double Ap, double At, double A);
double Epax1ChargeWidth(double Ap, double A);
double Epax1MostProbableCharge(double Ap, double Zp, double A);

// EPAX 2.15 with the given parameters.
double Epax215CrossSection(double Ap, double Zp, double At, double Zt, double A, double Z,
                           const Epax215Parameters& parameters);

// EPAX 3.1a.
double Epax31aCrossSection(double Ap, double Zp, double At, double Zt, double A, double Z);

// FRACS 1.1 at the beam energy E (MeV/u); the only model here that depends on the target's Z and on the
// energy.
double Fracs11CrossSection(double Ap, double Zp, double At, double Zt, double A, double Z, double E);

} // namespace zefo
