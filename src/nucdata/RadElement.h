#pragma once
// One member of a decay chain of the radiation-residue calculator: a nuclide of the chart (Z 1..100,
// N 0..199) with its decay status, decay constant, up to two decay modes and the links to its parents and
// daughters in the chain, and the nuclide code Z * 200 + N that identifies it.
#include <cstdint>
#include <functional>

namespace zefo {

struct NuclearData;
struct Options;

// The chart the chains cover.
constexpr int kChainMaxZ = 100;
constexpr int kChainMaxN = 199;
// Nuclide codes run from 0 to Z * 200 + N < 20200.
constexpr int kNuclideCodeCount = (kChainMaxZ + 1) * 200;

constexpr std::int16_t NuclideCode(int Z, int N) { return static_cast<std::int16_t>(Z * 200 + N); }
constexpr int ZOfCode(int code) { return code / 200; }
constexpr int NOfCode(int code) { return code % 200; }

// Slot of a link that leads nowhere yet, or to a nuclide inside the chart without a slot in the chain.
constexpr std::int16_t kNoSlot = -777;
// Daughter markers: spontaneous fission, and a daughter outside the chart (Z <= 0, Z > 100 or N < 0).
constexpr std::int16_t kFissionMarker = -1001;
constexpr std::int16_t kNoDaughterMarker = -1002;

// ln 2 as the decay chains use it.
constexpr double kChainLn2 = 0.693147180559945;

// Decay modes of an element.
enum ChainDecayMode : int {
    kModeUnbound = 0,
    kModeStable = 1,
    kModeBetaPlus = 2,          // beta+ or electron capture: (Z-1, N+1)
    kModeBetaPlusProton = 3,    // beta+ with a delayed proton: (Z-2, N+1)
    kModeBetaMinus = 4,         // (Z+1, N-1)
    kModeBetaMinusNeutron = 5,  // beta- with a delayed neutron: (Z+1, N-2)
    kModeAlpha = 6,             // (Z-2, N-2)
    kModeProton = 7,            // (Z-1, N)
    kModeFission = 8,           // the fission marker
    kModeUndetermined = 9,      // no daughter
};

struct ParentLink {
    std::int16_t slot = kNoSlot;
    double branching = 0.0;   // fraction of the parent's decays that feed this nuclide
};
struct DaughterLink {
    std::int16_t slot = kNoSlot;   // a slot, kNoSlot or one of the markers
    double branching = 0.0;
};

// What the chains read of the nuclear data, as calls so that a chain can be built from any source.
struct DecayChainSources {
    // The isotope status grid's code (0..18) of (Z, N).
    std::function<int(int Z, int N)> status;
    // The half-life (s) of (Z, N) for a status code; may replace the status (code 16 is resolved).
    std::function<double(int Z, int N, int& status)> halfLife;
    // The fraction of the first decay mode of (A, Z); -777 when the table has none. Empty: no table.
    std::function<double(int A, int Z)> branching;
};

// The sources of the given data: the status grid, RadioactiveHalfLife and the branching-ratio table.
// options and data must outlive the sources.
DecayChainSources DecayChainSourcesOf(const Options& options, NuclearData& data);

// The decay modes of a status code (15 reads as 0); second is -1 when there is none.
struct StatusModes {
    int first = kModeUnbound;
    int second = -1;
};
StatusModes ModesOfStatus(int status);

// The code of the daughter of (Z, N) by a mode: a nuclide code, kFissionMarker, kNoDaughterMarker (modes
// without a daughter, Z <= 0, Z > 100 or N < 0) or kNoSlot (N > 199, which no chain holds).
int DaughterCode(int Z, int N, int mode);

struct RadElement {
    // Builds the element of (Z, N), clamped to Z 1..100 and N 0..199: status, decay constant, modes and
    // branching ratios from the sources. Links are filled by the chain.
    RadElement(int Z, int N, const DecayChainSources& sources);
    RadElement() = default;

    std::int16_t code = 0;
    std::int32_t status = 0;
    std::int32_t mode1 = kModeUnbound;
    std::int32_t mode2 = -1;   // < 0: none
    double rate = 0.0;         // implantation rate, atoms/s
    double lambda = 0.0;       // 1/s; 0 stable, 1e20 unbound or shorter than 1e-15 s
    std::int32_t parentCount = 0;
    ParentLink parents[3];
    DaughterLink daughters[2];   // entry 0 belongs to mode1, entry 1 to mode2
};

} // namespace zefo
