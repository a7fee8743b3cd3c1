#pragma once
// Names of the 33 quantities of the rays output file, as its column heads show them.
#include <string>

namespace zefo {

// The head of ray-file quantity index (0..32) for the unit flag (0 mm, 1 cm): the spatial quantities (X, Y,
// Radial, Range) name the unit their values are written in. Empty for an index outside the table.
std::string RayFileFieldName(int index, int unit);

} // namespace zefo
