#pragma once
// The cells of the solenoid electrode dialog: which member each shows, with which format, and how the
// typed texts go back into the electrode (as the runtime's text-to-number conversion reads them, without
// checks; the solenoid's field computation keeps the electrode inside the solenoid afterwards).
//
// Units: lengths and radii m, voltages V.
#include "beamline/o_electrode.h"

#include <array>
#include <string>

namespace zefo {

struct ElectrodeCell {
    int id = 0;
    const char* format = "";
    double o_electrode::*member = nullptr;
};

// 28801 length, 28802 inner radius, 28803 outer radius, 28804 centre distance, 28805 inner potential,
// 28806 outer potential.
inline constexpr std::array<ElectrodeCell, 6> kElectrodeCells{{
    {28801, "%.3f", &o_electrode::El_length},
    {28802, "%.3f", &o_electrode::Radius_in},
    {28803, "%.3f", &o_electrode::Radius_out},
    {28804, "%.3f", &o_electrode::Center},
    {28805, "%.1f", &o_electrode::Voltage_in},
    {28806, "%.1f", &o_electrode::Voltage_out},
}};

inline constexpr int kElectrodeCellLength = 25;   // characters read from a cell

// The texts of the six cells (tidied numbers) in the order of kElectrodeCells.
std::array<std::string, 6> ElectrodeCellTexts(const o_electrode& electrode);

// The six typed texts (at most kElectrodeCellLength characters each) into the electrode.
void ReadElectrodeCells(o_electrode& electrode, const std::array<std::string, 6>& texts);

} // namespace zefo
