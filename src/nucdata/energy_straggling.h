#pragma once
// Energy and range straggling of ions in material layers: the variance of the energy loss per unit
// thickness (the term the range tables integrate into their range-variance column), the energy spread behind
// a layer and the range spread. Energies per u (MeV/u), thicknesses areal (mg/cm2 along the beam), energy
// spreads in MeV/u and range spreads in mg/cm2, each one standard deviation.
//
// Models (the [Mechanism] option "EnergyStraggling"): 0 the own formula (D. Guillemaud-Mueller et al.),
// 1 the library's Bohr variance with the relativistic and Lindhard-Sorensen factors, 2 none.
// Methods (option "EnerStrag_method"): 0 from the range straggling in front of and behind the layer,
// 1 stepwise over the layer.

#include "eloss/straggling.h"
#include "nucdata/mass_fraction_sum.h"
#include "nucdata/range_energy.h"
#include "nucdata/stopping_power.h"

#include <array>

namespace zefo {

class Celement;
struct NuclearData;
struct Options;
struct ProgramOptionValues;

// Every function has a form that takes the options (models, methods, coefficients) and the nuclear data
// (the ion's mass, the range tables) first; the named forms without them
// (nucdata/nuclear_data_in_force.h) use those in force.

// Variance of the ion's energy loss per mg/cm2 of the compound, MeV^2/(mg/cm2), at energy E per u (MeV/u).
// model -1 takes the option; 2 gives 0. The element terms combine with the mass fractions
// (MassFractionSum); when the library gives 0 for any ingredient (model 1), the own formula is
// used for the whole compound.
double EnergyStragglingTerm(const Options& options, const NuclearData& data, const Celement& ion, double E,
                            const Compound& material, int model);
// The same for an ion given by Z and bare-ion mass (u).
double EnergyStragglingTermOfIon(const Options& options, int Zp, double Mp, double E,
                                 const Compound& material, int model);
// The compound's term from a library's element terms libraryTerm(Zt, Mt) (MeV^2 per mg/cm2), combined with
// the mass fractions; when the library gives exactly 0 for any ingredient (it has no value there) the own
// formula (with the coefficients of values) serves the whole compound instead.
template <typename LibraryTerm>
double LibraryOrOwnStragglingTerm(const ProgramOptionValues& values, int Zp, double E,
                                  const Compound& material, LibraryTerm libraryTerm);
// The own element term, [Zp sqrt(0.001 Zt/Mt) (K1 ln E + K2) / 2.355]^2 with the options CoefStraggK1 and
// CoefStraggK2 (a FWHM fit turned into a variance); 0 for E <= 0.001 MeV/u.
double OwnEnergyStragglingTerm(const ProgramOptionValues& values, int Zp, int Zt, double Mt, double E);
// Energy spread behind a layer of thickness t entered at E. model and method -1 take the options; model 2,
// t = 0 or an ion Z < 1 give 0. Method 0 falls back to the stepwise method where the range straggling
// cannot give a value.
double EnergyStragglingInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                                  const Compound& material, double t, int model, int method);
// sigma_E = S(E_out) sqrt(sigma_R(E)^2 - sigma_R(E_out)^2) / Mp; -1 when the range spread behind the layer
// exceeds the one in front of it; 0 for E <= 0 or t <= 0.
double EnergyStragglingFromRangeStraggling(const Options& options, NuclearData& data, const Celement& ion,
                                           double E, const Compound& material, double t);
// The variance terms along the layer, each carried to the exit with (S_out / S)^2; 0 for E <= 0 or t <= 0.
// The integral follows the range table's energy loss: a Gauss rule on each of the table's grid intervals
// the layer spans where that is the cheaper rule (it equals the limit of ever finer equal steps to about
// 1e-7), else the option's step count of equal steps (stopping at the step where the ion stops): layers that
// stop the ion or leave it below the table, that lose less than 1e-4 of the energy, and those that span
// more than 32 pieces (grid intervals cut at the term's breaks).
double EnergyStragglingBySteps(const Options& options, NuclearData& data, const Celement& ion, double E,
                               const Compound& material, double t, int model);
// The model of the energy straggling: the option's for -1, else model.
int StragglingModelOf(const Options& options, int model);

// EnergyStragglingTermOfIon of one ion in one material at the many energies of a stepwise integration or a
// range table: the model, the ingredients in use (Z, mass, mass fraction) and their side of the library's
// term are taken once; At(E) is EnergyStragglingTermOfIon(options, Zp, Mp, E, material, model) bit for bit
// (the same terms summed in the same order). The options must outlive it.
class EnergyStragglingTerms {
public:
    EnergyStragglingTerms(const Options& options, int Zp, const Compound& material, int model);
    // The energies (MeV/u) at which At's slope jumps, where a quadrature cuts its intervals: for the library's
    // terms the lower end of the Lindhard-Sorensen table and, per element, the end of the bound-electron
    // factor (StragglingTarget). None for the own formula.
    struct Breaks {
        std::array<double, Compound::kIngredients + 1> energy{};
        int count = 0;
    };
    Breaks SlopeBreaks() const;
    double At(double E) const
    {
        // The ion's side is read only where the library's terms are.
        return AtOnIon(E, m_model == 1 ? m_ion.At(E) : StragglingIon{});
    }

    // Whether At reads the ion's side of the library's term (StragglingIonOf(Zp).At(E)).
    bool ReadsTheIon() const { return m_model == 1; }
    // At(E) with that side at E given, made by the caller from what it shares with the stopping at E (the range
    // tables' integrand): bit for bit when ion is StragglingIonOf(Zp).At(E).
    double AtOnIon(double E, const StragglingIon& ion) const
    {
        if (m_model == 2)
            return 0.0;
        if (m_model == 1) {
            bool complete = true;
            double sum = 0.0;
            for (int i = 0; i < m_elements.count; ++i) {
                const auto k = static_cast<std::size_t>(i);
                const double term = enlost(ion, m_targets[k]);
                if (term == 0.0)
                    complete = false;
                sum += m_elements.elements[k].weight * term;
            }
            if (complete)
                return sum;
        }
        double sum = 0.0;
        for (const MassFractionElement& e : m_elements)
            sum += e.weight * OwnEnergyStragglingTerm(m_values, m_Zp, e.Z, e.mass, E);
        return sum;
    }

private:
    const ProgramOptionValues& m_values;
    int m_Zp;
    StragglingIonOf m_ion;
    int m_model;
    MassFractionElements m_elements;
    std::array<StragglingTarget, Compound::kIngredients> m_targets{};   // the elements' side of enlost
};

// The energy spreads of one ion in one layer at many entrance energies and thicknesses (the slices of a
// coordinate set through a layer, each a spread of its own): what EnergyStragglingBySteps reads once per
// spread is read once for the layer: the ion's mass, its range table (LayerEnergyLoss: the searches start
// from the rows the spread before found), the straggling terms with their breaks, the material's elements
// of the exit's stopping power (StoppingOfIon), and the range slopes at the Gauss rule's nodes of the grid
// intervals a spread covers whole. Spread(E, t) is EnergyStragglingInMaterial(options, data, ion, E,
// material, t, model, method) and BySteps(E, t) EnergyStragglingBySteps(options, data, ion, E, material, t,
// model) bit for bit (the same arithmetic on the same operands). The options, nuclear data, ion and
// material must outlive it and not change while it is in use.
class LayerEnergyStraggling {
public:
    LayerEnergyStraggling(const Options& options, NuclearData& data, const Celement& ion, const Compound& material,
                          int model, int method);
    double Spread(double E, double t);
    double BySteps(double E, double t);

    // The rows of the table's energy grid (kEnergyGridPoints) and the Gauss rule's nodes per piece.
    static constexpr int kGridRows = RangeRowFits::kRows;
    static constexpr int kNodesPerPiece = 2;

private:
    // The integral of At(e + correction) (dR/dE)^3 over the table energies [lo, hi] (see the .cpp).
    double integralOverPieces(double lo, double hi, int loRow, double correction);

    const Options& m_options;
    NuclearData& m_data;
    const Celement& m_ion;
    const Compound& m_material;
    int m_model;
    int m_method;
    double m_Mp;
    LayerEnergyLoss m_layer;
    EnergyStragglingTerms m_terms;
    EnergyStragglingTerms::Breaks m_breaks;
    StoppingOfIon m_stopping;
    // The range slopes at the nodes of a whole grid interval (row), taken on its first whole use: the nodes
    // of a whole interval are the same for every spread. Left uninitialised until kept.
    std::array<std::array<double, kNodesPerPiece>, kGridRows> m_wholeRowSlopes;
    std::array<bool, kGridRows> m_wholeRowKept{};
    // The grid rows of the last spread's exit and entrance energies: where the next spread's searches start.
    int m_loRow = 0, m_hiRow = 0;
};

// EnergyStragglingTerm x dt: the variance (MeV^2) of a thin layer dt.
double EnergyStragglingOverThickness(const Options& options, const NuclearData& data, const Celement& ion,
                                     double E, const Compound& material, double dt, int model);
// Range spread of the ion entering the material at E, from the range table's variance column; 0 for E <= 0.
double RangeStragglingInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                                 const Compound& material);

} // namespace zefo

template <typename LibraryTerm>
double zefo::LibraryOrOwnStragglingTerm(const ProgramOptionValues& values, int Zp, double E,
                                        const Compound& material, LibraryTerm libraryTerm)
{
    bool complete = true;
    const double sum = MassFractionSum(material, [&](int Zt, double Mt) {
        const double term = libraryTerm(Zt, Mt);
        if (term == 0.0)
            complete = false;
        return term;
    });
    if (complete)
        return sum;
    return MassFractionSum(material,
                           [&](int Zt, double Mt) { return OwnEnergyStragglingTerm(values, Zp, Zt, Mt, E); });
}
