#pragma once
// A physical quantity typed into a cell: a finite number within the range the quantity has (a thickness or
// a beam energy of 0 or more). A text that is no such number is refused with a message that names the
// field, the text and what would be accepted, and says that the value kept stays.
#include <optional>
#include <string>
#include <string_view>

namespace zefo {

struct QuantityRange {
    std::optional<double> lower = 0.0;   // none: any finite number
    bool lowerIncluded = true;           // ">= lower", else "> lower"
};

// None when value (the cell's number; none when the text is not one number) lies in the range; else the
// message: "Thickness of "Target" "-5" is not accepted: type a finite number >= 0 mg/cm2. It stays 4000
// mg/cm2." (kept: the text of the value that stays, without its unit).
std::optional<std::string> QuantityInputFault(std::string_view field, std::string_view text,
                                              std::optional<double> value, QuantityRange range,
                                              std::string_view unit, std::string_view kept);

} // namespace zefo
