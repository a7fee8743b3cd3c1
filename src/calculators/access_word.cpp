#include "calculators/access_word.h"

namespace zefo {

std::string AccessWordOf(std::string_view typed)
{
    typed = typed.substr(0, kAccessWordLimit);
    const std::size_t lineEnd = typed.find_first_of("\r\n");
    if (lineEnd != std::string_view::npos)
        typed = typed.substr(0, lineEnd);
    std::string word(typed);
    for (char& c : word)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');   // ASCII only: other letters stay as typed
    return word;
}

bool AccessWordMatches(std::string_view typed, std::string_view expected)
{
    return AccessWordOf(typed) == expected;
}

} // namespace zefo
