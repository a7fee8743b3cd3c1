#pragma once
// The word an access question compares: what the user typed, at most 99 characters, up to the end or a line
// break, with the letters A-Z turned to lower case. The comparison with the expected word is exact, so an
// expected word with capitals is never matched. The program keeps no word of its own: the caller brings it.
#include <string>
#include <string_view>

namespace zefo {

inline constexpr std::size_t kAccessWordLimit = 99;

std::string AccessWordOf(std::string_view typed);
bool AccessWordMatches(std::string_view typed, std::string_view expected);

} // namespace zefo
