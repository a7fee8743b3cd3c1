#include "dialogs/optics/electrostatic_rows.h"

#include "beamline/BLOCK_ED.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr double kRowsSmallestLength_m = 1e-4;   // gap and radius where they divide
constexpr double kRowsVPerKV = 1000.0;
constexpr double kRowsJPerMJ = 1e6;

} // namespace

ElectrostaticRows ElectrostaticRowsOf(BLOCK_ED& block)
{
    ElectrostaticRows rows;
    rows.value[ElectrostaticRows::kField] = block.GetElectricField();
    rows.value[ElectrostaticRows::kVoltage] = block.GetVoltage();
    rows.value[ElectrostaticRows::kErho] = block.GetErho() / kRowsJPerMJ;
    rows.value[ElectrostaticRows::kBrho] = block.GetRigidity();
    return rows;
}

ElectrostaticRows ApplyElectrostaticRow(BLOCK_ED& block, int row, double value)
{
    const double gap_m = std::max(block.GetGap(), kRowsSmallestLength_m);
    const double radius_m = std::max(block.GetRadius(), kRowsSmallestLength_m);
    switch (row) {
    case ElectrostaticRows::kField:
        block.SetElectricField(value);
        break;
    case ElectrostaticRows::kVoltage:
        block.SetElectricField(value / gap_m);
        break;
    case ElectrostaticRows::kErho:
        // E-rho (MJ/C = MV) over the radius gives MV/m: 1e6 J/C / m x 1e-3 kV/V.
        block.SetElectricField(value * kRowsJPerMJ / radius_m / kRowsVPerKV);
        break;
    case ElectrostaticRows::kBrho:
        // The block turns B-rho into E-rho for the setting fragment, then field and voltage.
        block.SetRigidity(value);
        return ElectrostaticRowsOf(block);
    default:
        return ElectrostaticRowsOf(block);
    }
    block.UpdateVoltage();
    block.ComputeErho();
    return ElectrostaticRowsOf(block);
}

} // namespace zefo
