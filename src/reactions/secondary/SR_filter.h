#pragma once
// Which nuclei take part in a thick-target secondary-reaction calculation: those near the beam, near the
// fragment of interest, or near the straight line that joins the two on the chart of nuclides (Z against
// N). One filter serves fragmentation paths and one fission paths; each has three usage modes, one per
// kind of step, chosen by index.
//
// Usage modes: 0 every nucleus, 1 the window test, 2 the band test, 3 either test; any other value accepts
// every nucleus. The window tests include their edges, the band test does not.

namespace zefo {

struct ProgramOptionValues;

struct SR_filter {
    int use[3] = {0, 0, 0};   // usage mode of step index 0, 1, 2
    int band = 4;             // half-width of the band around the beam-fragment line (in Z or in N)
    int nTop = 5;             // N window around the beam
    int zTop = 5;             // Z window around the beam
    int nBot = 5;             // N window around the fragment
    int zBot = 5;             // Z window around the fragment

    void Assign(const SR_filter& other) { *this = other; }
    // 1 when all eight values are equal, else -(k + 1) for the first field k that differs, in the order
    // use0, use1, use2, band, nTop, zTop, nBot, zBot (-1 ... -8).
    int Compare(const SR_filter& other) const;
    bool operator==(const SR_filter& other) const { return Compare(other) == 1; }

    // Whether nucleus (Z, N) counts on a path from the beam to the fragment in step index (clamped to
    // 0..2).
    bool Accept(int Z, int N, int Zbeam, int Nbeam, int Zfrag, int Nfrag, int index) const;
    bool InWindow(int Z, int N, int Zbeam, int Nbeam, int Zfrag, int Nfrag) const;
    bool InBand(int Z, int N, int Zbeam, int Nbeam, int Zfrag, int Nfrag) const;
};

// The two filters of the option values: the [SecReactions] keys beginning "frag_" and "fiss_".
SR_filter FragmentationFilterFromOptions(const ProgramOptionValues& values);
SR_filter FissionFilterFromOptions(const ProgramOptionValues& values);
// The filter a production mechanism uses: fragmentation for mechanism 0, fission for any other.
SR_filter SecondaryReactionFilter(const ProgramOptionValues& values, int mechanism);
// The option values with a filter written into the "frag_" or "fiss_" keys (fission set: the fission
// filter); the caller stores them.
ProgramOptionValues WithFilterInOptions(ProgramOptionValues values, const SR_filter& filter, bool fission);

} // namespace zefo
