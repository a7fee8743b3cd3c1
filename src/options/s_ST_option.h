#pragma once
// The options of fragment production in materials and wedges ([SecTarget], document section [sec_target]).
// s_ST_option is the one record of the secondary-target options (s_secondary_target).
#include <algorithm>

namespace zefo {

// A rectangle of the chart of nuclides given by two opposite corners (Z0, N0) and (Z1, N1) in any order.
// The corners are kept as written, so a stored region reads back unchanged; every reader goes through the
// ordered limits.
struct s_nuclide_region {
    int Z0 = 0;
    int Z1 = 0;
    int N0 = 0;
    int N1 = 0;

    int MinZ() const { return std::min(Z0, Z1); }
    int MaxZ() const { return std::max(Z0, Z1); }
    int MinN() const { return std::min(N0, N1); }
    int MaxN() const { return std::max(N0, N1); }
    // The nucleus (Z, N) lies in the region, edges included.
    bool Contains(int Z, int N) const { return MinZ() <= Z && Z <= MaxZ() && MinN() <= N && N <= MaxN(); }
    bool operator==(const s_nuclide_region&) const = default;
};

struct s_ST_option {
    static constexpr int kParentRegion = 0;
    static constexpr int kDaughterRegion = 1;

    int NPforST = 16;                    // "NPforST": points of the distributions, 16 accurate or 8 fast
    int tertiary = 1;                    // "tertiary": fragments made in a material produce in the next ones
    int method = 0;                      // "method": 0 distribution, 1 Gaussian, 2 dispersion
    double threshold = 1e-5;             // "threshold": rate of a parent-daughter link, pps
    // The parent and the daughter region ("Pr_*", "Dr_*"). The start values are the program's old ones;
    // the daughter region follows the beam (1H .. projectile) as soon as there is one.
    s_nuclide_region regions[2] = {{1, 0, 100, 200}, {1, 0, 100, 200}};
    bool operator==(const s_ST_option&) const = default;
};

} // namespace zefo
