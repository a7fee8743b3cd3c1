#pragma once
// One "!BLOCK " line of a ray-tracing trace file: an element of the traced line with its place along the
// line and its apertures.
#include <string>

namespace zefo {

struct MOTER_block {
    int first = -1;             // stored, not used
    int kind = 0;               // element type of the trace
    double d1 = 0.0;            // stored, not used
    double d2 = 0.0, d3 = 0.0;  // start and end along the line
    double d4 = 0.0;            // stored, not used
    double d5 = 0.0, d6 = 0.0;  // horizontal and vertical half aperture
    std::string name;
    bool operator==(const MOTER_block&) const = default;
};

} // namespace zefo
