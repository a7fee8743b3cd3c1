/*
 * Turns a drift block's settings into the numbers and texts its dialogs show. Currents come from
 * the calibration table by way of the signed conversion, effective lengths from the block's own
 * length and aperture, and the fragment's name from the beam line the block sits in. The functions
 * keep no state and do not store their results in the block, so a caller has to apply an effective
 * length itself.
 */
#include "dialogs/optics/quadrupole_calibration.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "dialogs/optics/calibration_table.h"
#include "nucdata/Celement.h"
#include "nucdata/Creglage.h"

#include <array>
#include <cmath>

namespace zefo {

namespace {
constexpr double kCentimetresPerMetre = 100.0;
} // namespace

double QuadrupoleCalibrationConvert(const CalibrationTable& table, int xColumn, int yColumn, double value)
{
    // Looked up by magnitude: if 5 kG gives 40 A, then -5 kG gives -40 A.
    const double y = table.Convert(xColumn, yColumn, std::fabs(value));
    // No table gives 0, which takes no sign ("+0.00 A", not "-0.00 A").
    return y == 0.0 ? 0.0 : (value >= 0.0 ? y : -y);
}

std::string QuadrupoleCurrentText(bool hasCalibrationFile, const CalibrationTable& table, double field_kG)
{
    if (!hasCalibrationFile)
        return "no calibration file";
    return StringPrintf("%+.2f A", QuadrupoleCalibrationConvert(table, kQuadFieldColumn, kQuadCurrentColumn,
                                                                field_kG));
}

std::optional<double> EffectiveLength(int mode, const BLOCK_Drift& block)
{
    // Shares the formula with the overload that takes a coefficient still being typed, so both
    // agree.
    return EffectiveLength(mode, block, block.GetEffectiveLengthCoefficient());
}

std::optional<double> EffectiveLength(int mode, const BLOCK_Drift& block, double coefficient)
{
    const double length_m = block.GetLength(false);
    // For a length of 0.5 m, an aperture radius of 10 cm and a coefficient of 0.7, the calculated
    // mode gives 0.5 + 7 / 100 = 0.57 m.
    switch (mode) {
    case BLOCK_Drift::kKeepLength: return length_m;
    case BLOCK_Drift::kCalculatedLength:
        // The field reaches beyond the iron by about the aperture: L_eff = L + c R.
        return length_m + coefficient * block.ApertureRadius() / kCentimetresPerMetre;
    default: return std::nullopt;
    }
}

std::string EffectiveLengthButtonText(int mode, double coefficient, bool magnetic)
{
    static constexpr std::array<const char*, 4> kMagnetic = {"Keep", "Manual", "Calc", "File"};
    static constexpr std::array<const char*, 4> kElectric = {"keep", "manual", "calc", "file"};
    // A mode outside 0 to 3 is shown as the keep mode instead of reading past the arrays.
    const std::size_t m = mode >= 0 && mode < 4 ? static_cast<std::size_t>(mode) : 0;
    std::string text = StringPrintf(magnetic ? "L_eff (effective length) \n mode:  <%s>"
                                             : "L_eff (effective length) \n mode: <%s>",
                                    magnetic ? kMagnetic[m] : kElectric[m]);
    if (mode == BLOCK_Drift::kCalculatedLength)
        text += StringPrintf(" [c=%.2f]", coefficient);
    return text;
}

std::string SettingFragmentText(BLOCK_Optic& block)
{
    const Creglage* fragment = block.Line().SettingFragment();
    if (!fragment)
        return {};
    // Fallback charge: the first listed state, or the fragment's own Q when the list is empty.
    int q = fragment->GetChargeStateCount() > 0 ? fragment->GetChargeState(0) : fragment->GetQ();
    // A rigidity block overrides the fallback. It holds the number of electrons left on the ion,
    // so Z = 14 with a stored 1 gives q = 13.
    if (const auto* rigidity = AsOptic(PreviousRigidityBlock(&block)))
        q = fragment->GetZ() - rigidity->GetChargeState();
    return Celement(fragment->GetZ(), fragment->GetN(), q, 0).Name(1);
}

} // namespace zefo
