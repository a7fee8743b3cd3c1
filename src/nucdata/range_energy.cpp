#include "nucdata/range_energy.h"

#include "eloss/stopping.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/kinematics.h"
#include "numerics/interpolation.h"
#include "nucdata/NuclearData.h"
#include "base/made_on_first_use.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr int kLast = kEnergyGridPoints - 1;

RangeTableCache& cache()
{
    return MadeOnFirstUse(CurrentNuclearData().rangeTables);
}

// Mp / A_tab: the range of an ion of mass Mp is the table's (mass A_tab) times this.
double massScale(const RangeTable& table, const Celement& ion)
{
    return table.massNumber > 0 ? ion.GetBareIonMass() / table.massNumber : 1.0;
}

// Power law R = c E^p through the last two rows, for energies and ranges beyond the table.
struct PowerLaw {
    double p, c;
};
PowerLaw tailOf(const RangeTable& table)
{
    const auto& E = EnergyGrid();
    const auto& R = table.range;
    const double p = std::log(R[kLast] / R[kLast - 1]) / std::log(E[kLast] / E[kLast - 1]);
    return {p, R[kLast] / std::pow(E[kLast], p)};
}

// Range of the table's ion (mass A_tab) at E > 0.
double tableRange(const RangeTable& table, double E)
{
    const auto& grid = EnergyGrid();
    const auto& R = table.range;
    if (E < grid[0])
        return R[0] / grid[0] * E;
    if (E > grid[kLast]) {
        const PowerLaw tail = tailOf(table);
        return tail.c * std::pow(E, tail.p);
    }
    return InterpolateEnergyGridColumn(R.data(), E);
}

// Energy of the table's ion whose range is Rn > 0; row as EnergyFromRangeInCurrentTable gives it.
double tableEnergy(const RangeTable& table, double Rn, int& row)
{
    const auto& grid = EnergyGrid();
    const auto& R = table.range;
    row = 0;
    if (Rn < R[0])
        return Rn * grid[0] / R[0];
    if (Rn > R[kLast]) {
        const PowerLaw tail = tailOf(table);
        return std::pow(Rn / tail.c, 1.0 / tail.p);
    }
    // Smallest j >= 1 with R[j] >= Rn.
    const int j = static_cast<int>(std::lower_bound(R.begin() + 1, R.end(), Rn) - R.begin());
    row = j;
    if (j == 1)
        return LinearInterpolate2(R[0], grid[0], R[1], grid[1], Rn);
    // The parabola through the same three rows on the swapped axes is close to the inverse of the range's
    // parabola but not equal to it (up to 1e-3 below 10 MeV/u); Newton steps on the range's parabola make
    // the two exact inverses, so that a layer's energy loss does not depend on how it is split.
    const double estimate = ParabolicInterpolate(R[j - 2], grid[j - 2], R[j - 1], grid[j - 1], R[j], grid[j], Rn);
    const double x0 = grid[j - 2], x1 = grid[j - 1], x2 = grid[j];
    const double w0 = R[j - 2] / ((x0 - x1) * (x0 - x2));
    const double w1 = R[j - 1] / ((x1 - x0) * (x1 - x2));
    const double w2 = R[j] / ((x2 - x0) * (x2 - x1));
    double e = estimate;
    for (int step = 0; step < 2; ++step) {   // the estimate is good to 1e-3: two steps reach 1e-12
        const double f = w0 * (e - x1) * (e - x2) + w1 * (e - x0) * (e - x2) + w2 * (e - x0) * (e - x1) - Rn;
        const double slope = w0 * (2 * e - x1 - x2) + w1 * (2 * e - x0 - x2) + w2 * (2 * e - x0 - x1);
        if (!(slope > 0.0))
            return estimate;
        e -= f / slope;
    }
    return (e >= x1 && e <= x2) ? e : estimate;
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

int FindOrBuildRangeTable(const Celement& ion, const Compound& material)
{
    return cache().FindOrBuild(ion, material);
}

void BuildRangeTable(const Celement& ion, const Compound& material) { cache().Build(ion, material); }

double RangeSegmentIntegral(const Celement& ion, int b, const Compound& material)
{
    RangeTableCache& c = cache();
    const int A = GetRangeBinMass(std::clamp(ion.GetZ(), 1, 200));
    return c.SegmentIntegral(ion.GetZ(), ion.GetBareIonMass(), b, material, A);
}

double RangeInMaterial(const Celement& ion, double E, const Compound& material)
{
    if (E <= 0.0)
        return 0.0;
    const RangeTable& table = cache().Slot(FindOrBuildRangeTable(ion, material));
    return tableRange(table, E) * massScale(table, ion);
}

double SignedRangeInMaterial(const Celement& ion, double E, const Compound& material)
{
    const double R = RangeInMaterial(ion, std::abs(E), material);
    return E < 0.0 ? -R : R;
}

double EnergyFromRangeInTable(int slot, const Celement& ion, double R, int& row)
{
    row = 0;
    if (R <= 0.0)
        return 0.0;
    const RangeTable& table = cache().Slot(slot);
    return tableEnergy(table, R / massScale(table, ion), row);
}

double EnergyFromRangeInCurrentTable(const Celement& ion, double R, int& row)
{
    return EnergyFromRangeInTable(cache().FoundIndex(), ion, R, row);
}

double EnergyFromRange(const Celement& ion, double R, const Compound& material)
{
    if (R <= 0.0)
        return 0.0;
    int row = 0;
    return EnergyFromRangeInTable(FindOrBuildRangeTable(ion, material), ion, R, row);
}

double EnergyAfterMaterial(const Celement& ion, double E, const Compound& material, double t)
{
    if (E <= 0.0)
        return 0.0;
    if (t == 0.0 || ion.GetZ() < 1)
        return E;
    const RangeTable& table = cache().Slot(FindOrBuildRangeTable(ion, material));
    if (table.massNumber == 0)
        return E;
    const double m = massScale(table, ion);
    const double R = tableRange(table, E) * m;
    const double remaining = R - t;
    if (remaining < 0.0)
        return 0.0;   // the ion stops in the layer
    int row = 0;
    const double tableE = tableEnergy(table, R / m, row);
    const double after = remaining > 0.0 ? tableEnergy(table, remaining / m, row) : 0.0;
    // E - tableE removes the interpolation's own round-trip error from the energy loss.
    const double result = after + (E - tableE);
    return result < 0.0 ? 0.0 : result;
}

double EnergyAfterCompound(const Celement& ion, double E, const Compound& material)
{
    return EnergyAfterMaterial(ion, E, material, material.GetThicknessUnit3());
}

double MomentumAfterMaterial(const Celement& ion, double p, const Compound& material, double t)
{
    if (p <= 0.0)
        return 0.0;
    const double E = EnergyAfterMaterial(ion, EnergyPerNucleonFromMomentum(ion, p, 0.0), material, t);
    return E > 0.0 ? MomentumFromEnergyPerNucleon(ion, E, 0.0) : 0.0;
}

double MomentumThroughLayer(const Celement& ion, double p_MeVc, const Compound& layer, bool backwards)
{
    const double t = layer.GetThicknessUnit3();
    return MomentumAfterMaterial(ion, p_MeVc, layer, backwards ? -t : t);
}

double EnergyBeforeMaterial(const Celement& ion, double E, const Compound& material, double t)
{
    if (E == 0.0)
        E = -0.00001;
    if (E > 0.0) {
        const double after = EnergyAfterMaterial(ion, E, material, t);
        if (after > 0.0)
            return after;
        return -EnergyFromRange(ion, t - RangeInMaterial(ion, E, material), material);
    }
    const double sign = t < 0.0 ? -1.0 : 1.0;
    return -EnergyAfterMaterial(ion, -E, material, -std::abs(t)) * sign;
}

} // namespace zefo
