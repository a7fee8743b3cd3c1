/*
 * Costly range, fusion and straggling calls are made once for one ion in one material, and step
 * queries are then answered by interpolation. The constructor fills the vectors and the look-ups
 * only read them. Ranges and widths are stored as logarithms and exponentiated on return, while
 * the cross section is interpolated linearly over the remaining range. The two sets of tables are
 * independent: a zero count of energies or of thicknesses marks a set as absent, and its look-ups
 * then answer -1.
 */
#include "utilities/catcher_step_tables.h"

#include "nucdata/angular_straggling.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zefo {

namespace {
// Grid sizes. The range grid spans four decades of energy below Emax; ln R is nearly linear in ln E there
// (R grows as about E^1.7), so 600 points leave errors far below 1e-4. The cross section is taken at 4096
// ranges: a tenth of a step in a thick catcher spans a few of them. The widths: three decades of energy in
// 200 points and thirteen halvings of the step.
constexpr int kRangePoints = 600;
constexpr double kRangeDecades = 4.0;
constexpr int kSigmaPoints = 4096;
constexpr int kWidthEnergies = 200;
constexpr double kWidthDecades = 3.0;
constexpr int kThicknesses = 14;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

CatcherStepTables::CatcherStepTables(const Options& options, NuclearData& data, const Celement& ion,
                                     const Compound& material, double Emax,
                                     const std::function<double(double E)>& fusion, Widths widths, double tMax)
{
    // The negated test also catches NaN. Both counts are still 0 here, so the look-ups answer
    // negative.
    if (!(Emax > 0.0))
        return;
    const double lnTop = std::log(Emax);
    if (fusion) {
        m_energies = kRangePoints;
        // Dividing by points minus one makes both ends grid points: for Emax = 100 the grid runs
        // from 0.01 to 100 in steps of about 1.5 %.
        m_dLnE = kRangeDecades * std::log(10.0) / (kRangePoints - 1);
        m_lnE0 = lnTop - m_dLnE * (kRangePoints - 1);
        m_lnRange.resize(kRangePoints);
        for (int i = 0; i < kRangePoints; ++i) {
            const double R = RangeInMaterial(options, data, ion, std::exp(m_lnE0 + i * m_dLnE), material);
            if (!(R > 0.0)) {   // no range (no stopping in the material): no table
                m_energies = 0;
                m_lnRange.clear();
                break;
            }
            m_lnRange[static_cast<std::size_t>(i)] = std::log(R);
        }
        if (m_energies > 0) {
            m_rangeTop = std::exp(m_lnRange.back());
            // Equal steps in range rather than energy, because crossing matter subtracts a fixed
            // amount from the range; each point is turned back into an energy for fusion.
            m_dRange = m_rangeTop / (kSigmaPoints - 1);
            m_sigma.resize(kSigmaPoints);
            m_sigma[0] = 0.0;   // no energy left
            for (int i = 1; i < kSigmaPoints; ++i)
                m_sigma[static_cast<std::size_t>(i)] =
                    fusion(EnergyFromRange(options, data, ion, i * m_dRange, material));
        }
    }

    if (!(tMax > 0.0) || !(widths.energy || widths.lateral || widths.angular))
        return;
    m_widthEnergies = kWidthEnergies;
    m_widthDLnE = kWidthDecades * std::log(10.0) / (kWidthEnergies - 1);
    m_widthLnE0 = lnTop - m_widthDLnE * (kWidthEnergies - 1);
    m_thicknesses = kThicknesses;
    m_dLnT = std::log(2.0);
    m_lnT0 = std::log(tMax) - m_dLnT * (kThicknesses - 1);
    // The order must follow the Width enum: k selects the table here, and StepWidth indexes its
    // result by the enum value.
    const bool wanted[3] = {widths.energy, widths.lateral, widths.angular};
    for (int k = 0; k < 3; ++k) {
        if (!wanted[k])
            continue;
        std::vector<double>& w = m_lnWidth[k];
        // NaN marks a cell without a positive width, which has no logarithm. It spreads through
        // the interpolation, so StepWidths keeps its -1 wherever one of the four corners is such a
        // cell.
        w.assign(static_cast<std::size_t>(kWidthEnergies * kThicknesses), kNaN);
        bool zero = true;
        for (int j = 0; j < kThicknesses; ++j) {
            const double t = std::exp(m_lnT0 + j * m_dLnT);
            for (int i = 0; i < kWidthEnergies; ++i) {
                const double E = std::exp(m_widthLnE0 + i * m_widthDLnE);
                const double value =
                    k == kEnergy    ? EnergyStragglingInMaterial(options, data, ion, E, material, t, -1, -1)
                    : k == kLateral ? LateralStragglingInMaterial(options, data, ion, E, material, t, -1)
                                    : AngularStragglingInMaterial(options, data, ion, E, material, t, -1);
                if (value > 0.0) {
                    w[static_cast<std::size_t>(j * kWidthEnergies + i)] = std::log(value);
                    zero = false;
                }
            }
        }
        // A table without a single positive value is remembered as zero, so that StepWidths
        // answers 0 instead of the -1 its NaN cells would give.
        m_allZero[k] = zero;
    }
}

double CatcherStepTables::rangeAt(double E) const
{
    const double u = (std::log(E) - m_lnE0) / m_dLnE;
    if (u <= 0.0)   // below the grid the range is taken proportional to E; the cross section is 0 there
        return std::exp(m_lnRange.front()) * E / std::exp(m_lnE0);
    // The cap keeps i + 1 inside the vector: at Emax, u = 599 gives i = 598 and f = 1, which is
    // the last point itself.
    const int i = std::min(static_cast<int>(u), m_energies - 2);
    const double f = u - i;
    const auto at = [&](int k) { return m_lnRange[static_cast<std::size_t>(k)]; };
    return std::exp(at(i) + f * (at(i + 1) - at(i)));
}

double CatcherStepTables::sigmaAtRange(double r) const
{
    const double u = r / m_dRange;
    const int i = std::min(static_cast<int>(u), kSigmaPoints - 2);
    const double f = u - i;
    const auto at = [&](int k) { return m_sigma[static_cast<std::size_t>(k)]; };
    return at(i) + f * (at(i + 1) - at(i));
}

double CatcherStepTables::FusionOverTenths(double E, double tenth) const
{
    // The tolerance lets Emax itself pass although its logarithm was rounded. -1 means no answer,
    // whereas 0 is a valid sum.
    if (m_energies == 0 || !(E > 0.0) || E > std::exp(m_lnE0 + (m_energies - 1) * m_dLnE) * (1.0 + 1e-12))
        return -1.0;
    const double r0 = std::min(rangeAt(E), m_rangeTop);
    double sum = 0.0;
    for (int i = 0; i < 10; ++i) {
        // Each tenth shortens the remaining range by the same amount, so no energy has to be
        // found: with r0 = 5 and tenth = 1 the ranges 5, 4, 3, 2 and 1 are summed and the sixth
        // pass stops at 0.
        const double r = r0 - i * tenth;
        if (!(r > 0.0))
            break;
        sum += sigmaAtRange(r);
    }
    return sum;
}

double CatcherStepTables::StepWidth(Width kind, double E, double t) const
{
    double widths[3];
    StepWidths(E, t, widths);
    return widths[kind];
}

void CatcherStepTables::StepWidths(double E, double t, double widths[3]) const
{
    widths[0] = widths[1] = widths[2] = -1.0;
    if (m_thicknesses == 0 || !(E > 0.0) || !(t > 0.0))
        return;
    const double u = (std::log(E) - m_widthLnE0) / m_widthDLnE;
    // Counts doublings above the thinnest row: t = tMax / 1000 gives v of about 3.03, so rows 3
    // and 4 are blended with g near 0.03.
    const double v = (std::log(t) - m_lnT0) / m_dLnT;
    constexpr double kEdge = 1e-9;   // round-off at the grid's top edges
    if (!(u >= 0.0) || !(v >= 0.0) || u > m_widthEnergies - 1 + kEdge || v > m_thicknesses - 1 + kEdge)
        return;
    const int i = std::min(static_cast<int>(u), m_widthEnergies - 2);
    const int j = std::min(static_cast<int>(v), m_thicknesses - 2);
    const double f = u - i, g = v - j;
    for (int k = 0; k < 3; ++k) {
        const std::vector<double>& w = m_lnWidth[k];
        if (w.empty())
            continue;
        if (m_allZero[k]) {
            widths[k] = 0.0;
            continue;
        }
        const auto at = [&](int a, int b) { return w[static_cast<std::size_t>(b * m_widthEnergies + a)]; };
        // Bilinear in the logarithms: first along energy in the two neighbouring thickness rows,
        // then between the rows.
        const double low = at(i, j) + f * (at(i + 1, j) - at(i, j));
        const double high = at(i, j + 1) + f * (at(i + 1, j + 1) - at(i, j + 1));
        const double value = low + g * (high - low);
        if (!std::isnan(value))
            widths[k] = std::exp(value);
    }
}

} // namespace zefo
