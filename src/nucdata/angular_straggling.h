#pragma once
// Angular and lateral straggling of ions in material layers: the width of the projected scattering angle
// behind a layer (mrad, one standard deviation, at most 174 mrad) and the lateral spread of the positions
// (mm). Energies per u (MeV/u), thicknesses areal (mg/cm2 along the beam).
//
// Methods (the [Mechanism] option "AngularStraggling"): 0 the heavy-ion fit of R. Anne et al., 1 Moliere's
// theory (the library's omth), 2 Highland's formula with the radiation length, 3 none.
#include <array>

namespace zefo {

class Celement;
class Compound;
struct NuclearData;
struct Options;

// Widths above this (mrad) are cut to it.
constexpr double kMaxStragglingAngle = 174.0;

// Width of the projected angle behind a layer of thickness t (a layer thicker than the ion's range counts as
// the range). method -1 takes the option; 3, t <= 0, E <= 0 or an ion Z < 1 give 0. Methods 0 and 1 combine
// the elements' widths as variances with the mass fractions (MassFractionSum). The options give the method
// and the ion-mass option, the nuclear data the ion's mass and the range tables; the forms without them use
// those in force (as for the other functions that take them).
double AngularStragglingInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                                   const Compound& material, double t, int method);

// AngularStragglingInMaterial of one ion in one material for layers no thicker than the range, given the range
// at E: the ion's mass and what each element's term depends on apart from the energy and the thickness (its
// lowest scattering energy, Anne's screening) are worked out once, for the many energies of a lateral spread
// or the steps of a Monte Carlo ion. Each value is that of the single call bit for bit: the same terms in
// ingredient order. The four arguments are kept by reference: they must outlive it.
class AngularStragglingOfIon {
public:
    static constexpr int kMostElements = 5;   // the ingredients of a compound

    AngularStragglingOfIon(const Options& options, const NuclearData& data, const Celement& ion,
                           const Compound& material);
    // The width (mrad) behind t (mg/cm2, cut to the range) with the method (0, 1 or Highland's for any
    // other).
    double WithinRange(double E, double t, double range, int method) const;

private:
    struct Element {
        int Z = 0;
        double mass = 0.0;
        double weight = 0.0;
        double lowestEnergy = 0.0;
        double massTimesScreening = 0.0;   // Anne's Mt (Zp^2/3 + Zt^2/3)
        double chargeFactor = 0.0;         // and Zp Zt (Zp^2/3 + Zt^2/3)^1/2
    };
    const Options& m_options;
    const NuclearData& m_data;
    const Celement& m_ion;
    const Compound& m_material;
    int m_Zp;
    double m_Mp;
    std::array<Element, kMostElements> m_elements{};
    int m_count = 0;
};

// Lowest energy (MeV/u) at which the scattering formulas are used: 0.05 Zp Zt Mt^-0.55 / Mp.
double MinimumScatteringEnergy(int Zp, double Mp, double Zt, double Mt);
// Anne's width (mrad) of an ion (Zp, Mp) behind t mg/cm2 of element (Zt, Mt) at E MeV/u; 0 for t <= 0 or
// E <= 0.
double AnneAngularStraggling(int Zp, double Mp, int Zt, double Mt, double t, double E);
// Highland's width (mrad) with the material's radiation length; 0 when it or the ion's p beta is below 1e-20.
double HighlandAngularStraggling(const Options& options, const NuclearData& data, const Celement& ion,
                                 double E, const Compound& material, double t);

// Lateral spread (mm) behind a layer of thickness t: the angle accumulated over 50 logarithmic energy steps
// down to the exit energy (2 % of E when the ion stops in the layer, which then counts as thick as the
// range), the positions following the angles over the rest of the layer (theta t / sqrt 3 for a thin
// layer). method as AngularStragglingInMaterial; 0 for t or E not above 1e-20 or a layer without density.
double LateralStragglingInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                                   const Compound& material, double t, int method);
// Energy per u (MeV/u) at which the Sommerfeld parameter Zp Zt alpha / beta equals n (0 counts as 500).
double EnergyForSommerfeldParameter(int Zp, double Zt, int n);

} // namespace zefo
