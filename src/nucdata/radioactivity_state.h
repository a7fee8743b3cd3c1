#pragma once
// Records of the decay models kept in the nuclear data: the decay widths that the barrier-penetration
// routines leave for their callers, and the forced decay branches of the radioactivity calculator.
#include <array>

namespace zefo {

// Forced branch values: a positive value switches that decay channel on in RadioactiveHalfLife even when
// the nucleus's decay mode does not open it.
struct RadioactivitySettings {
    double alpha = 0.0;
    double betaMinus = 0.0;
    double betaPlus = 0.0;
    bool operator==(const RadioactivitySettings&) const = default;
};

struct NuclearData;

// Orbital angular momenta L = 0..24 that a width can be computed for.
constexpr int kDecayWidthCount = 25;
// Decay widths Gamma_L (MeV) by L.
using DecayWidths = std::array<double, kDecayWidthCount>;

struct RadioactivityState {
    // Decay width Gamma_L (MeV) by L of the last barrier-penetration call. A call overwrites the entries
    // 0..Lmax and leaves the others as they were; callers read it right after the call.
    DecayWidths DecayWidthTable{};
    RadioactivitySettings settings;
};

// The record of data, made on first use.
RadioactivityState& Radioactivity(NuclearData& data);

// hbar ln 2 (MeV s): the half-life in seconds of a state of width Gamma (MeV) is this / Gamma.
constexpr double kHbarLn2_MeVs = 4.575e-22;

} // namespace zefo
