#include "beamline/wedge_angle.h"

#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/BeamLine.h"
#include "beamline/line_sweeps.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <cmath>

namespace zefo {

namespace {

constexpr int kPositions = 257;             // points across the slit opening
constexpr double kNoDispersion = 1.3e-5;    // |(x|d)| below this: the last block sees no dispersion
constexpr double kPercent = 0.01;
// Thickness slope (mg/cm2 per mm) over density (g/cm3) times this is the angle in mrad: t(um) = 10 t/rho.
constexpr double kMradPerSlope = 10.0;

} // namespace

void CalculateWedgeAngle(double& achromatic_mrad, double& monochromatic_mrad, const BLOCK_Wedge_Dlg& g)
{
    achromatic_mrad = kMissingValue;
    monochromatic_mrad = kMissingValue;
    const double D = g.dispersion_mmPerPercent;
    if (g.lowerSlit_mm == -BLOCK_Wedge_Dlg::kOpenSlitLimit_mm || g.upperSlit_mm == BLOCK_Wedge_Dlg::kOpenSlitLimit_mm
        || std::fabs(D) < 1e-10)
        return;
    const Creglage* fragment = g.wedge.Line().SettingFragment();
    const double density = g.wedge.Material().GetDensity();
    if (!fragment || density <= 0.0 || g.energyBefore_MeVu <= 0.0 || g.energyAfter_MeVu <= 0.0)
        return;

    // The transfer from the wedge to the last block: M_last x M_before^-1.
    OPTICAL_MATRIX before;
    CumulativeMatrixBefore(g.previousOptic, before);
    OPTICAL_MATRIX last(before);
    if (g.lastBlock)
        CumulativeMatrixBefore(g.lastBlock, last);
    const MATRIX R = MATRIX::Multiply(last, MATRIX::Inverse(before));
    const int row = g.plane == 1 ? 2 : 0;
    double R16 = R(row, 5);
    const double R11 = R(row, row);
    const bool achromatic = std::fabs(R16) > kNoDispersion;
    if (!achromatic)
        R16 = -10.0;

    const Celement& ion = *fragment;
    const Compound& material = g.wedge.Material();
    const double step = std::fabs(g.upperSlit_mm - g.lowerSlit_mm) / (kPositions - 1);
    const Options& options = g.wedge.Line().CalculationOptions();
    NuclearData& nuclear = g.wedge.Line().CalculationNuclearData();
    const auto range = [&](double E) { return RangeInMaterial(options, nuclear, ion, E, material); };
    const double P0 = MomentumFromEnergyPerNucleon(options, nuclear, ion, g.energyBefore_MeVu, 0.0);
    const double P1 = MomentumFromEnergyPerNucleon(options, nuclear, ion, g.energyAfter_MeVu, 0.0);
    const double R0 = range(g.energyAfter_MeVu);
    double sx = 0.0, sxx = 0.0, sa = 0.0, sxa = 0.0, sm = 0.0, sxm = 0.0;
    for (int k = 0; k < kPositions; ++k) {
        const double x = g.lowerSlit_mm + k * step;
        const double delta = x / D;   // percent
        const double r =
            range(EnergyPerNucleonFromMomentum(options, nuclear, ion, P0 * (1.0 + kPercent * delta), 0.0));
        // The momentum behind the wedge that brings the ion from x to the axis position of the last block.
        const double needed = P1 * (1.0 - kPercent * x * R11 / R16);
        const double ta = r - range(EnergyPerNucleonFromMomentum(options, nuclear, ion, needed, 0.0));
        const double tm = r - R0;
        sx += x;
        sxx += x * x;
        sa += ta;
        sxa += x * ta;
        sm += tm;
        sxm += x * tm;
    }
    const double det = kPositions * sxx - sx * sx;
    if (std::fabs(det) <= 1e-10)
        return;
    const double slopeA = (kPositions * sxa - sx * sa) / det;
    const double slopeM = (kPositions * sxm - sx * sm) / det;
    if (achromatic)
        achromatic_mrad = kMradPerSlope * slopeA / density;
    monochromatic_mrad = kMradPerSlope * slopeM / density;
}

} // namespace zefo
