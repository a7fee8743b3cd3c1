#pragma once
// The grid of the target-and-wedge optimisation ([DataTW]). The six range ends have no key: reading an
// option file sets them to -777 (undefined) and the grid dialog fills them.
#include "base/missing_value.h"

namespace zefo {

struct s_datatw_options {
    double Tmin = kMissingValue, Tmax = kMissingValue;    // target range
    int T_N = 20;                                         // "T_N"
    double Wmin = kMissingValue, Wmax = kMissingValue;    // wedge range
    int W_N = 15;                                         // "W_N"
    double W2min = kMissingValue, W2max = kMissingValue;  // second wedge range
    int W2_N = 15;                                        // "W2_N"
    int dP = 3;                                           // "dP" (file value may be real; truncated)
    int dN = 3;                                           // "dN" (file value may be real; truncated)
    double coef0 = 1.0;                                   // "coef0"
    double coef1 = 1.0;                                   // "coef1"
    double coef2 = 0.1;                                   // "coef2"
    double noKey1 = 0.0, noKey2 = 0.0;                    // no key
    int PrimaryBeam = 1;                                  // "PrimaryBeam"
    int WedgeAngle = 1;                                   // "WedgeAngle"
    int noKey3 = 0;                                       // no key
    // The scan's choices, kept between runs without a key: the mode (0 target and wedge, 1 wedge and
    // wedge), the rigidity block whose setting is kept (0 none, else its number after the stripper) and
    // the two wedges (index among the line's enabled wedges, -1 none).
    int mode = 0;
    int keepBlock = 0;
    int wedge1 = 0;
    int wedge2 = 1;

    // What reading an option file does before the keys: the range ends become undefined.
    void ClearRanges() { Tmin = Tmax = Wmin = Wmax = W2min = W2max = kMissingValue; }
    bool operator==(const s_datatw_options&) const = default;
};

} // namespace zefo
