#include "nucdata/range_energy.h"

#include "eloss/stopping.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/kinematics.h"
#include "numerics/interpolation.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

namespace zefo {

namespace {
constexpr int kLast = kEnergyGridPoints - 1;

// A table read for one ion: the range of mass Mp is m (R + lambda G), m = Mp / A_tab, lambda = ln m, with G
// the table's mass-slope column.
struct IonTable {
    IonTable(const RangeTable& table_, double m_, double lambda_)
        : table(table_), m(m_), lambda(lambda_), first(column(0)), last(column(kLast))
    {
    }
    // With the first and last column values known (column(0), column(kLast) of this mass).
    IonTable(const RangeTable& table_, double m_, double lambda_, double first_, double last_)
        : table(table_), m(m_), lambda(lambda_), first(first_), last(last_)
    {
    }
    const RangeTable& table;
    double m = 1.0;
    double lambda = 0.0;
    double first = 0.0, last = 0.0;   // column(0), column(kLast): the bounds of every inverse lookup
    double column(int j) const { return table.range[j] + lambda * table.massSlope[j]; }
    // Row j (2..kLast) fitted for this mass: made on its first read, then taken from the table's slot.
    const RangeRowFit& fit(int j) const
    {
        if (const RangeRowFit* row = madeFit(j))
            return *row;
        return makeFit(j);
    }
    // Row j fitted for this mass if it was made already, else null.
    const RangeRowFit* madeFit(int j) const
    {
        return table.rowFits.Made(j, std::bit_cast<std::uint64_t>(lambda));
    }
    const RangeRowFit& makeFit(int j) const;
};

const RangeRowFit& IonTable::makeFit(int j) const
{
    RangeRowFit& row = table.rowFits.Make(j, std::bit_cast<std::uint64_t>(lambda));
    const auto& grid = EnergyGrid();
    const double r0 = column(j - 2), r1 = column(j - 1), r2 = column(j);
    const double x0 = grid[j - 2], x1 = grid[j - 1], x2 = grid[j];
    row.E0 = x0, row.E1 = x1, row.E2 = x2;
    row.R0 = r0, row.R1 = r1, row.R2 = r2;
    row.Prepare();
    return row;
}

IonTable ionTable(const Options& options, const NuclearData& data, const RangeTable& table,
                  const Celement& ion)
{
    if (!(table.massNumber > 0))
        return {table, 1.0, 0.0};
    const double m = ion.GetBareIonMass(data, options.option) / table.massNumber;
    return {table, m, m > 0.0 ? std::log(m) : 0.0};
}

// Power law R = c E^p through the last two rows, for energies and ranges beyond the table.
struct PowerLaw {
    double p, c;
};
PowerLaw tailOf(const IonTable& t)
{
    const auto& E = EnergyGrid();
    const double last = t.last, before = t.column(kLast - 1);
    const double p = std::log(last / before) / std::log(E[kLast] / E[kLast - 1]);
    return {p, last / std::pow(E[kLast], p)};
}

// A hint's search walks at most this many rows; further away the grid is bisected (the same row either way,
// fewer steps).
constexpr int kNearRows = 8;

// From row j (1..kLast), the smallest row j >= 1 whose value reaches the one sought (atOrAbove(k), below(k):
// the column's value at row k is at or above it, below it; the column rises), by at most kNearRows steps
// down or up; false (j left anywhere) when that does not get there.
template <class AtOrAbove, class Below>
bool walkToRow(int& j, const AtOrAbove& atOrAbove, const Below& below)
{
    for (int step = 0; step <= kNearRows; ++step) {
        if (j > 1 && atOrAbove(j - 1))
            --j;
        else if (j < kLast && below(j))
            ++j;
        else
            return true;
    }
    return false;
}

// Range per m (R + lambda G) at E > 0: on the grid the interpolation of InterpolateEnergyGridColumn, applied
// to the combined column (it is linear in the column's values).
// row: the grid row j bounding E from above (E(j) < E <= E(j+1) in the table's 1-based rows), 0 outside the
// grid; the range's row for tableEnergy is the same or a neighbour.
// hint: a row near the answer (a sweep's row of the energy before), from which the search walks instead of
// bisecting the grid; 0 for none. The answer is the same either way.
double tableRange(const IonTable& t, double E, int& row, int hint = 0)
{
    const auto& grid = EnergyGrid();
    row = 0;
    if (E < grid[0])
        return t.first / grid[0] * E;
    if (E > grid[kLast]) {
        const PowerLaw tail = tailOf(t);
        return tail.c * std::pow(E, tail.p);
    }
    // Smallest j >= 1 with E(j+1) >= E: walked to from the hint when it lies a few rows away, else bisected.
    int j = hint;
    if (!(hint >= 1 && hint <= kLast && walkToRow(j, [&](int k) { return grid[k] >= E; },
                                                        [&](int k) { return grid[k] < E; })))
        j = static_cast<int>(std::lower_bound(grid.begin() + 1, grid.end(), E) - grid.begin());
    row = j;
    if (j == 1)
        return LinearInterpolate2(grid[0], t.column(0), grid[1], t.column(1), E);
    return t.fit(j).RangeAt(E);
}

double tableRange(const IonTable& t, double E)
{
    int row = 0;
    return tableRange(t, E, row);
}

// Energy whose range per m is Rn > 0; row as EnergyFromRangeInCurrentTable gives it. hint: a row near
// the answer (the row of a longer range in the same table, or of the energy the range was read at), from
// which the search walks instead of bisecting the whole column; 0 for none. The answer is the same either way.
double tableEnergy(const IonTable& t, double Rn, int& row, int hint = 0)
{
    const auto& grid = EnergyGrid();
    row = 0;
    if (Rn < t.first)
        return Rn * grid[0] / t.first;
    if (Rn > t.last) {
        const PowerLaw tail = tailOf(t);
        return std::pow(Rn / tail.c, 1.0 / tail.p);
    }
    // Smallest j >= 1 with column(j) >= Rn. A hint whose row was fitted already bounds Rn by the row's kept
    // ranges (the same values as column(j - 1), column(j)) more often than not: the answer is then that row.
    const RangeRowFit* fit = nullptr;
    int j = 0;
    if (hint >= 2 && hint <= kLast) {
        if (const RangeRowFit* kept = t.madeFit(hint); kept && !(kept->R1 >= Rn) && !(kept->R2 < Rn)) {
            j = hint;
            fit = kept;
        }
    }
    if (!fit) {
        // The mass slope moves the row by one at most, so the search runs on the range column alone and the
        // combined column settles the last step.
        // A hint a few rows away is walked from; otherwise the search starts where the range column puts Rn.
        const auto& R = t.table.range;
        const auto reaches = [&](int k) { return t.column(k) >= Rn; };
        const auto below = [&](int k) { return t.column(k) < Rn; };
        j = hint;
        if (!(hint >= 1 && hint <= kLast && walkToRow(j, reaches, below))) {
            j = std::clamp(static_cast<int>(std::lower_bound(R.begin() + 1, R.end(), Rn) - R.begin()), 1, kLast);
            while (j > 1 && t.column(j - 1) >= Rn)
                --j;
            while (j < kLast && t.column(j) < Rn)
                ++j;
        }
    }
    row = j;
    if (j == 1)
        return LinearInterpolate2(t.first, grid[0], t.column(1), grid[1], Rn);
    // The parabola through the same three rows on the swapped axes is close to the inverse of the range's
    // parabola but not equal to it (up to 1e-3 below 10 MeV/u); Newton steps on the range's parabola make
    // the two exact inverses, so that a layer's energy loss does not depend on how it is split.
    if (!fit)
        fit = &t.fit(j);
    return fit->InverseAt(Rn);
}

// The energy behind a layer that leaves remaining of the ion's entrance range (negative: the ion stops in
// it, 0), with correction = E - E(R) of the entrance, which removes the interpolation's own round-trip error
// from the energy loss. row: a row near the answer (the search starts there), then the row found (kept below
// the table).
double energyAtRemainingRange(const IonTable& scaled, double remaining, double correction, int& row)
{
    if (remaining < 0.0)
        return 0.0;
    int found = 0;
    const double after = remaining > 0.0 ? tableEnergy(scaled, remaining / scaled.m, found, row) : 0.0;
    if (found > 0)
        row = found;
    const double result = after + correction;
    return result < 0.0 ? 0.0 : result;
}

// EnergyAfterMaterial on the ion's table, for E > 0 and a finite t != 0.
double energyAfterInTable(const IonTable& scaled, double E, double t)
{
    const double m = scaled.m;
    int row = 0;
    const double R = tableRange(scaled, E, row) * m;
    if (R - t < 0.0)
        return 0.0;   // the ion stops in the layer
    const double tableE = tableEnergy(scaled, R / m, row, row);
    // The remaining range is the shorter: its row is at or below the one just found.
    return energyAtRemainingRange(scaled, R - t, E - tableE, row);
}

// A sweep's row (row >= 2, fit the table's row made for this mass) whose ranges do not bound Rn: the rows
// above or below it, made already for this mass, up to the one whose ranges bound Rn (at most four rows on),
// which becomes the sweep's row; false when none is found so. That row is the one tableEnergy's search finds
// (the smallest j with column(j) >= Rn), without the search: a sorted spectrum's remaining ranges near the
// end of the range cross a row or two from point to point.
bool moveToRowNear(const RangeRowFits& fits, std::uint64_t massKey, double Rn, int& row, const RangeRowFit*& fit)
{
    const bool up = Rn > fit->R2;
    const int step = up ? 1 : -1;
    for (int next = row + step, taken = 0; next >= 2 && next <= kLast && taken < 4; next += step, ++taken) {
        const RangeRowFit* made = fits.Made(next, massKey);
        if (!made)
            return false;
        if (up ? made->R2 < Rn : made->R1 >= Rn)
            continue;   // not yet
        if (made->R1 >= Rn || made->R2 < Rn)
            return false;   // passed it (a range that is not a number)
        row = next;
        fit = made;
        return true;
    }
    return false;
}
} // namespace

double InterpolateEnergyGridColumn(const double* column, double E)
{
    const auto& grid = EnergyGrid();
    // Smallest j >= 1 with E(j+1) >= E.
    const int j = static_cast<int>(std::lower_bound(grid.begin() + 1, grid.end(), E) - grid.begin());
    if (j == 1)
        return LinearInterpolate2(grid[0], column[0], grid[1], column[1], E);
    return ParabolicInterpolate(grid[j - 2], column[j - 2], grid[j - 1], column[j - 1], grid[j], column[j], E);
}

int FindOrBuildRangeTable(const Options& options, NuclearData& data, const Celement& ion,
                          const Compound& material)
{
    return RangeTables(data).FindOrBuild(options, ion, material);
}

void BuildRangeTable(const Options& options, NuclearData& data, const Celement& ion, const Compound& material)
{
    RangeTables(data).Build(options, ion, material);
}

double RangeSegmentIntegral(const Options& options, NuclearData& /*data*/, const Celement& ion, int b,
                            const Compound& material)
{
    const int A = GetRangeBinMass(std::clamp(ion.GetZ(), 1, 200));
    // For the table's ion, of mass A_tab.
    return RangeSegmentOf(options, ion.GetZ(), A, b, material, A).range;
}

double RangeInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                       const Compound& material)
{
    if (!(E > 0.0) || !std::isfinite(E))   // also NaN and infinity: no range rather than a NaN downstream
        return 0.0;
    RangeTableCache& tables = RangeTables(data);
    const IonTable t = ionTable(options, data, tables.Slot(tables.FindOrBuild(options, ion, material)), ion);
    return tableRange(t, E) * t.m;
}

double SignedRangeInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                             const Compound& material)
{
    const double R = RangeInMaterial(options, data, ion, std::abs(E), material);
    return E < 0.0 ? -R : R;
}

double EnergyFromRangeInTable(const Options& options, NuclearData& data, int slot, const Celement& ion,
                              double R, int& row)
{
    row = 0;
    if (!(R > 0.0) || !std::isfinite(R))
        return 0.0;
    const IonTable t = ionTable(options, data, RangeTables(data).Slot(slot), ion);
    return tableEnergy(t, R / t.m, row);
}

double EnergyFromRangeInCurrentTable(const Options& options, NuclearData& data, const Celement& ion, double R,
                                     int& row)
{
    return EnergyFromRangeInTable(options, data, RangeTables(data).FoundIndex(), ion, R, row);
}

double EnergyFromRange(const Options& options, NuclearData& data, const Celement& ion, double R,
                       const Compound& material)
{
    if (!(R > 0.0) || !std::isfinite(R))
        return 0.0;
    int row = 0;
    return EnergyFromRangeInTable(options, data, FindOrBuildRangeTable(options, data, ion, material), ion, R,
                                  row);
}

double EnergyAfterMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                           const Compound& material, double t)
{
    if (!(E > 0.0) || !std::isfinite(E))
        return 0.0;
    if (t == 0.0 || ion.GetZ() < 1)
        return E;
    if (!std::isfinite(t))
        return 0.0;   // a thickness that is not a number stops the ion instead of passing NaN on
    RangeTableCache& tables = RangeTables(data);
    const RangeTable& table = tables.Slot(tables.FindOrBuild(options, ion, material));
    if (table.massNumber == 0)
        return E;
    return energyAfterInTable(ionTable(options, data, table, ion), E, t);
}

LayerEnergyLoss::LayerEnergyLoss(const Options& options, NuclearData& data, const Celement& ion,
                                 const Compound& material)
    : m_options(options), m_data(data), m_ion(ion), m_material(material)
{
}

double LayerEnergyLoss::After(double E, double t)
{
    // The checks of EnergyAfterMaterial, in its order.
    if (!(E > 0.0) || !std::isfinite(E))
        return 0.0;
    if (t == 0.0 || m_ion.GetZ() < 1)
        return E;
    if (!std::isfinite(t))
        return 0.0;
    if (!findTable())
        return E;
    // energyAfterInTable, with the entrance's reads kept for the next call at the same energy.
    const IonTable scaled{*m_table, m_m, m_lambda, m_first, m_last};
    if (!m_entryKept || m_entryE != E) {
        // The row of the entrance before is the hint: a layer's entrance energies mostly follow each other.
        int row = 0;
        m_entryRange = tableRange(scaled, E, row, m_entryRow) * m_m;
        m_entryRow = row;
        m_entryE = E;
        m_entryKept = true;
        m_entryTrip = false;
    }
    const double R = m_entryRange;
    if (R - t < 0.0)
        return 0.0;   // the ion stops in the layer
    if (!m_entryTrip) {
        int row = 0;
        m_entryTableE = tableEnergy(scaled, R / m_m, row, m_entryRow);
        m_entryTableRow = row;
        m_entryTrip = true;
    }
    // The search for the remaining range's row starts from the one the call before found (a layer's
    // production depths and slices leave with energies near each other), else from the entrance's row.
    int row = m_remainingRow > 0 ? m_remainingRow : m_entryTableRow;
    const double energy = energyAtRemainingRange(scaled, R - t, E - m_entryTableE, row);
    m_remainingRow = row;
    return energy;
}

double LayerEnergyLoss::Range(double E)
{
    // The checks of RangeInMaterial; a table without mass reads with m = 1, as there.
    if (!(E > 0.0) || !std::isfinite(E))
        return 0.0;
    findTable();
    // The row of the range asked before is the hint (the answer is the same without it).
    return tableRange(IonTable{*m_table, m_m, m_lambda, m_first, m_last}, E, m_rangeRow, m_rangeRow) * m_m;
}

double LayerEnergyLoss::EnergyFromRange(double R)
{
    if (!(R > 0.0) || !std::isfinite(R))
        return 0.0;
    findTable();
    // The row of the energy asked before is the hint (the answer is the same without it).
    int row = 0;
    const double E = tableEnergy(IonTable{*m_table, m_m, m_lambda, m_first, m_last}, R / m_m, row, m_energyRow);
    m_energyRow = row;
    return E;
}

double LayerEnergyLoss::Before(double E, double t)
{
    // EnergyBeforeMaterial step by step.
    if (E == 0.0)
        E = -0.00001;
    if (E > 0.0) {
        const double after = After(E, t);
        if (after > 0.0)
            return after;
        return -EnergyFromRange(t - Range(E));
    }
    const double sign = t < 0.0 ? -1.0 : 1.0;
    return -After(-E, -std::abs(t)) * sign;
}

bool LayerEnergyLoss::findTable()
{
    // Looked up again when a table was built since: the build may have taken the slot.
    RangeTableCache& tables = RangeTables(m_data);
    if (!m_table || tables.Builds() != m_builds) {
        m_table = &tables.Slot(tables.FindOrBuild(m_options, m_ion, m_material));
        m_builds = tables.Builds();
        const IonTable scaled = ionTable(m_options, m_data, *m_table, m_ion);
        m_m = scaled.m;
        m_lambda = scaled.lambda;
        m_first = scaled.first;
        m_last = scaled.last;
        m_massKey = std::bit_cast<std::uint64_t>(m_lambda);
        m_entryKept = false;
    }
    return m_table->massNumber != 0;
}

bool LayerEnergyLoss::EntranceRoundTrip(double E, double& correction) const
{
    // The entrance's reads After kept (forgotten when the table was looked up again).
    if (!m_table || m_table->massNumber == 0 || !m_entryKept || !m_entryTrip || m_entryE != E)
        return false;
    correction = E - m_entryTableE;
    return true;
}

void LayerEnergyLoss::StartWalk(double E, double dt)
{
    m_walkEnergy = E;
    m_walkStep = dt;
    m_walkCount = 0;
    m_walkRowKept = false;
    // The cases After answers without the table, and a walk that could not start in it, go through After.
    m_walkPlain = true;
    if (!(E > 0.0) || !std::isfinite(E) || !(dt > 0.0) || !std::isfinite(dt) || m_ion.GetZ() < 1)
        return;
    if (!findTable())
        return;
    const IonTable scaled{*m_table, m_m, m_lambda};
    int row = 0;
    m_walkRange = tableRange(scaled, E, row) * m_m;
    m_walkCorrection = E - tableEnergy(scaled, m_walkRange / m_m, row, row);
    m_walkRow = row;
    m_walkPlain = false;
}

void LayerEnergyLoss::StartSweep(double t)
{
    m_sweepThickness = t;
    m_sweepPlain = true;
    // The cases After answers without the table go through it.
    if (t == 0.0 || !std::isfinite(t) || m_ion.GetZ() < 1)
        return;
    const std::uint64_t builds = m_builds;
    const RangeTable* table = m_table;
    if (!findTable())
        return;
    if (m_table != table || m_builds != builds)   // rows kept from another table's sweep
        m_sweepRangeRow = m_sweepRemainingRow = 0;
    m_sweepFits = &m_table->rowFits;
    m_sweepPlain = false;
}

double LayerEnergyLoss::sweepInverse(double Rn, int& row)
{
    // tableEnergy(Rn) on the sweep's row while it is made for this mass and its ranges bound Rn (as
    // tableEnergy takes a hint's row), or on a made row near it that bounds Rn.
    if (row >= 2 && m_sweepFits) {
        if (const RangeRowFit* fit = m_sweepFits->Made(row, m_massKey)) {
            if ((!(fit->R1 >= Rn) && !(fit->R2 < Rn)) || moveToRowNear(*m_sweepFits, m_massKey, Rn, row, fit))
                return fit->InverseAt(Rn);
        }
    }
    const IonTable scaled{*m_table, m_m, m_lambda, m_first, m_last};
    int found = 0;
    const double energy = tableEnergy(scaled, Rn, found, row);
    if (found >= 2) {   // the row tableEnergy read, made now for this mass
        row = found;
        m_sweepFits = &m_table->rowFits;
    }
    return energy;
}

double LayerEnergyLoss::AfterInSweep(double E)
{
    if (m_sweepPlain)
        return After(E, m_sweepThickness);
    if (!(E > 0.0) || !std::isfinite(E))
        return 0.0;
    // energyAfterInTable step by step without its round-trip correction, each table read on the sweep's row.
    // The range: tableRange on the sweep's row while it is made for this mass and its grid energies bound E
    // (E1 < E <= E2, the row tableRange finds), else on the row the grid gives from there, or tableRange
    // itself outside the rows 2 .. 267.
    const RangeRowFit* fit =
        m_sweepRangeRow >= 2 && m_sweepFits ? m_sweepFits->Made(m_sweepRangeRow, m_massKey) : nullptr;
    double Rn = 0.0;
    if (fit && E > fit->E1 && E <= fit->E2) {
        Rn = fit->RangeAt(E);
    } else {
        const IonTable scaled{*m_table, m_m, m_lambda, m_first, m_last};
        int row = 0;
        Rn = tableRange(scaled, E, row, m_sweepRangeRow);
        if (row >= 2) {   // the row tableRange read, made now for this mass
            m_sweepRangeRow = row;
            m_sweepFits = &m_table->rowFits;
        }
    }
    const double t = m_sweepThickness;
    const double R = Rn * m_m;
    if (R - t < 0.0)
        return 0.0;   // the ion stops in the layer
    // The energy at the remaining range, without After's correction by the entrance's round trip (see the
    // header).
    const double remaining = R - t;
    return remaining > 0.0 ? sweepInverse(remaining / m_m, m_sweepRemainingRow) : 0.0;
}

double LayerEnergyLoss::RangeSlopeOnRow(double e, int row)
{
    findTable();
    const IonTable scaled{*m_table, m_m, m_lambda, m_first, m_last};
    if (row == 1) {
        const auto& grid = EnergyGrid();
        return (scaled.column(1) - m_first) / (grid[1] - grid[0]) * m_m;
    }
    return scaled.fit(row).SlopeAt(e) * m_m;
}

double LayerEnergyLoss::nextInWalkOffRow()
{
    if (m_walkPlain) {
        m_walkEnergy = After(m_walkEnergy, m_walkStep);
        return m_walkEnergy;
    }
    ++m_walkCount;
    // As energyAfterInTable, with the entrance range and its correction kept.
    const IonTable scaled{*m_table, m_m, m_lambda, m_first, m_last};
    const double energy = energyAtRemainingRange(scaled, m_walkRange - m_walkCount * m_walkStep,
                                                 m_walkCorrection, m_walkRow);
    // The row now read, kept for the next sublayers (NextInWalk) as tableEnergy would take it from its hint.
    m_walkRowKept = false;
    if (m_walkRow >= 2 && m_walkRow <= kLast) {
        if (const RangeRowFit* fit = scaled.madeFit(m_walkRow)) {
            m_walkFit = *fit;
            m_walkRowKept = true;
        }
    }
    return energy;
}

double EnergyAfterCompound(const Options& options, NuclearData& data, const Celement& ion, double E,
                           const Compound& material)
{
    return EnergyAfterMaterial(options, data, ion, E, material, material.GetThicknessUnit3());
}

double MomentumAfterMaterial(const Options& options, NuclearData& data, const Celement& ion, double p,
                             const Compound& material, double t)
{
    if (p <= 0.0)
        return 0.0;
    const double E = EnergyAfterMaterial(
        options, data, ion, EnergyPerNucleonFromMomentum(options, data, ion, p, 0.0), material, t);
    return E > 0.0 ? MomentumFromEnergyPerNucleon(options, data, ion, E, 0.0) : 0.0;
}

double MomentumThroughLayer(const Options& options, NuclearData& data, const Celement& ion, double p_MeVc,
                            const Compound& layer, bool backwards)
{
    const double t = layer.GetThicknessUnit3();
    return MomentumAfterMaterial(options, data, ion, p_MeVc, layer, backwards ? -t : t);
}

double EnergyBeforeMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                            const Compound& material, double t)
{
    if (E == 0.0)
        E = -0.00001;
    if (E > 0.0) {
        const double after = EnergyAfterMaterial(options, data, ion, E, material, t);
        if (after > 0.0)
            return after;
        return -EnergyFromRange(options, data, ion, t - RangeInMaterial(options, data, ion, E, material),
                                material);
    }
    const double sign = t < 0.0 ? -1.0 : 1.0;
    return -EnergyAfterMaterial(options, data, ion, -E, material, -std::abs(t)) * sign;
}

// The forms on the options and nuclear data in force.

} // namespace zefo
