#pragma once
// The envelope of one fragment along the line, as the fast line calculation follows it: four edge traces
// at the centre energy minus and plus one width (traces 0 and 1) and three widths (traces 2 and 3), whose
// positions follow the first-order optics and whose position differences carry the dispersion of the
// energy spread, and a size trace (4) holding the beam's half sizes and an extra energy spread that the
// edge traces do not represent (straggling, thickness variations). The traces are addressed by index
// through a table; the object keeps its own copy of the ion for the conversions of the whole envelope.
//
// Units: positions mm, energies MeV/u, momenta MeV/c, momentum deviations percent.
#include "base/in_force_mark.h"
#include "nucdata/Creglage.h"
#include "transport/s_physline_trace.h"

#include <array>

namespace zefo {

class BLOCK;
class MATRIX;
class s_slit_one;
struct NuclearData;
struct Options;

// What the cut of one slit plane works on: the four edge traces' positions in the plane of the slit and in
// the other plane, their momenta, and the extrapolation flags of the outer traces 2 and 3 in this plane.
struct SlitCutTraces {
    double c[4] = {};   // mm, in the slit's plane
    double o[4] = {};   // mm, in the other plane
    double p[4] = {};   // MeV/c
    bool f2 = false;
    bool f3 = false;
};

// Cuts the traces with a slit from a_mm to b_mm (either order; narrower than 1 mm it acts as 1 mm wide
// about its centre). The core of the beam between the two inner traces is taken as a Gaussian whose sigma
// is their half distance, sampled with binCount bins between the outer traces; the part inside the slit
// (and 1 mm beyond each jaw) gives the new positions: the outer traces at its ends, the inner ones at its
// mean -+ its sigma. A set wholly beyond one jaw collapses onto it (-0.5, -0.2, +0.2, +0.5 mm). The other
// plane's positions and the momenta follow the new positions along the parabolas through the traces.
// dispersion: (x|d) or (y|d) of the line at the slit (mm/%); without one (below 0.1) a collapsed set keeps
// its momenta. False when nothing changed: no spread in the plane or every trace inside.
bool SlitCutOfTraces(SlitCutTraces& traces, double a_mm, double b_mm, double dispersion, int binCount);

class PhysLine {
public:
    static constexpr int kTraces = 5;
    static constexpr int kEdgeTraces = 4;

    // Edge traces at centre energy E - w, E + w, E - 3w, E + 3w with positions -1e-10, +1e-10, -3e-10,
    // +3e-10 mm in both planes (tiny and ordered, so the ordering of the traces is known from the start);
    // the size trace at the given half sizes with energy 0. All traces carry the given ion (not owned: a
    // change of its charge state changes their momenta). The momenta of the traces are taken with the ion
    // masses of options and nuclear (not owned; they outlive the line). binCount: the sampling of the slit
    // cuts (-1: the distribution bin count of options).
    PhysLine(const Options& options, const NuclearData& nuclear, const Creglage& ion, double sizeX_mm,
             double sizeY_mm, double centre_MeVu, double width_MeVu, int binCount = -1);
    // The same with the options and nuclear data in force.
    ZEFO_IN_FORCE PhysLine(const Creglage& ion, double sizeX_mm, double sizeY_mm, double centre_MeVu,
                           double width_MeVu,
             int binCount = -1);
    // The trace table points into the object itself.
    PhysLine(const PhysLine&) = delete;
    PhysLine& operator=(const PhysLine&) = delete;

    // A new ion (a fragment made on the way takes the place of its parent): copied into the own copy and
    // given to all five traces, with SetEnergies (E, w). Positions and flags stay.
    void ResetTraces(const Creglage& ion, double centre_MeVu, double width_MeVu);
    void SetIon(int index, const Creglage& ion) { m_table[index]->ion = &ion; }

    // Centroids of the traces one width below and above the centre energy (mm), the spread of the edge
    // traces (their half distance as a Gaussian sigma, |c0 - c1| / 2.356) and that spread with the size
    // trace's half size in quadrature.
    double MeanX() const;
    double MeanY() const;
    double TraceXWidth() const;
    double TraceYWidth() const;
    double XWidth() const;
    double YWidth() const;
    // Energy per nucleon (MeV/u) of trace index, 0..4 (not checked: the line calculation indexes the
    // traces itself).
    double TraceEnergy(int index) const { return m_table[index]->Energy(); }
    double TraceMomentum(int index) const { return momentumOf(*m_table[index]); }

    // Energies (MeV/u): the mean of traces 0 and 1, the spread they stand for (|E0 - E1| / 2.356), that
    // spread and the size trace's extra spread in quadrature, and the mean less (not below 0) and plus
    // that width.
    double MeanEnergy() const;
    double TraceEnergyWidth() const;
    double EnergyWidth() const;
    double LowEnergy() const;
    double HighEnergy() const;
    // The momentum (MeV/c, own ion copy) that the extra energy spread adds at the mean energy.
    double MomentumSpread() const;
    // Edge traces at E - w, E + w, E - 3w, E + 3w; w becomes the size trace's extra spread.
    void SetEnergies(double centre_MeVu, double width_MeVu);

    double GetX(int index) const { return m_table[index]->X(); }
    double GetY(int index) const { return m_table[index]->Y(); }
    void SetX(int index, double x_mm) { m_table[index]->x = x_mm; }
    void SetY(int index, double y_mm) { m_table[index]->y = y_mm; }
    void SetEnergy(int index, double energy_MeVu) { m_table[index]->SetEnergy(energy_MeVu); }
    bool XFlag(int index) const { return m_table[index]->xFlag != 0; }
    bool YFlag(int index) const { return m_table[index]->yFlag != 0; }
    // The size trace: half sizes (mm) and the extra energy spread (MeV/u).
    double SizeX() const { return GetX(4); }
    double SizeY() const { return GetY(4); }
    double ExtraEnergySpread() const { return TraceEnergy(4); }
    const Creglage& Ion() const { return m_ion; }

    // Moves the four edge traces (not the size trace) across the axis.
    void ShiftX(double dx_mm);
    void ShiftY(double dy_mm);

    // Carries the traces through a block's first-order matrix M (x, a, y, b, l, d; positions in mm or, with
    // the centimetre units flag, cm) for the reference momentum p0: each edge trace by its position and its
    // momentum deviation from p0, the size trace's half sizes in quadrature with the momentum spread; then
    // RepairOrder. Angles are not followed. Nothing for p0 <= 0.
    void ApplyOptics(const MATRIX& M, double p0_MeVc);
    // The outer traces must stay outside the inner ones. In each plane, an outer trace that crossed its
    // inner neighbour while its energy did not is put back on the straight line through the inner traces'
    // (momentum, position) at its own momentum, and flagged. Energies are never changed here.
    void RepairOrder();
    // Cuts the edge traces with the block's slits (each plane whose slit is in use), dX and dY being the
    // line's dispersion there (mm/%). The traces' energies follow their new momenta.
    void ApplySlits(const BLOCK& block, double dX, double dY);
    void ApplySlits(const s_slit_one& horizontal, const s_slit_one& vertical, double dX, double dY);

private:
    // Momentum (MeV/c) of the trace's ion at the trace's energy, with the line's masses.
    double momentumOf(const s_physline_trace& trace) const;

    const Options& m_options;
    const NuclearData& m_nuclear;
    std::array<s_physline_trace, kTraces> m_traces;
    std::array<s_physline_trace*, kTraces> m_table;
    Creglage m_ion;
    int m_binCount = 64;
};

} // namespace zefo
