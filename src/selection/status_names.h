#pragma once
// The names of the nucleus status codes of the status grid (nucdata/nuclide_status_grids.h): entries
// 0..18 are the texts the program shows ("Doesn't exist!", "Stable", "Beta+ decay", ...), entries 19..37
// the key names of the same codes ("Doesntexist", "Stable", ...).

namespace zefo {

inline constexpr int kStatusNameCount = 38;

// The text of entry index; null outside 0..37.
const char* StatusNameTable(int index);

// Whether the status code (0..18) names two decay modes (beta+ and beta-, alpha and beta+, ...: codes 4,
// 6, 7, 9, 10, 12, 13, 14, 17 and 18), so that a branching ratio between them means something.
bool HasSecondDecayMode(int status);

} // namespace zefo
