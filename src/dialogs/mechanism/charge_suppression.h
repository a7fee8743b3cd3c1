#pragma once
// The four cutoffs below which the transmission calculation drops a charge state: the probability (0..1)
// of one charge state after a material (individual) and the product of the probabilities chosen along the
// line (total), each for the fragment and for the primary beam ([ChargeSuppression] of the option file).
#include <array>
#include <optional>

namespace zefo {

struct ProgramOptionValues;

// In the order of the dialog's cells: fragment individual, fragment total, beam individual, beam total.
using ChargeSuppressionCutoffs = std::array<double, 4>;

inline constexpr const char* kCutoffRangeCaption = "Check cells!";
inline constexpr const char* kCutoffRangeText = "Value range:  0<x<1";

ChargeSuppressionCutoffs CutoffsOf(const ProgramOptionValues& values);
void StoreCutoffs(ProgramOptionValues& values, const ChargeSuppressionCutoffs& cutoffs);
// The index of the first cutoff outside the open range 0 < x < 1, or nothing when all four lie in it.
std::optional<int> FirstCutoffOutsideRange(const ChargeSuppressionCutoffs& cutoffs);

} // namespace zefo
