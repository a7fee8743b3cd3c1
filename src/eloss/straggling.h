#pragma once
// Energy-loss and angular straggling of the stopping library, element by element: the ion (nuclear charge
// Zp, mass Mp in u) at kinetic energy E per u (MeV/u) in the target element (Zt, Mt in u).

namespace zefo {

// Variance of the ion's energy loss per unit thickness in element (Zt, Mt), MeV^2 per mg/cm2 (of the whole
// ion's energy): Bohr's variance for the ion's Pierce-Blann effective charge (the charge of the fast-ion
// stopping) with its relativistic factor, the Lindhard-Sorensen factor of the bare ion and, for ions slower
// than the target's inner electrons, the Lindhard-Scharff bound-electron factor. 0 for E <= 0, Zp < 1 or
// Zt < 1.
double enlost(int Zp, double Mp, int Zt, double Mt, double E);

// The ion's side of enlost at one energy, which every element of a compound shares: its velocity, effective
// charge and Lindhard-Sorensen factor. enlost(StragglingIonAt(Zp, E), Zt, Mt) is enlost(Zp, Mp, Zt, Mt, E)
// bit for bit.
struct StragglingIon {
    bool valid = false;   // Zp >= 1 and E in the library's span
    double gamma = 0.0;
    double beta2 = 0.0;
    double charge = 0.0;
    double lindhardSorensen = 1.0;
};
StragglingIon StragglingIonAt(int Zp, double E);
double enlost(const StragglingIon& ion, int Zt, double Mt);

// StragglingIonAt of one ion at the many energies of a stepwise integration: what depends on Zp alone (the
// velocity scale of its effective charge, its row of the Lindhard-Sorensen table) is looked up once. At(E)
// is StragglingIonAt(Zp, E) bit for bit.
class StragglingIonOf {
public:
    explicit StragglingIonOf(int Zp);
    StragglingIon At(double E) const;

private:
    int m_Zp = 0;
    double m_velocityScale = 0.0;
    const double* m_lindhardSorensenRow = nullptr;
};

// Thickness (mg/cm2) of the layer for which omth gives its value when it is given none.
constexpr double kOmthReferenceThickness = 1000.0;

// Mean square of the space scattering angle per unit thickness, rad^2 per mg/cm2, of the ion after a layer
// of thickness t (mg/cm2) of element (Zt, Mt): twice the variance of the projected angle of Moliere's
// theory in the Gaussian approximation of Lynch and Dahl, divided by t. Multiple scattering does not grow
// exactly with the thickness (the number of collisions enters a logarithm), hence t; t <= 0 takes
// kOmthReferenceThickness. sqrt(value x t / 2) is the projected width (rad). 0 for E <= 0, Zp < 1, Zt < 1 or
// Mp, Mt <= 0.
double omth(int Zp, double Mp, int Zt, double Mt, double E, double t = 0.0);

} // namespace zefo
