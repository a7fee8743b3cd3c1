#pragma once
// The names of the nucleus status codes of the status grid (nucdata/nuclide_status_grids.h): entries
// 0..18 are the texts the program shows ("Doesn't exist!", "Stable", "Beta+ decay", ...), entries 19..37
// the key names of the same codes ("Doesntexist", "Stable", ...).

namespace zefo {

inline constexpr int kStatusNameCount = 38;

// The text of entry index; null outside 0..37.
const char* StatusNameTable(int index);

} // namespace zefo
