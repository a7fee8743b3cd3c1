#include "session/s_version.h"

#include "base/number_text.h"

#include <string>

namespace zefo {

void s_version::Parse(std::string_view text)
{
    major = minor = build = 0;
    const std::string copy(text);   // the number reader wants a terminated text
    major = static_cast<int>(ParseLeadingLong(copy.c_str()));
    const std::size_t first = copy.find('.');
    if (first == std::string::npos)
        return;
    minor = static_cast<int>(ParseLeadingLong(copy.c_str() + first + 1));
    const std::size_t second = copy.find('.', first + 1);
    if (second != std::string::npos)
        build = static_cast<int>(ParseLeadingLong(copy.c_str() + second + 1));
}

void s_version::SetFromNumber(int number)
{
    major = number / 100000;
    minor = number % 100000 / 1000;
    build = number % 1000;
}

} // namespace zefo
