#include "nucdata/angular_straggling.h"

#include "eloss/straggling.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/mass_fraction_sum.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "numerics/interpolation.h"
#include "numerics/units.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"
#include "nucdata/radiation_length.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zefo {

namespace {
constexpr int kLateralEnergies = 50;
constexpr int kDefaultSommerfeldParameter = 500;
} // namespace

double MinimumScatteringEnergy(int Zp, double Mp, double Zt, double Mt)
{
    if (!(Mp > 0.0) || !(Mt > 0.0))
        return 0.0;
    return 0.05 * Zp * Zt * std::pow(Mt, -0.55) / Mp;
}

namespace {
// What Anne's width depends on besides the thickness and the energy: the ion and the element.
struct AnneElement {
    double massTimesScreening = 0.0;   // Mt (Zp^2/3 + Zt^2/3)
    double chargeFactor = 0.0;         // Zp Zt (Zp^2/3 + Zt^2/3)^1/2
};

AnneElement anneElement(int Zp, int Zt, double Mt)
{
    const double s = std::pow(Zp, 2.0 / 3.0) + std::pow(Zt, 2.0 / 3.0);
    return {Mt * s, Zp * Zt * std::sqrt(s)};
}

// AnneAngularStraggling past its checks.
double anneWidth(const AnneElement& element, double Mp, double t, double E)
{
    const double tau = 41500.0 * t / element.massTimesScreening;
    return element.chargeFactor * std::pow(tau, 0.55) / (16.26 * E * Mp) / std::sqrt(2.0);
}
} // namespace

// Ref: Nucl. Instrum. Meth. B 34 (1988) 295, reduced thickness tau and width ~ tau^0.55.
double AnneAngularStraggling(int Zp, double Mp, int Zt, double Mt, double t, double E)
{
    if (t <= 0.0 || E <= 0.0 || !(Mp > 0.0) || !(Mt > 0.0))
        return 0.0;
    return anneWidth(anneElement(Zp, Zt, Mt), Mp, t, E);
}

double HighlandAngularStraggling(const Options& options, const NuclearData& data, const Celement& ion,
                                 double E, const Compound& material, double t)
{
    const double X0 = RadiationLengthOfCompound(material, 0);
    if (X0 < 1e-20)
        return 0.0;
    E = std::max(E, MinimumScatteringEnergy(ion.GetZ(), ion.GetBareIonMass(data, options.option),
                                            material.MeanZ(), material.MeanAtomicMass()));
    const double x = t / X0;
    const double betaP =
        BetaFromEnergyPerNucleon(E) * MomentumFromEnergyPerNucleon(options, data, ion, E, 0.0);
    if (betaP < 1e-20 || !(x > 0.0))
        return 0.0;
    // Ref: Particle Data Group, Phys. Rev. D 66 (2002) 010001, multiple scattering (Nucl. Instrum. Meth. 129 (1975) 497).
    const double theta = 13.6 * ion.GetZ() * std::sqrt(x) * (1.0 + 0.038 * std::log(x)) / betaP;
    return theta < 0.0 ? 0.0 : theta * 1000.0;
}

static_assert(Compound::kIngredients <= AngularStragglingOfIon::kMostElements);

AngularStragglingOfIon::AngularStragglingOfIon(const Options& options, const NuclearData& data, const Celement& ion,
                                               const Compound& material)
    : m_options(options), m_data(data), m_ion(ion), m_material(material), m_Zp(ion.GetZ()),
      m_Mp(ion.GetBareIonMass(data, options.option))
{
    for (const MassFractionElement& element : MassFractionElements::Of(material)) {
        Element& e = m_elements[static_cast<std::size_t>(m_count++)];
        e.Z = element.Z;
        e.mass = element.mass;
        e.weight = element.weight;
        e.lowestEnergy = MinimumScatteringEnergy(m_Zp, m_Mp, e.Z, e.mass);
        const AnneElement anne = anneElement(m_Zp, e.Z, e.mass);
        e.massTimesScreening = anne.massTimesScreening;
        e.chargeFactor = anne.chargeFactor;
    }
}

double AngularStragglingOfIon::WithinRange(double E, double t, double range, int method) const
{
    t = std::min(t, range);
    if (t <= 0.0)
        return 0.0;
    double theta;
    if (method == 0 || method == 1) {
        double variance = 0.0;
        for (int k = 0; k < m_count; ++k) {
            const Element& e = m_elements[static_cast<std::size_t>(k)];
            const double Eeff = std::max(E, e.lowestEnergy);
            double term;
            if (method == 0) {
                // AnneAngularStraggling(Zp, Mp, Zt, Mt, t, Eeff).
                const bool none = t <= 0.0 || Eeff <= 0.0 || !(m_Mp > 0.0) || !(e.mass > 0.0);
                term = Sqr(none ? 0.0 : anneWidth({e.massTimesScreening, e.chargeFactor}, m_Mp, t, Eeff));
            } else {
                // The library's mean-square space angle for this layer; the projected width is 1/sqrt(2)
                // of it.
                term = omth(m_Zp, m_Mp, e.Z, e.mass, Eeff, t) * t * 1.0e6 / 2.0;
            }
            variance += e.weight * term;
        }
        theta = std::sqrt(variance);
    } else {
        theta = HighlandAngularStraggling(m_options, m_data, m_ion, E, m_material, t);
    }
    return std::min(theta, kMaxStragglingAngle);
}

double AngularStragglingInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                                   const Compound& material, double t, int method)
{
    if (t == 0.0 || ion.GetZ() < 1)
        return 0.0;
    if (method == -1)
        method = options.option.Mechanism_AngularStraggling;
    if (method == 3 || t <= 0.0 || E <= 0.0)
        return 0.0;
    return AngularStragglingOfIon(options, data, ion, material)
        .WithinRange(E, t, RangeInMaterial(options, data, ion, E, material), method);
}

double EnergyForSommerfeldParameter(int Zp, double Zt, int n)
{
    if (n == 0)
        n = kDefaultSommerfeldParameter;
    return EnergyPerNucleonFromBeta(Zp * Zt * units::kFineStructure / n);
}

double LateralStragglingInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                                   const Compound& material, double t, int method)
{
    if (t <= 1e-20 || E <= 1e-20)
        return 0.0;
    const double density = material.GetDensity();
    if (!(density > 0.0))
        return 0.0;
    // Every range below is of this ion in this material: one table lookup for all of them.
    LayerEnergyLoss layer(options, data, ion, material);
    const double R = layer.Range(E);
    double Eend = t <= R ? EnergyAfterMaterial(options, data, ion, E, material, t) : 0.0;
    const bool stops = Eend <= 0.0;
    if (stops) {
        Eend = 0.02 * E;
        t = R;
    }
    if (t < 1e-10)
        return 0.0;
    const double Emin = EnergyForSommerfeldParameter(ion.GetZ(), material.MeanZ(), 0);
    const double q = std::pow(E / Eend, 0.02);

    double energies[kLateralEnergies];
    double ranges[kLateralEnergies];
    energies[0] = E;
    for (int k = 1; k < kLateralEnergies; ++k)
        energies[k] = energies[k - 1] / q;
    for (int k = 0; k < kLateralEnergies; ++k)
        ranges[k] = layer.Range(energies[k]);

    // mg/cm2 over g/cm3 is 0.01 mm.
    const double f = 0.01 / density;
    const double maxVariance = Sqr(0.001 * kMaxStragglingAngle);
    const AngularStragglingOfIon angular(options, data, ion, material);
    // Each step adds its share t_k / L of the angle variance of a layer of thickness L at the step's energy
    // (L the layer, or the range left at that energy when it is shorter): over thin slices the widths would
    // not add up to the layer's, both Anne's t^0.55 and Moliere's logarithm of the number of collisions
    // growing slower than the thickness.
    // The positions follow the angles over the rest of the layer. Moments of the projected angle and
    // position, a step of thickness d adding the angle variance dv uniformly over it:
    // <x^2> += 2 <x theta> d + <theta^2> d^2 + dv d^2 / 3, <x theta> += <theta^2> d + dv d / 2,
    // <theta^2> += dv (for one uniform layer <x^2> = theta^2 t^2 / 3).
    // Ref: Phys. Rev. 74 (1948) 1534; Particle Data Group, Rev. Part. Phys., multiple scattering (y_rms = x theta_0 / sqrt 3).
    double xx = 0.0, xTheta = 0.0, thetaTheta = 0.0;   // mm^2, mm rad, rad^2
    for (int k = 0; k + 1 < kLateralEnergies; ++k) {
        // The last step reaches the exit: the range left behind the layer is R - t (0 when the ion stops).
        const bool last = k + 2 == kLateralEnergies;
        const double tk = last ? ranges[k] - (stops ? 0.0 : std::max(0.0, R - t)) : ranges[k] - ranges[k + 1];
        const double Eeff = std::max(energies[k], Emin);
        // At the step's own energy its range was read above.
        const double rangeAtEeff = Eeff == energies[k] ? ranges[k] : layer.Range(Eeff);
        const double L = std::min(t, rangeAtEeff);
        if (!(tk > 0.0) || !(L > 0.0))
            continue;
        // AngularStragglingInMaterial(options, data, ion, Eeff, material, L, method), with its checks, on the
        // range at Eeff just read.
        const int angularMethod = method == -1 ? options.option.Mechanism_AngularStraggling : method;
        const double width = ion.GetZ() < 1 || angularMethod == 3 || Eeff <= 0.0
                                 ? 0.0
                                 : angular.WithinRange(Eeff, L, rangeAtEeff, angularMethod);
        const double scattered = 0.001 * width;
        const double dv = std::min(scattered * scattered * tk / L, std::max(0.0, maxVariance - thetaTheta));
        const double d = tk * f;
        xx += 2.0 * xTheta * d + thetaTheta * d * d + dv * d * d / 3.0;
        xTheta += thetaTheta * d + dv * d / 2.0;
        thetaTheta += dv;
    }
    return std::sqrt(xx);
}

} // namespace zefo
