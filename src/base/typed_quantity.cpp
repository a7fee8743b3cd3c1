#include "base/typed_quantity.h"

#include "base/number_text.h"

#include <cmath>

namespace zefo {

std::optional<std::string> QuantityInputFault(std::string_view field, std::string_view text,
                                              std::optional<double> value, QuantityRange range,
                                              std::string_view unit, std::string_view kept)
{
    if (value && std::isfinite(*value) &&
        (!range.lower || (range.lowerIncluded ? *value >= *range.lower : *value > *range.lower)))
        return std::nullopt;
    const std::size_t first = text.find_first_not_of(' ');
    std::string message(field);
    if (first == std::string_view::npos)
        message += " is empty";
    else
        message.append(" \"").append(text.substr(first)).append("\" is not accepted");
    message.append(": type a finite number");
    if (range.lower)
        message.append(range.lowerIncluded ? " >= " : " > ").append(FormatNumber("%g", *range.lower));
    message.append(" ")
        .append(unit)
        .append(". It stays ")
        .append(kept)
        .append(" ")
        .append(unit)
        .append(".");
    return message;
}

} // namespace zefo
