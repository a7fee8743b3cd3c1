#pragma once
// The texts of the main frame's status bar: the count and summed rate of the calculated fragments, the
// charge states the line is set for, and the line's dispersion with the distribution points and the
// selected production mechanisms.
#include <cstdint>
#include <string>

namespace zefo {

class OPTICAL_MATRIX;
struct s_option;

// "Ncalc=%-4d": the number of calculated fragments.
std::string CalculationCountText(int count);
// "Sum=%.3g": their summed rate, pps.
std::string RateSumText(double sum_pps);

// The longest charge-state text the status bar holds.
inline constexpr std::size_t kChargeStateTextLength = 39;
// "No charge states" while charge states are off ([Display] "ChargeState" 0); otherwise "Z-Q=" with the
// Z - Q of each rigidity block in line order, separated by commas ("Z-Q=0,2,3"). A text that would pass
// 39 characters keeps the whole numbers that fit and ends with ",...".
std::string ChargeStateText(const s_option& option);

// "DG=%-.2fmm/%%    NP=%i    R=0x%02X": the dispersion (x|d) or (y|d) of the line's first-order matrix,
// whichever is larger in magnitude ((y|d) on a tie), in mm per %; the distribution point count; the mask
// of the selected production mechanisms.
std::string DegraderInfoText(const OPTICAL_MATRIX& matrix, int points, std::uint32_t mechanismMask);

} // namespace zefo
