#pragma once
// The isomers of the chart of nuclides.
#include <array>

namespace zefo {

// One isomer of the chart's isomer list.
struct IsomerListEntry {
    int key = 0;              // Z * 1000 + N
    int documentNumber = 0;   // builds the isomer chart's web link
    int markBits = 0;         // coloured marks drawn in the chart cell
    bool operator==(const IsomerListEntry&) const = default;
};

// The isomers read at start from "bin/isomers.txt" of the program folder.
struct IsomerList {
    static constexpr int kCapacity = 500;
    std::array<IsomerListEntry, kCapacity> records{};
    int count = 0;
};

} // namespace zefo
