#include "nucdata/energy_straggling.h"

#include "eloss/straggling.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/mass_fraction_sum.h"
#include "nucdata/range_energy.h"
#include "nucdata/stopping_power.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"
#include "numerics/gauss_legendre.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zefo {

namespace {
constexpr double kLowestEnergy = 0.001;   // E1 of the range tables, MeV/u
constexpr int kLastRow = kEnergyGridPoints - 1;
} // namespace

// Ref: IEEE Trans. Nucl. Sci. 33 (1986) 343; FWHM = Zp sqrt(1e-3 Zt/Mt) (K1 ln E + K2).
double OwnEnergyStragglingTerm(const ProgramOptionValues& values, int Zp, int Zt, double Mt, double E)
{
    if (E <= 0.001 || !(Mt > 0.0))
        return 0.0;
    const double fwhm = Zp * std::sqrt(0.001 * Zt / Mt) * (values.Mechanism_CoefStraggK1 * std::log(E) +
                                                           values.Mechanism_CoefStraggK2);
    const double sigma = fwhm / 2.355;
    return sigma * sigma;
}

int StragglingModelOf(const Options& options, int model)
{
    return model == -1 ? options.option.Mechanism_EnergyStraggling : model;
}

EnergyStragglingTerms::EnergyStragglingTerms(const Options& options, int Zp, const Compound& material, int model)
    : m_values(options.values), m_Zp(Zp), m_ion(Zp), m_model(StragglingModelOf(options, model)),
      m_elements(MassFractionElements::Of(material))
{
    for (int i = 0; i < m_elements.count; ++i) {
        const MassFractionElement& e = m_elements.elements[static_cast<std::size_t>(i)];
        m_targets[static_cast<std::size_t>(i)] = StragglingTarget(e.Z, e.mass);
    }
}

EnergyStragglingTerms::Breaks EnergyStragglingTerms::SlopeBreaks() const
{
    Breaks breaks;
    if (m_model != 1)
        return breaks;   // the own formula is smooth above its cut at the table's first energy
    breaks.energy[0] = StragglingLindhardSorensenTableStart_MeVu();
    breaks.count = 1;
    for (int i = 0; i < m_elements.count; ++i) {
        const StragglingTarget& target = m_targets[static_cast<std::size_t>(i)];
        if (target.valid)
            breaks.energy[static_cast<std::size_t>(breaks.count++)] = StragglingBoundElectronFactorEnd_MeVu(target);
    }
    return breaks;
}

double EnergyStragglingTermOfIon(const Options& options, int Zp, double /*Mp*/, double E,
                                 const Compound& material, int model)
{
    // The library's variance and the own formula do not depend on the ion's mass.
    return EnergyStragglingTerms(options, Zp, material, model).At(E);
}

double EnergyStragglingTerm(const Options& options, const NuclearData& data, const Celement& ion, double E,
                            const Compound& material, int model)
{
    return EnergyStragglingTermOfIon(options, ion.GetZ(), ion.GetBareIonMass(data, options.option), E,
                                     material, model);
}

double EnergyStragglingOverThickness(const Options& options, const NuclearData& data, const Celement& ion,
                                     double E, const Compound& material, double dt, int model)
{
    return EnergyStragglingTerm(options, data, ion, E, material, model) * dt;
}

namespace {
// The spread of a layer under the model and method taken from the options (StragglingModelOf, -1 for the
// method): none, from the range straggling (method 0, where it answers) or bySteps().
template <class BySteps>
double spreadOfCases(const Options& options, NuclearData& data, const Celement& ion, double E,
                     const Compound& material, double t, int model, int method, BySteps bySteps)
{
    if (t == 0.0 || ion.GetZ() < 1 || model == 2)
        return 0.0;
    if (method == 0) {
        const double fromRange = EnergyStragglingFromRangeStraggling(options, data, ion, E, material, t);
        if (fromRange >= 0.0)
            return fromRange;
    }
    return bySteps();
}

int stragglingMethodOf(const Options& options, int method)
{
    return method == -1 ? options.option.Mechanism_EnerStrag_method : method;
}
} // namespace

double EnergyStragglingInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                                  const Compound& material, double t, int model, int method)
{
    model = StragglingModelOf(options, model);
    return spreadOfCases(options, data, ion, E, material, t, model, stragglingMethodOf(options, method),
                         [&] { return EnergyStragglingBySteps(options, data, ion, E, material, t, model); });
}

double EnergyStragglingFromRangeStraggling(const Options& options, NuclearData& data, const Celement& ion,
                                           double E, const Compound& material, double t)
{
    if (!(E > 0.0) || !(t > 0.0))   // NaN included
        return 0.0;
    const double rangeIn = RangeStragglingInMaterial(options, data, ion, E, material);
    const double Eout = EnergyAfterMaterial(options, data, ion, E, material, t);
    const double rangeOut = Eout > 0.0 ? RangeStragglingInMaterial(options, data, ion, Eout, material) : 0.0;
    if (rangeIn < rangeOut)
        return -1.0;
    const double S = StoppingPowerInCompound(options, data, ion, material, std::max(kLowestEnergy, Eout), -1);
    // The ions that leave the layer together differ in range by the spread that the layer added; at the
    // exit a range difference dR is an energy difference S dR.
    return S * std::sqrt(rangeIn * rangeIn - rangeOut * rangeOut) / ion.GetBareIonMass(data, options.option);
}

namespace {
// The Gauss-Legendre rule of each smooth piece of the layer's integral. A layer takes it while it needs no
// more evaluations than the equal steps would (the step count of the options).
constexpr std::size_t kNodesPerPiece = LayerEnergyStraggling::kNodesPerPiece;
static_assert(LayerEnergyStraggling::kGridRows == kEnergyGridPoints, "one kept slope row per grid row");

// The grid row (1..267) of the table interval [grid[row - 1], grid[row]] holding e: the smallest with
// grid[row] >= e.
int gridRowOf(double e)
{
    const auto& grid = EnergyGrid();
    return std::clamp(static_cast<int>(std::lower_bound(grid.begin() + 1, grid.end(), e) - grid.begin()), 1,
                      kLastRow);
}

// gridRowOf(e) walked to from the row hint (1..267) when it lies a few rows away (a layer's spreads enter
// and leave it with energies near those of the spread before), else bisected: the same row either way. hint
// receives the row. e must be a number.
int gridRowNear(double e, int& hint)
{
    constexpr int kNearRows = 8;
    const auto& grid = EnergyGrid();
    int row = hint;
    if (row >= 1 && row <= kLastRow) {
        for (int step = 0; step <= kNearRows; ++step) {
            if (row > 1 && grid[static_cast<std::size_t>(row - 1)] >= e)
                --row;
            else if (row < kLastRow && grid[static_cast<std::size_t>(row)] < e)
                ++row;
            else
                return hint = row;
        }
    }
    return hint = gridRowOf(e);
}

// The number of pieces integralOverPieces cuts [lo, hi] into; loRow, hiRow: gridRowOf(lo), gridRowOf(hi).
int piecesOf(double lo, double hi, int loRow, int hiRow, const EnergyStragglingTerms::Breaks& breaks)
{
    int pieces = hiRow - loRow + 1;
    for (int k = 0; k < breaks.count; ++k)
        if (breaks.energy[static_cast<std::size_t>(k)] > lo && breaks.energy[static_cast<std::size_t>(k)] < hi)
            ++pieces;
    return pieces;
}
} // namespace

LayerEnergyStraggling::LayerEnergyStraggling(const Options& options, NuclearData& data, const Celement& ion,
                                             const Compound& material, int model, int method)
    : m_options(options), m_data(data), m_ion(ion), m_material(material),
      m_model(StragglingModelOf(options, model)),
      m_method(stragglingMethodOf(options, method)),
      m_Mp(ion.GetBareIonMass(data, options.option)), m_layer(options, data, ion, material),
      m_terms(options, ion.GetZ(), material, m_model), m_breaks(m_terms.SlopeBreaks()),
      m_stopping(options.option, ion.GetZ(), m_Mp, material, -1)
{
}

double LayerEnergyStraggling::Spread(double E, double t)
{
    return spreadOfCases(m_options, m_data, m_ion, E, m_material, t, m_model, m_method,
                         [&] { return BySteps(E, t); });
}

// The integral of At(E + correction) (dR/dE)^3 over the table energies [lo, hi] (grid[0] <= lo < hi <=
// grid[last]; loRow = gridRowOf(lo)), dR/dE the slope of the table's range: one parabola on each grid interval, so that the
// integrand is smooth on each interval cut at the term's breaks, and each piece takes kNodesPerPiece nodes.
double LayerEnergyStraggling::integralOverPieces(double lo, double hi, int loRow, double correction)
{
    static const GaussLegendreRule<kNodesPerPiece> rule = MakeGaussLegendreRule<kNodesPerPiece>();
    const auto& grid = EnergyGrid();
    double sum = 0.0;
    for (int row = loRow; row <= kLastRow && grid[static_cast<std::size_t>(row - 1)] < hi; ++row) {
        const double top = std::min(hi, grid[static_cast<std::size_t>(row)]);
        double a = std::max(lo, grid[static_cast<std::size_t>(row - 1)]);
        while (a < top) {
            // The piece ends at the next break inside the interval, or at its top.
            double b = top;
            for (int k = 0; k < m_breaks.count; ++k)
                if (m_breaks.energy[static_cast<std::size_t>(k)] > a &&
                    m_breaks.energy[static_cast<std::size_t>(k)] < b)
                    b = m_breaks.energy[static_cast<std::size_t>(k)];
            const double half = 0.5 * (b - a), middle = 0.5 * (a + b);
            // A whole grid interval has the same nodes in every spread: their slopes are kept.
            const auto r = static_cast<std::size_t>(row);
            const bool whole = a == grid[r - 1] && b == grid[r];
            if (whole && !m_wholeRowKept[r]) {
                for (std::size_t i = 0; i < kNodesPerPiece; ++i)
                    m_wholeRowSlopes[r][i] = m_layer.RangeSlopeOnRow(middle + half * rule.node[i], row);
                m_wholeRowKept[r] = true;
            }
            double piece = 0.0;
            for (std::size_t i = 0; i < kNodesPerPiece; ++i) {
                const double e = middle + half * rule.node[i];
                const double slope = whole ? m_wholeRowSlopes[r][i] : m_layer.RangeSlopeOnRow(e, row);
                piece += rule.weight[i] * m_terms.At(e + correction) * slope * slope * slope;
            }
            sum += half * piece;
            a = b;
        }
    }
    return sum;
}

double EnergyStragglingBySteps(const Options& options, NuclearData& data, const Celement& ion, double E,
                               const Compound& material, double t, int model)
{
    if (!(t > 0.0) || !(E > 0.0) || !std::isfinite(t) || !std::isfinite(E))
        return 0.0;
    return LayerEnergyStraggling(options, data, ion, material, model, 1).BySteps(E, t);
}

double LayerEnergyStraggling::BySteps(double E, double t)
{
    if (!(t > 0.0) || !(E > 0.0) || !std::isfinite(t) || !std::isfinite(E))
        return 0.0;
    const int steps = std::max(1, m_options.option.energyStragglingSteps);
    const double dt = t / steps;
    const double Mp = m_Mp;
    // A spread dsigma^2 added where the stopping power is S reaches the exit multiplied by (S_out / S)^2 (ions
    // that differ in energy by dE there differ by dE S_out / S behind the layer), so the exit variance is
    // S_out^2 times the integral of term / S^2 over the thickness.
    // Ref: Nucl. Instrum. Meth. 61 (1968) 141 (straggling in thick absorbers).
    // The integral on the range table's energies: the energy loss follows the table, whose stopping power is
    // Mp / (dR/dE), so term / S^2 dx = term (dR/dE)^3 dE / Mp^2 between the exit and the entrance energy. The
    // table's range is a parabola on each grid interval: a two-node Gauss rule on each interval (cut where
    // the term's slope jumps) reaches the limit of ever finer steps to 1e-8 where the equal steps below stay
    // 1e-6 to 1e-4 from it, with far fewer evaluations for the layers that span few intervals. Layers that
    // stop the ion, leave it below the table, lose less than the steps resolve (below) or span so many
    // intervals that the steps are cheaper (more nodes than the option's step count) take the steps.
    // The energies are those of a walk through the table (StartWalk): its entrance round trip is the one
    // After reads, so the rule needs no walk of its own.
    if (dt > 0.0 && std::isfinite(dt) && m_ion.GetZ() >= 1 && E < EnergyGrid()[kLastRow]) {
        const double Eend = m_layer.After(E, t);
        double correction = 0.0;
        if (m_layer.EntranceRoundTrip(E, correction)) {
            const double lo = Eend - correction, hi = E - correction;
            if (Eend > 0.0 && E - Eend > 1e-4 * E && lo > EnergyGrid()[0] && lo < hi) {
                const int loRow = gridRowNear(lo, m_loRow), hiRow = gridRowNear(hi, m_hiRow);
                if (kNodesPerPiece * static_cast<std::size_t>(piecesOf(lo, hi, loRow, hiRow, m_breaks)) <=
                    static_cast<std::size_t>(steps)) {
                    const double sum = integralOverPieces(lo, hi, loRow, correction) / (Mp * Mp);
                    // A table whose range did not rise across an interval would give no positive integral:
                    // the steps below then answer.
                    if (sum > 0.0 && std::isfinite(sum)) {
                        const double Sout = m_stopping.At(Eend);
                        return Sout * std::sqrt(sum) / Mp;
                    }
                }
            }
        }
    }
    // Equal steps: each takes the term at its mean energy and its mean stopping power from the energies at
    // its ends, (E_k - E_k+1) Mp / dt.
    m_layer.StartWalk(E, dt);
    double sum = 0.0;
    double current = E;
    double next = E;
    for (int k = 0; k < steps; ++k) {
        next = m_layer.NextInWalk();
        if (next <= 0.0)
            break;
        const double middle = 0.5 * (current + next);
        // Energy lost in the step; a loss lost in rounding (layers far thinner than the table resolves) takes
        // the stopping power at the step's energy.
        double S = (current - next) * Mp / dt;
        if (!(current - next > 1e-9 * current))
            S = m_stopping.At(middle);
        if (S > 0.0)
            sum += m_terms.At(middle) * dt / (S * S);
        current = next;
    }
    const double Eout = next > kLowestEnergy ? next : kLowestEnergy;
    // StoppingPowerInCompound on the ion's mass read above.
    const double Sout = m_stopping.At(Eout);
    return Sout * std::sqrt(sum) / Mp;
}

double RangeStragglingInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                                 const Compound& material)
{
    if (!(E > 0.0) || !std::isfinite(E))
        return 0.0;
    RangeTableCache& tables = RangeTables(data);
    const RangeTable& table = tables.Slot(tables.FindOrBuild(options, ion, material));
    if (table.massNumber <= 0)
        return 0.0;
    const double Mp = ion.GetBareIonMass(data, options.option);
    // The table's ion has the mass A_tab: range variances scale with the mass, spreads with its root.
    const double massRatio = Mp / table.massNumber;
    const double m = std::sqrt(massRatio);
    const auto& grid = EnergyGrid();
    const auto& V = table.variance;
    if (E < grid[0])
        return std::sqrt(V[0]) * E / grid[0] * m;
    if (E > grid[kLastRow]) {
        // Beyond the table: the spread of the range left above E268 added to the table's last value.
        const double dR = RangeInMaterial(options, data, ion, E, material) -
                          RangeInMaterial(options, data, ion, grid[kLastRow], material);
        const double T = EnergyStragglingBySteps(options, data, ion, E, material, dR, -1);
        const double S = StoppingPowerInCompound(options, data, ion, material, grid[kLastRow], -1);
        const double tail = S > 0.0 ? T * Mp / S : 0.0;
        return std::sqrt(V[kLastRow] * massRatio + tail * tail);
    }
    return std::sqrt(std::max(0.0, InterpolateEnergyGridColumn(V.data(), E))) * m;
}

} // namespace zefo
