#pragma once
// What the Monte Carlo runs write into the rays output file ([RayFile]).
#include <array>

namespace zefo {

struct s_RayFileData {
    static constexpr int kFieldKinds = 15;
    static constexpr int kLocations = 10;
    static constexpr int kQuantities = 33;    // ray-file quantities 0..32 (32: always 0)
    static constexpr int kMaxRays = 1000000;
    static constexpr int kSeparators = 4;     // tab, semicolon, comma, space
    static constexpr int kModes = 4;          // 0 user mode; 1..3 the input-rays layout
    // The input-rays layout of modes 1..3: Z, N, q, then X, X', Y, Y', energy and time, each followed by
    // an empty (zero) spread.
    static constexpr std::array<int, kFieldKinds> kInputRaysOrder = {25, 26, 27, 0, 32, 1, 32, 2,
                                                                     32, 3, 32, 7, 32, 13, 32};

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

    // Copies every field, then brings the indices into their tables (ClampToTables).
    void Assign(const s_RayFileData& other);
    // A mode of 0 or more is stored (a negative one keeps the stored mode); a stored mode above 0 then
    // forces the input-rays layout: one location, the 15 fields of kInputRaysOrder, write-all 0, unit mm
    // and no event numbers.
    void SetMode(int mode);
    // Every stored value that indexes a fixed table or counts into one is brought into it: field kinds and
    // plotted fields 0..32, 1..15 fields, 1..10 locations, 1..1e6 rays, separator 0..3, mode 0..3 (else
    // 0), unit and flags 0 or 1, location numbers not negative. Returns the number of values changed.
    int ClampToTables();
};

} // namespace zefo
