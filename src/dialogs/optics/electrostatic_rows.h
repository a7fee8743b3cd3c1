#pragma once
// The four quantities by which an electrostatic dipole is set, all tied to the field between its plates:
// 0 the field E (kV/m), 1 the plate voltage U = E x gap (kV), 2 the electric rigidity E-rho = E x radius
// (shown in MJ/C, kept by the block in J/C) and 3 the magnetic rigidity of the setting fragment at the
// block's charge state (Tm). Divisions by the gap and the radius use at least 1e-4 m.
#include <array>

namespace zefo {

class BLOCK_ED;

struct ElectrostaticRows {
    static constexpr int kField = 0, kVoltage = 1, kErho = 2, kBrho = 3, kCount = 4;
    // Every row is printed so, and tidied.
    static constexpr const char* kFormat = "%.5g";

    std::array<double, kCount> value{};   // kV/m, kV, MJ/C, Tm
};

// The block's present values of the rows; the magnetic rigidity is computed (and stored) by the block.
ElectrostaticRows ElectrostaticRowsOf(BLOCK_ED& block);

// Sets the block from the value of one row and returns all four rows as the block then holds them:
// field, voltage and electric rigidity always agree (U = E x gap, E-rho = E x radius); the magnetic
// rigidity goes through the block's own setting (its charge state, and a rebuild of its maps when it
// recalculates automatically). A row outside 0..3 changes nothing.
ElectrostaticRows ApplyElectrostaticRow(BLOCK_ED& block, int row, double value);

} // namespace zefo
