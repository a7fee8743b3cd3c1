#include "session/s_version.h"

#include <algorithm>

namespace zefo {

namespace {

// The text's leading integer as the number readers take it (blanks, a sign, digits), held within the int
// range instead of wrapping.
int leadingPart(std::string_view text)
{
    std::size_t i = text.find_first_not_of(" \t\n\r\v\f");
    if (i == std::string_view::npos)
        return 0;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+')
        ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 2147483648LL);
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min(value, 2147483647LL));
}

} // namespace

void s_version::Parse(std::string_view text)
{
    major = minor = build = 0;
    major = leadingPart(text);
    const std::size_t first = text.find('.');
    if (first == std::string_view::npos)
        return;
    minor = leadingPart(text.substr(first + 1));
    const std::size_t second = text.find('.', first + 1);
    if (second != std::string_view::npos)
        build = leadingPart(text.substr(second + 1));
}

void s_version::SetFromNumber(int number)
{
    major = number / 100000;
    minor = number % 100000 / 1000;
    build = number % 1000;
}

} // namespace zefo
