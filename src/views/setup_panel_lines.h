#pragma once
// What the set-up panel lists of the line set-up: the beam, then every block of the line from the target
// on, each with its kind and name and, for a matter block, its material and thickness.
#include <string>
#include <vector>

namespace zefo {

struct LineSetup;

struct SetupPanelLine {
    std::string kind;      // "Beam", or the block's short kind name ("Target", "Dipole", ...)
    std::string text;      // the beam with energy and intensity, or the block's name (and material)
    bool enabled = true;   // false for a block switched off
    bool operator==(const SetupPanelLine&) const = default;
};

// The beam's line comes only once the set-up has a beam; blocks only once it has a line.
std::vector<SetupPanelLine> SetupPanelLines(const LineSetup& setup);

} // namespace zefo
