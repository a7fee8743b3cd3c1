#pragma once
// Ranges and energy losses of ions in material layers, interpolated from the range tables of the program's
// range-table cache (RangeTableCache, held by the nuclear data). Energies are kinetic energies per u
// (MeV/u); ranges and thicknesses areal, mg/cm2 along the beam path (unit 3 of the layer thickness).
#include "nucdata/range_row_fits.h"

#include <cstdint>

namespace zefo {

class Celement;
class Compound;
struct NuclearData;
struct Options;
struct RangeTable;

// Every function has a form that takes the options (the stopping and straggling models of the tables, the
// ion-mass option) and the nuclear data (the range-table cache, the ion's mass) first; the named forms
// without them (nucdata/nuclear_data_in_force.h) use those in force.

// Range of the ion at energy E; 0 for E <= 0.
double RangeInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                       const Compound& material);
// The range of |E| with the sign of E (E = 0 counts as positive).
double SignedRangeInMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                             const Compound& material);
// Energy whose range is R (the inverse of RangeInMaterial); 0 for R <= 0.
double EnergyFromRange(const Options& options, NuclearData& data, const Celement& ion, double R,
                       const Compound& material);
// The same on the table of the last lookup (the cache's found slot), without a lookup; row receives the
// grid row j whose range bounds R from above (R[j-1] < R <= R[j]), or 0 when R lies outside the table.
double EnergyFromRangeInCurrentTable(const Options& options, NuclearData& data, const Celement& ion, double R,
                                     int& row);
// The same on a given slot of the cache.
double EnergyFromRangeInTable(const Options& options, NuclearData& data, int slot, const Celement& ion,
                              double R, int& row);
// Energy behind a layer of thickness t; 0 when the ion stops in it, E unchanged for t = 0 or an ion Z < 1.
// A negative t crosses the layer backwards and gives the energy in front of it.
double EnergyAfterMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                           const Compound& material, double t);
// Energy losses of one ion in one material many times over (the steps of an integration through a layer):
// After(E, t) is EnergyAfterMaterial(options, data, ion, E, material, t) bit for bit, with the range table
// looked up and the ion's mass read once, at the first call that needs them, instead of at every call (and
// again after a table was built elsewhere, which may have taken its slot). The ion, the material and the
// options must not change while it is in use, and no range table may be built during a walk.
// It keeps what it read for the last entrance energy of After: the same energy again costs one table read.
class LayerEnergyLoss {
public:
    LayerEnergyLoss(const Options& options, NuclearData& data, const Celement& ion, const Compound& material);
    double After(double E, double t);
    // RangeInMaterial, EnergyFromRange and EnergyBeforeMaterial (options, data, ion, ..., material) bit for
    // bit, on the same table.
    double Range(double E);
    double EnergyFromRange(double R);
    double Before(double E, double t);
    // The energies behind 1, 2, 3 ... sublayers of thickness dt > 0 entered with E: StartWalk, then each
    // NextInWalk gives the energy behind one more sublayer (0 once the ion has stopped): the k-th is
    // After(E, k dt) bit for bit, one table lookup instead of the three of After. (A chain of After calls
    // from sublayer to sublayer adds every sublayer's interpolation round trip, about 1e-12 relative each.)
    void StartWalk(double E, double dt);
    double NextInWalk();
    // Whether the walk runs on the table (else its energies come from After).
    bool WalkOnTable() const { return !m_walkPlain; }
    // After an After(E, t) that read the ion's table (one with mass) and found the ion's way through the
    // layer's entrance: true, with correction the entrance's round trip E - E(R(E)), the WalkCorrection a
    // walk started at E would take (the same table reads), without starting one; false otherwise.
    bool EntranceRoundTrip(double E, double& correction) const;
    // On a walk that runs on the table: its energies are the table's inverse at the remaining range plus
    // this correction (the entrance's round trip E - E(R(E)), of the order of 1e-12 E).
    double WalkCorrection() const { return m_walkCorrection; }
    // After(E, t) for many entrance energies at one thickness t (the points of a spectrum carried through
    // the layer): StartSweep(t), then each AfterInSweep(E) is the energy at the remaining range, E(R(E) - t),
    // on the table rows After reads. It leaves out After's correction by the entrance's round trip,
    // E - E(R(E)) (of the order of 1e-12 E; it makes a layer's energy loss independent of how the layer is
    // split, which a sweep through one thickness does not need), and so differs from After by that much:
    // the round trip cost a third of each point. The two table rows a point reads (the entrance's range and
    // the remaining range) are kept from call to call and searched from there, so energies that rise from
    // call to call (a sorted spectrum) mostly find them at once; any order gives the same answers. The cases
    // After answers without the table (no table, t = 0 or not finite, an ion Z < 1) are After's answers. No
    // range table may be built during a sweep.
    void StartSweep(double t);
    double AfterInSweep(double E);
    // The slope dR/dE (mg/cm2 per MeV/u) of the table's range for this ion at e, on the grid interval row
    // (EnergyGrid()[row - 1] <= e <= EnergyGrid()[row], 1 <= row <= 267): the derivative of the range's
    // interpolation on that interval (linear on the first, a parabola on the others). The stopping power the
    // walk's energy losses follow is the ion's mass over it.
    double RangeSlopeOnRow(double e, int row);

private:
    bool findTable();   // false for a table without mass (energies unchanged)
    // NextInWalk where the kept row does not bound the sublayer's remaining range (or none is kept).
    double nextInWalkOffRow();

    const Options& m_options;
    NuclearData& m_data;
    const Celement& m_ion;
    const Compound& m_material;
    const RangeTable* m_table = nullptr;   // found at the first call that needs it
    std::uint64_t m_builds = 0;            // the cache's build count when it was found
    double m_m = 1.0;                      // Mp / A_tab
    double m_lambda = 0.0;                 // ln m
    double m_first = 0.0, m_last = 0.0;    // the first and last ranges per m of the table for this mass
    // The walk: entrance range, sublayer thickness, sublayers taken, the correction and the row reached;
    // m_walkPlain when the walk goes through After (no table, t = 0, an ion Z < 1).
    double m_walkRange = 0.0, m_walkStep = 0.0, m_walkEnergy = 0.0, m_walkCorrection = 0.0;
    int m_walkCount = 0, m_walkRow = 0;
    bool m_walkPlain = true;
    // A copy of the row the walk read last: the walk stays on one row for several sublayers, and a copy
    // cannot be replaced underneath it by a read of the same table for another ion mass.
    RangeRowFit m_walkFit;
    bool m_walkRowKept = false;
    // The sweep: its thickness, whether it goes through After (no table, t = 0 or not finite, an ion Z < 1),
    // and per table read (the entrance's range, the remaining range) the grid row it read last (0: none).
    // The row is read in the table's made rows (m_sweepFits) while it is made for this mass: another mass
    // reading the same table remakes it, and a row made again for this mass holds the same values.
    double sweepInverse(double Rn, int& row);
    double m_sweepThickness = 0.0;
    bool m_sweepPlain = true;
    int m_sweepRangeRow = 0, m_sweepRemainingRow = 0;
    const RangeRowFits* m_sweepFits = nullptr;   // the table's made rows (null before a sweep)
    std::uint64_t m_massKey = 0;                 // the bits of m_lambda: the mass key of the made rows
    // The last entrance energy After was asked for, its range, the row it was read at and, once the ion got
    // through, the round trip's energy E(R) and its row: a layer's production depths and slices enter it
    // with one energy again and again (the beam at every depth of the target), and the entrance's two table
    // reads are the same each time. Forgotten when the table is looked up again.
    double m_entryE = 0.0, m_entryRange = 0.0, m_entryTableE = 0.0;
    int m_entryRow = 0, m_entryTableRow = 0;
    bool m_entryKept = false, m_entryTrip = false;
    // The grid rows Range, EnergyFromRange and After's remaining range read last: where their next searches
    // start (any row gives the same answers).
    int m_rangeRow = 0, m_energyRow = 0, m_remainingRow = 0;
};
// EnergyAfterMaterial with the material's own thickness.
double EnergyAfterCompound(const Options& options, NuclearData& data, const Celement& ion, double E,
                           const Compound& material);
// The same for a momentum (MeV/c): behind the layer for the ion entering it with p_MeVc (in front of it for
// a negative t); 0 when p_MeVc is not positive or the ion stops in the layer.
double MomentumAfterMaterial(const Options& options, NuclearData& data, const Celement& ion, double p_MeVc,
                             const Compound& material, double t);
// MomentumAfterMaterial through the material's own thickness, backwards (in front of it) when asked.
double MomentumThroughLayer(const Options& options, NuclearData& data, const Celement& ion, double p_MeVc,
                            const Compound& layer, bool backwards);
inline double LayerEnergyLoss::NextInWalk()
{
    // On the row of the sublayer before while it bounds the remaining range (per mass) and the range lies in
    // the table: the answer of tableEnergy on its hint row, without the lookups around it.
    if (m_walkRowKept) {
        const double remaining = m_walkRange - (m_walkCount + 1) * m_walkStep;
        const double Rn = remaining / m_m;
        if (remaining > 0.0 && !(Rn < m_first) && !(Rn > m_last) && !(m_walkFit.R1 >= Rn) &&
            !(m_walkFit.R2 < Rn)) {
            ++m_walkCount;
            const double result = m_walkFit.InverseAt(Rn) + m_walkCorrection;
            return result < 0.0 ? 0.0 : result;
        }
    }
    return nextInWalkOffRow();
}

// E > 0: the energy behind the layer, or when the ion stops in it minus the energy that the missing range
// would need. E < 0: minus the energy in front of the layer for an ion that leaves it with |E| (times -1 for
// a negative thickness). E = 0 counts as -0.00001.
double EnergyBeforeMaterial(const Options& options, NuclearData& data, const Celement& ion, double E,
                            const Compound& material, double t);

// A column of a range table (range or range variance, 268 values) at E1 <= E <= E268: linear in the first
// interval of the energy grid, elsewhere the parabola through the rows E(j-1), E(j), E(j+1) with
// E(j) < E <= E(j+1).
double InterpolateEnergyGridColumn(const double* column, double E);

// The slot of the cache holding the table of this ion and material (built when missing).
int FindOrBuildRangeTable(const Options& options, NuclearData& data, const Celement& ion,
                          const Compound& material);
// Builds the table into the slot of the ring index.
void BuildRangeTable(const Options& options, NuclearData& data, const Celement& ion,
                     const Compound& material);
// Range increment over grid interval b (1..267) of the table's ion (mass A_tab), as a table built now
// integrates it; no table changes (the data are not read: the form keeps the calculation's signature).
double RangeSegmentIntegral(const Options& options, NuclearData& data, const Celement& ion, int b,
                            const Compound& material);

} // namespace zefo
