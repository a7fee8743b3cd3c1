/*
 * Turns pairs of chain coordinates into nuclei and back, and finds where a chain meets nuclei of
 * positive status. For that search ChainRangeOfKnownNuclides wraps the chosen status source in a
 * callable, and chainRange sends each running value through NuclideInChain, unpacks the code and
 * asks the callable. ChainCoordinate is the inverse mapping. The counting and listing of value
 * ranges stand apart and work on plain integers. No state is kept here between calls.
 */
#include "nucdata/nuclide_chains.h"

#include "nucdata/Celement.h"
#include "nucdata/half_lives.h"
#include "nucdata/nuclide_status_grids.h"
#include "base/number_text.h"
#include "nucdata/fission_fragment_properties.h"

#include <algorithm>
#include <utility>

namespace zefo {

namespace {

// Both limits are inclusive. N must stay below 1000, or the code Z * 1000 + N could no longer be
// split back into Z and N.
constexpr int kMaxChainZ = 200;
constexpr int kMaxChainN = 500;

struct SearchRange {
    int from;    // first value searched
    int until;   // one past the last
};

// The values of a running coordinate for which a chain is searched.
constexpr SearchRange kSearchRanges[] = {{1, 200}, {1, 700}, {1, 500}, {-199, 499}, {-399, 498}};

// The stretch of known nuclides of a chain (ChainRangeOfKnownNuclides), status(Z, N) giving the status of
// each nucleus from the caller's tables.
template <class Status>
void chainRange(NuclideChain& chain, int fixedValue, bool include15, Status status)
{
    // Normalising works on copies, so the chain keeps its shorthand kind and only first and end
    // are written.
    int fixedKind = chain.fixedKind;
    int runningKind = chain.runningKind;
    NormalizeChainKinds(fixedKind, runningKind);
    // Start values for an empty result: hi stays -300 when nothing matches, which the code after
    // the loop relies on.
    int lo = 300;
    int hi = -300;
    // The running kind indexes kSearchRanges, whose entries follow the order of ChainKind; this
    // test keeps the index inside the table.
    if (runningKind >= kChainZ && runningKind <= kChainNminus2Z) {
        const SearchRange range = kSearchRanges[runningKind];
        for (int i = range.from; i < range.until; ++i) {
            const int code = NuclideInChain(fixedKind, runningKind, fixedValue, i);
            if (code == kMissingValue)
                continue;
            const int s = status(code / 1000, code % 1000);
            if (s > 0 && (s != kStatusUnbound || include15)) {
                lo = std::min(lo, i);
                // Values ascend, so the latest match is the highest. Gaps are not recorded: nuclei
                // between first and end may lack a positive status.
                hi = i;
            }
        }
    }
    const int end = hi + 1;
    // True only when nothing matched, since one match at i already gives lo <= i < end.
    if (end < lo)
        lo = end + 1;
    chain.first = lo;
    chain.end = end;
}

bool Selected(int value, int parity)
{
    // Negative odd values leave remainder -1 in C++, so oddness is tested against 0, not 1.
    switch (parity) {
    case 0:
        return true;
    case 1:
        return value % 2 != 0;
    case 2:
        return value % 2 == 0;
    default:
        return false;
    }
}

} // namespace

void NormalizeChainKinds(int& fixedKind, int& runningKind)
{
    switch (fixedKind) {
    case 5:
    case 6:
        fixedKind = kChainZ;
        runningKind = kChainN;
        break;
    case 7:
        fixedKind = kChainA;
        runningKind = kChainZ;
        break;
    case 8:
        fixedKind = kChainN;
        runningKind = kChainZ;
        break;
    default:
        break;
    }
}

int NuclideInChain(int kindA, int kindB, int valueA, int valueB)
{
    if (kindA == kindB)
        return kMissingValue;
    NormalizeChainKinds(kindA, kindB);
    // Ordering the kinds, with their values, leaves one case per unordered pair: (N, A) is solved
    // as (A, N).
    if (kindB < kindA) {
        std::swap(kindA, kindB);
        std::swap(valueA, valueB);
    }
    const int u = valueA;
    const int v = valueB;
    int Z = 0;
    int N = 0;
    // The two kinds form a two-digit key, smaller kind first, so case 1 stands for the pair 0, 1.
    switch (kindA * 10 + kindB) {
    case 1:   // Z, A
        Z = u;
        N = v - u;
        break;
    case 2:   // Z, N
        Z = u;
        N = v;
        break;
    case 3:   // Z, N - Z
        Z = u;
        N = u + v;
        break;
    case 4:   // Z, N - 2Z
        Z = u;
        N = 2 * u + v;
        break;
    case 12:   // A, N
        N = v;
        Z = u - v;
        break;
    case 13:   // A, N - Z: 2N = A + (N - Z)
        if ((u + v) % 2 != 0)
            return kMissingValue;
        N = (u + v) / 2;
        Z = u - N;
        break;
    // For A = 238 and N - 2Z = -38, 276 / 3 gives Z = 92 and N = 146. A remainder means no whole
    // nucleus has this pair.
    case 14:   // A, N - 2Z: 3Z = A - (N - 2Z)
        if ((u - v) % 3 != 0)
            return kMissingValue;
        Z = (u - v) / 3;
        N = u - Z;
        break;
    case 23:   // N, N - Z
        N = u;
        Z = u - v;
        break;
    case 24:   // N, N - 2Z
        if ((u - v) % 2 != 0)
            return kMissingValue;
        N = u;
        Z = (u - v) / 2;
        break;
    // Subtracting the two coordinates leaves Z: 54 and -38 give Z = 92, then N = 108 + 38 = 146.
    case 34:   // N - Z, N - 2Z
        Z = u - v;
        N = 2 * u - v;
        break;
    default:
        return kMissingValue;
    }
    if (Z < 1 || Z > kMaxChainZ || N < 0 || N > kMaxChainN)
        return kMissingValue;
    return Z * 1000 + N;
}

int ChainCoordinate(int Z, int N, int kind)
{
    switch (kind) {
    case kChainZ:
    case 5:
    case 6:
        return Z;
    case kChainA:
    case 7:
        return Z + N;
    case kChainN:
    case 8:
        return N;
    case kChainNminusZ:
        return N - Z;
    case kChainNminus2Z:
        return N - 2 * Z;
    default:
        return kMissingValue;
    }
}

void ChainCoordinates(int Z, int N, int kind1, int kind2, bool both, int& out1, int& out2)
{
    if (both) {
        out1 = ChainCoordinate(Z, N, kind1);
        out2 = ChainCoordinate(Z, N, kind2);
    } else {
        out1 = ChainCoordinate(Z, N, kind2);
    }
}

void ChainRangeOfKnownNuclides(const Options& options, NuclearData& data, NuclideChain& chain, int fixedValue,
                               int source, bool include15)
{
    // A source outside the three known ones yields status 0 for each nucleus, hence the empty
    // stretch.
    chainRange(chain, fixedValue, include15, [&](int Z, int N) {
        switch (source) {
        case kChainStatusGrid: return IsotopeStatusAt(data, Z, N);
        case kChainFissionAvailable: return IsFissionFragmentAvailable(data, Celement(Z, N, Z, 0));
        case kChainDecayData: return DecayDataClass(options, data, Celement(Z, N, Z, 0));
        default: return 0;
        }
    });
}

int CountNuclideRangeMembers(const NuclideRange& range)
{
    if (range.last < range.first || range.parity < 0 || range.parity > 2)
        return 0;
    // Even values up to x: floor(x / 2) + const; counted without walking the range.
    const auto evensUpTo = [](long long x) { return x >= 0 ? x / 2 : -((-x + 1) / 2); };
    // Computed in long long so that neither the length of the range nor first - 1 overflows at the
    // int limits. For -3..3, all is 7 and even is 1 - (-2) = 3, leaving 4 odd values.
    const long long all = static_cast<long long>(range.last) - range.first + 1;
    const long long even = evensUpTo(range.last) - evensUpTo(static_cast<long long>(range.first) - 1);
    return static_cast<int>(range.parity == 0 ? all : range.parity == 2 ? even : all - even);
}

int ListNuclideRangeMembers(const NuclideRange& range, std::vector<int>& out, int repeat)
{
    out.clear();
    // The wide counter lets the loop end even when last is the largest int. A negative repeat is
    // raised to 0 before the unsigned cast, giving an empty list instead of a huge count.
    for (long long v = range.first; v <= range.last; ++v)
        if (Selected(static_cast<int>(v), range.parity))
            out.insert(out.end(), static_cast<std::size_t>(std::max(repeat, 0)), static_cast<int>(v));
    // Repeats are included, so this equals CountNuclideRangeMembers only when repeat is 1 or
    // nothing is selected.
    return static_cast<int>(out.size());
}

} // namespace zefo
