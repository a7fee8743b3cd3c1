#pragma once
// The rows of the optical-block dialogs: the quantities by which a block's setting can be given, the
// percent step ("Tweak") of their "+" and "-" buttons and the text each row is printed with, and for the
// magnetic dipole the conversion of the selected row into the others through the field B in the gap.
#include <array>
#include <optional>
#include <string>

namespace zefo {

class CalibrationTable;

// The Tweak typed as text (read like atof): accepted when above 0 and below 50 percent.
std::optional<double> AcceptedTweak_percent(const std::string& text);

// The "+" and "-" buttons of row i carry the ids first + 2i and first + 2i + 1.
struct StepButton {
    int row = 0;
    int sign = 1;   // +1 for "+", -1 for "-"
};
StepButton StepButtonOf(int id, int firstId);
// The row value after one step of tweak percent.
double SteppedValue(double value, int sign, double tweak_percent);
// printf format of a stepped row of a dialog kind (1 magnetic dipole, 2 Wien filter, 3 electrostatic
// dipole, 5 RF separator, 6 RF buncher, 7 solenoid).
const char* StepFormat(int dialogKind, int row);

// The four rows of a magnetic dipole, all tied to the field B (T) in the gap: 0 B-rho (Tm) = B x radius,
// 1 the field B as read, 2 the field as set, 3 the current (A). Rows 1 to 3 stand in columns 1, 2 and 0 of
// the calibration table.
struct DipoleRows {
    static constexpr int kBrho = 0, kField = 1, kFieldSet = 2, kCurrent = 3, kCount = 4;
    static constexpr std::array<int, kCount> kColumn = {-1, 1, 2, 0};

    std::array<double, kCount> value{};

    double field_T() const { return value[kField]; }

    // From the value of the selected row: the field, then every row from it. A radius of 0 gives B = 0
    // from B-rho. Without a table rows 2 and 3 give 0.
    static DipoleRows FromRow(int row, double rowValue, double radius_m, const CalibrationTable& table);
    // printf format of a row's edit: the current "%.3f", the others "%.5f".
    static const char* Format(int row) { return row == kCurrent ? "%.3f" : "%.5f"; }
};

} // namespace zefo
