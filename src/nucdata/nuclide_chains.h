#pragma once
// Chains of nuclides for the plots of cross sections, rates and yields: all isotopes of an element,
// isotones, isobars, or nuclides of equal neutron excess. A chain fixes one coordinate of the nucleus and
// runs over another; these routines turn coordinate pairs into nuclei and back, find the stretch of a
// chain where the nuclide tables know nuclei, and walk value ranges with an odd/even selection.
//
// Coordinate kinds: 0 Z, 1 A = Z + N, 2 N, 3 N - Z, 4 N - 2Z. Kinds 5 to 8 are shorthands of the plot
// types that NormalizeChainKinds turns into a pair: 5 and 6 -> (Z, N), 7 -> (A, Z), 8 -> (N, Z).
// A nucleus is named by its code Z * 1000 + N; -777 names none.
#include <vector>

namespace zefo {

struct NuclearData;
struct Options;

enum ChainKind : int {
    kChainZ = 0,
    kChainA = 1,
    kChainN = 2,
    kChainNminusZ = 3,
    kChainNminus2Z = 4,
};

// A chain: the kind of the fixed coordinate and of the running one, and the stretch of running values
// [first, end) that ChainRangeOfKnownNuclides found.
struct NuclideChain {
    int fixedKind = kChainZ;
    int runningKind = kChainN;
    int first = 0;
    int end = 0;
    bool operator==(const NuclideChain&) const = default;
};

// Values first..last (both included) selected by parity: 0 all, 1 odd, 2 even; other modes select none.
struct NuclideRange {
    int first = 0;
    int last = 0;
    int parity = 0;
    bool operator==(const NuclideRange&) const = default;
};

// Replaces a shorthand kind 5..8 in fixedKind by its pair (runningKind is then overwritten); other kinds
// are left as they are.
void NormalizeChainKinds(int& fixedKind, int& runningKind);

// The code of the nucleus whose coordinate kindA is valueA and whose coordinate kindB is valueB; -777 when
// the kinds are equal or not a pair of 0..4 (after normalising), when the pair has no integer solution, or
// when Z lies outside 1..200 or N outside 0..500.
int NuclideInChain(int kindA, int kindB, int valueA, int valueB);

// Coordinate kind of (Z, N); a shorthand kind gives its fixed coordinate (5, 6: Z; 7: A; 8: N); any other
// kind gives -777.
int ChainCoordinate(int Z, int N, int kind);

// With both set, out1 = coordinate kind1 and out2 = coordinate kind2 of (Z, N); otherwise out1 =
// coordinate kind2 and out2 is left alone.
void ChainCoordinates(int Z, int N, int kind1, int kind2, bool both, int& out1, int& out2);

// Where a status comes from when a chain is searched for known nuclei.
enum ChainStatusSource : int {
    kChainStatusGrid = 0,          // the isotope status grid
    kChainFissionAvailable = 1,    // known, or produced by the active fission model
    kChainDecayData = 2,           // a half-life known from the tables or the decay models
};

// Walks the running coordinate of the chain over its search range (Z 1..199, A 1..699, N 1..499,
// N - Z -199..498, N - 2Z -399..497) at fixed coordinate value fixedValue and stores in chain.first the
// lowest and in chain.end the highest running value plus 1 whose nucleus has a positive status (status 15,
// unbound, only with include15). When none has, first = end + 1 (an empty stretch: -298 and -299). The
// statuses are those of data (the decay models' with the settings of options).
void ChainRangeOfKnownNuclides(const Options& options, NuclearData& data, NuclideChain& chain, int fixedValue,
                               int source, bool include15);

// Number of values of the range that its parity selects.
int CountNuclideRangeMembers(const NuclideRange& range);
// out becomes the selected values in ascending order, each repeated repeat times; returns their number.
int ListNuclideRangeMembers(const NuclideRange& range, std::vector<int>& out, int repeat);

} // namespace zefo
