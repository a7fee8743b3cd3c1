/*
 * Does the arithmetic behind the step buttons and the dipole rows. A button id gives a row and a
 * sign, which with an accepted tweak scale that row's value; for a dipole, FromRow then derives
 * the other rows through the field.
 */
#include "dialogs/optics/optic_rows.h"

#include "dialogs/optics/calibration_table.h"

#include <cstdlib>

namespace zefo {

namespace {
constexpr double kTweakLimit_percent = 50.0;
}

std::optional<double> AcceptedTweak_percent(const std::string& text)
{
    const double tweak = std::atof(text.c_str());
    // Both limits are excluded, and text without a number reads as 0 and is refused.
    if (tweak > 0.0 && tweak < kTweakLimit_percent)
        return tweak;
    return std::nullopt;
}

StepButton StepButtonOf(int id, int firstId)
{
    // With firstId 100, id 103 has offset 3: row 1, sign -1. An id below firstId breaks this
    // scheme.
    const int offset = id - firstId;
    return {offset / 2, offset % 2 == 0 ? 1 : -1};
}

double SteppedValue(double value, int sign, double tweak_percent)
{
    // Steps are relative to the present value, so up and down do not cancel: 2.0 at 5 percent goes
    // to 2.1, then back to 1.995.
    return value * (1.0 + sign * tweak_percent * 0.01);
}

const char* StepFormat(int dialogKind, int row)
{
    switch (dialogKind) {
    case 1:
        return row == 3 ? "%.3f" : "%.5f";
    case 2:
        return row == 0 ? "%.2f" : "%.3f";
    case 3:
    case 7:
        return "%.4f";
    default:
        return "%.2f";
    }
}

DipoleRows DipoleRows::FromRow(int row, double rowValue, double radius_m, const CalibrationTable& table)
{
    double B = rowValue;
    // B-rho has no table column (its entry is -1), so it must be handled apart from the lookup.
    if (row == kBrho)
        B = radius_m != 0.0 ? rowValue / radius_m : 0.0;
    else if (row != kField)
        B = table.Convert(kColumn[static_cast<std::size_t>(row)], kColumn[kField], rowValue);
    DipoleRows rows;
    rows.value[kBrho] = B * radius_m;
    rows.value[kField] = B;
    rows.value[kFieldSet] = table.Convert(kColumn[kField], kColumn[kFieldSet], B);
    rows.value[kCurrent] = table.Convert(kColumn[kField], kColumn[kCurrent], B);
    rows.value[static_cast<std::size_t>(row)] = rowValue;   // the typed value stays as typed
    return rows;
}

} // namespace zefo
