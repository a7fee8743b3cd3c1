#pragma once
// What the quadrupole and electrostatic-quadrupole dialogs compute around a drift block: the magnet current
// of a quadrupole field through the block's calibration table, the effective length each mode gives, the
// text of the effective-length button and the setting fragment as the dialogs name it.
//
// A quadrupole calibration table holds the magnet current (A) in column 0 and the field at the pole tip
// (kG) in column 1, both increasing from row to row; further columns are kept and not used.
#include <optional>
#include <string>

namespace zefo {

class BLOCK_Drift;
class BLOCK_Optic;
class CalibrationTable;

inline constexpr int kQuadCurrentColumn = 0;   // A
inline constexpr int kQuadFieldColumn = 1;     // kG

// The value of column y where column x has the magnitude of value, with value's sign: the table holds one
// polarity and the magnet is symmetric, so a negative field needs the negated current. Inside the table
// the parabola through three rows, a line through the first two or the last two rows at and beyond the
// ends; 0 without a table.
double QuadrupoleCalibrationConvert(const CalibrationTable& table, int xColumn, int yColumn, double value);

// The magnet current of a quadrupole field as the multipole dialog shows it: "%+.2f A" when the block
// names a calibration file (a file that could not be read gives 0 A), else "no calibration file".
std::string QuadrupoleCurrentText(bool hasCalibrationFile, const CalibrationTable& table, double field_kG);

// The effective length (m) that an effective-length mode gives the block now: mode 0 its length, mode 2 its
// length plus the coefficient times the aperture radius; nothing for mode 1 (what the user types) and
// mode 3 (a length from the calibration file, not offered).
std::optional<double> EffectiveLength(int mode, const BLOCK_Drift& block);
// The same with another coefficient than the block's (one the user is typing).
std::optional<double> EffectiveLength(int mode, const BLOCK_Drift& block, double coefficient);

// The text of the effective-length button: "L_eff (effective length) \n mode:  <Keep>" (magnetic) or
// "... mode: <keep>" (electrostatic), with " [c=0.70]" after the calculated mode.
std::string EffectiveLengthButtonText(int mode, double coefficient, bool magnetic);

// The setting fragment at the block with its charge state ("42Si14+"-like, the nucleus naming of the
// program): the charge is Z less the Z-Q of the nearest rigidity block at or before the block, or the
// fragment's first charge state when there is none. Empty without a setting fragment.
std::string SettingFragmentText(BLOCK_Optic& block);

} // namespace zefo
