#pragma once
// What a step of the catcher Monte Carlo asks of one ion in one material, tabulated once when the run is
// set up, so that an event does not repeat the range-table integrations and the fusion calculations:
// - the fusion cross section along the range, which gives the absorption of a step from the entrance
//   energies of its ten tenths;
// - the energy, lateral and angular straggling widths of a step of areal thickness t at energy E, on a grid
//   logarithmic in E and in t (the widths grow as powers of t, so they interpolate nearly linearly there).
// Every answer outside a grid is left to the functions themselves (the callers check). Building allocates;
// the look-ups allocate nothing.
#include <functional>
#include <vector>

namespace zefo {

class Celement;
class Compound;
struct NuclearData;
struct Options;

class CatcherStepTables {
public:
    // Which straggling widths to tabulate.
    struct Widths {
        bool energy = false, lateral = false, angular = false;
    };
    enum Width { kEnergy = 0, kLateral = 1, kAngular = 2 };

    // Tables of the ion in the material up to Emax (MeV/u). fusion (mb at E MeV/u on the material): the
    // absorption table, none when empty. widths: for steps of areal thickness from tMax / 8192 up to tMax
    // (mg/cm2).
    CatcherStepTables(const Options& options, NuclearData& data, const Celement& ion, const Compound& material,
                      double Emax, const std::function<double(double E)>& fusion, Widths widths, double tMax);

    // The sum of the fusion cross sections (mb) at the entrance energies of the ten tenths of a step of
    // thickness 10 tenth (mg/cm2) entered with E, the tenths the ion reaches with energy left; negative
    // outside the table (or without one).
    double FusionOverTenths(double E, double tenth) const;

    // The width of the kind (as the straggling functions give it) of a step of areal thickness t entered with
    // E; negative outside the table or where a width of the grid is 0 next to one that is not.
    double StepWidth(Width kind, double E, double t) const;
    // The three widths at once (those not tabulated negative).
    void StepWidths(double E, double t, double widths[3]) const;

private:
    double rangeAt(double E) const;
    double sigmaAtRange(double r) const;

    // Ranges: ln R on a grid of ln E.
    double m_lnE0 = 0.0, m_dLnE = 1.0;
    int m_energies = 0;
    std::vector<double> m_lnRange;
    // Fusion cross sections on a grid of the range, 0 .. m_rangeTop.
    double m_rangeTop = 0.0, m_dRange = 1.0;
    std::vector<double> m_sigma;
    // Widths: ln w on the grid (ln E, ln t), t row by row.
    double m_widthLnE0 = 0.0, m_widthDLnE = 1.0, m_lnT0 = 0.0, m_dLnT = 1.0;
    int m_widthEnergies = 0, m_thicknesses = 0;
    std::vector<double> m_lnWidth[3];
    bool m_allZero[3] = {false, false, false};
};

} // namespace zefo
