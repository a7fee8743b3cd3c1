/*
 * Prints a number, parses the text back and reprints it if that overflowed.
 */
#include "base/printed_numbers.h"

#include "base/number_text.h"

#include <cmath>

namespace zefo {

std::string PrintReadable(const char* format, double value)
{
    std::string text = StringPrintf(format, value);
    // Infinite and NaN values keep the text format gave them.
    if (std::isfinite(value) && !std::isfinite(ParseLeadingDouble(text.c_str())))
        text = StringPrintf("%.17g", value);
    return text;
}

} // namespace zefo
