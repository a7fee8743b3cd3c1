/*
 * Works out how a single nuclide decays, in the form a chain needs before it links nuclides
 * together. The constructor reads the status, then the half-life, and only then the modes and
 * branching fractions, because the half-life call may change the status. DaughterCode tells the
 * chain where a mode leads, as a nuclide code or a negative marker.
 */
#include "nucdata/RadElement.h"

#include "nucdata/NuclearData.h"
#include "nucdata/half_lives.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_me_table.h"

#include <algorithm>

namespace zefo {

namespace {

// Decay constants that stand for "decays at once" and the half-life limits around them (s).
constexpr double kInstantLambda = 1e20;
constexpr double kShortestHalfLife_s = 1e-15;
constexpr double kLongestHalfLife_s = 1e19;
constexpr double kMissingBranching = -777.0;

} // namespace

DecayChainSources DecayChainSourcesOf(const Options& options, NuclearData& data)
{
    DecayChainSources s;
    s.status = [&data](int Z, int N) { return IsotopeStatusAt(data, Z, N); };
    s.halfLife = [&options, &data](int Z, int N, int& status) {
        return RadioactiveHalfLife(options, data, Z, N, status);
    };
    s.branching = [&data](int A, int Z) {
        if (!data.branchingRatios)
            return kMissingBranching;
        double error = 0.0;
        return data.branchingRatios->Lookup(A, Z, error);
    };
    return s;
}

StatusModes ModesOfStatus(int status)
{
    // Status code -> (first, second) decay mode; status 15 (unbound) reads as 0.
    static constexpr StatusModes kModes[19] = {
        {0, -1}, {1, -1}, {2, -1}, {4, -1}, {2, 4}, {6, -1}, {6, 2}, {6, 4}, {7, -1}, {7, 2},
        {7, 6},  {8, -1}, {8, 2},  {8, 4},  {8, 6}, {0, -1}, {9, -1}, {4, 5}, {2, 3}};
    if (status < 0 || status > 18)
        return {};
    return kModes[status];
}

int DaughterCode(int Z, int N, int mode)
{
    int dZ = 0, dN = 0;
    switch (mode) {
    case kModeBetaPlus: dZ = -1; dN = 1; break;
    case kModeBetaPlusProton: dZ = -2; dN = 1; break;
    case kModeBetaMinus: dZ = 1; dN = -1; break;
    case kModeBetaMinusNeutron: dZ = 1; dN = -2; break;
    case kModeAlpha: dZ = -2; dN = -2; break;
    case kModeProton: dZ = -1; break;
    case kModeFission: return kFissionMarker;
    default: return kNoDaughterMarker;
    }
    const int z = Z + dZ, n = N + dN;
    if (z <= 0 || z > kChainMaxZ || n < 0)
        return kNoDaughterMarker;
    // Codes are packed as Z * 200 + N, so beta+ of (50, 199) would give (49, 200) with code 10000,
    // which reads back as (50, 0).
    if (n > kChainMaxN)   // a nucleus the chain has no slot for
        return kNoSlot;
    return NuclideCode(z, n);
}

RadElement::RadElement(int Z, int N, const DecayChainSources& sources)
{
    Z = std::clamp(Z, 1, kChainMaxZ);
    N = std::clamp(N, 0, kChainMaxN);
    code = NuclideCode(Z, N);
    int s = sources.status ? sources.status(Z, N) : 0;
    if (s == kStatusUnbound)
        s = kStatusDoesntexist;
    if (s == kStatusDoesntexist) {
        lambda = kInstantLambda;
    } else if (s == kStatusStable) {
        lambda = 0.0;
    } else {
        // The status goes in by reference and may come back changed, so the unbound code is folded
        // once more before the modes are read.
        const double T = sources.halfLife ? sources.halfLife(Z, N, s) : kMissingBranching;
        if (s == kStatusUnbound)
            s = kStatusDoesntexist;
        // Zero, negative values and the -777 of an absent half-life source end here too, so T = 0
        // never reaches the division below. T = 10 s gives about 0.0693 per second.
        if (T <= kShortestHalfLife_s)
            lambda = kInstantLambda;
        else if (T >= kLongestHalfLife_s)
            lambda = 0.0;
        else
            lambda = kChainLn2 / T;
    }
    status = s;
    const StatusModes modes = ModesOfStatus(s);
    mode1 = modes.first;
    mode2 = modes.second;
    if (mode2 < 0) {
        daughters[0].branching = 1.0;
        daughters[1].branching = 0.0;
        return;
    }
    double b = sources.branching ? sources.branching(Z + N, Z) : kMissingBranching;
    // The -777 mark is tested before the clamp, which would turn it into 0 and send every decay to
    // the second mode. A ratio of 0.98 leaves 0.02 for that mode.
    b = b == kMissingBranching ? 0.5 : std::clamp(b, 0.0, 1.0);
    daughters[0].branching = b;
    daughters[1].branching = 1.0 - b;
}

} // namespace zefo
