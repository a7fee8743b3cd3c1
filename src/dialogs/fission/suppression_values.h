#pragma once
// The two fission cross-section suppression values of [FisCS_suppression]: a fission fragment whose
// production cross section is below the total fission cross section times the value is left out, "Global"
// for the fragments kept in memory and "TKE" for the total-kinetic-energy plots. Both lie in 0 < x < 1.
#include "base/result.h"

#include <string_view>

namespace zefo {

struct s_option;

inline constexpr const char* kSuppressionRangeCaption = "Check cells!";
inline constexpr const char* kSuppressionRangeText = "Value range:  0<x<1";
inline constexpr int kSuppressionCellLength = 15;   // characters read of each cell

struct SuppressionValues {
    double global = 0.0;   // fraction of the total fission cross section
    double tke = 0.0;
    bool operator==(const SuppressionValues&) const = default;
};

// Reads both cell texts (their first 15 characters; a text that is not a number reads as 0) and tests
// both before either may be stored. A refused value gives the range text with the index of its cell
// (0 global, 1 TKE) as the error code.
Result<SuppressionValues> CheckSuppressionValues(std::string_view globalText, std::string_view tkeText);

SuppressionValues SuppressionValuesOf(const s_option& option);
void StoreSuppressionValues(s_option& option, const SuppressionValues& values);

} // namespace zefo
