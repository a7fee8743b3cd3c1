#include "nucdata/coulomb_barriers.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "options/Options.h"

#include <cmath>

namespace zefo {

namespace {
// A^(1/3) as exp(ln A / 3); 0 for A = 0 (the photon).
double cubeRoot(double A) { return A > 0.0 ? std::exp(std::log(A) / 3.0) : 0.0; }
} // namespace

double CoulombBarrier(const Celement& a, const Celement& b)
{
    // Touching spheres of radius 1.36 A^(1/3) fm, 0.5 fm apart; e^2 = 1.438 MeV fm.
    const double S = cubeRoot(a.GetA()) + cubeRoot(b.GetA());
    return 1.438 * a.GetZ() * b.GetZ() / (1.36 * S + 0.5);
}

double NuclearRadius(const Celement& nucleus)
{
    // Ref: Nucl. Phys. A 204 (1973) 465; equivalent sharp radius of the droplet model.
    const double A13 = cubeRoot(nucleus.GetA());
    return 1.28 * A13 - 0.76 + 0.8 / A13;
}

double MassCubeRootPolynomial(double A, double a0, double a1, double a2)
{
    const double A13 = cubeRoot(A);
    return a0 + a1 * A13 + a2 * A13 * A13;
}

double MassCubeRootPolynomial(const ProgramOptionValues& values, double A)
{
    return MassCubeRootPolynomial(A, values.EvapAuto_tunneling_Auto_a0, values.EvapAuto_tunneling_Auto_a1,
                                  values.EvapAuto_tunneling_Auto_a2);
}

double EvaporationCoulombBarrierWithRadius(const Celement& a, const Celement& b, double d_fm)
{
    const double S = cubeRoot(a.GetA()) + cubeRoot(b.GetA());
    return 1.44 * a.GetZ() * b.GetZ() / (1.22 * S + d_fm);
}

double EvaporationCoulombBarrier(const ProgramOptionValues& values, const Celement& a, const Celement& b,
                                 int mode)
{
    if (mode == -1)
        mode = values.Evaporation_Mode_manual;
    const double d =
        mode == 0 ? MassCubeRootPolynomial(values, a.GetA() + b.GetA()) : values.Evaporation_R_Evaporation;
    return EvaporationCoulombBarrierWithRadius(a, b, d);
}

double CoulombTransmissionFactor(const Celement& ion, const Compound& material, double E_MeVu)
{
    const Celement target(material.GetElementZ(0), material.IngredientN(0), 0, 1);
    const double A1 = ion.GetAValue(), A2 = target.GetAValue();
    const double Ecm = E_MeVu * A1 * A2 / (A1 + A2);
    const double V = CoulombBarrier(ion, target);
    return Ecm > V ? 1.0 - V / Ecm : 0.0;
}

} // namespace zefo
