#pragma once
// What the Monte Carlo runs write into the rays output file ([RayFile]).
#include <array>

namespace zefo {

struct s_RayFileData {
    static constexpr int kFieldKinds = 15;
    static constexpr int kLocations = 10;

    bool Header = true;                    // "Header": 1 when the file value is not 0
    int Nfields = 6;                       // "Nfields"
    int Nlocations = 3;                    // "Nlocations"
    int Nrays = 100;                       // "Nrays"
    std::array<int, kFieldKinds> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};   // "order00".."order14"
    std::array<int, kLocations> locat{};   // "locat00".."locat09"
    int Separator = 0;                     // "Separator"
    int WriteRays = 0;                     // "WriteRays"
    int X_axis = 0;                        // "X_axis"
    int Y_axis = 4;                        // "Y_axis"
    int Mode = 0;                          // "Mode"
    int noKey = 0;                         // no key
    int Unit = 0;                          // "Unit"
    int Ncolumn = 1;                       // "Ncolumn"
    bool operator==(const s_RayFileData&) const = default;
};

} // namespace zefo
