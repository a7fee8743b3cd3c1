#pragma once
// Records of the decay models kept in the nuclear data: the decay widths that the barrier-penetration
// routines leave for their callers, and the forced decay branches of the radioactivity calculator.
#include <array>
#include <cstddef>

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
using DecayWidthArray = std::array<double, kDecayWidthCount>;

// What one barrier-penetration call gives: the widths Gamma_L (MeV) for L = 0..Lmax, the routine's return
// code and whether it computed any. A refused call (no positive radius or energy, a failed Coulomb
// function) has valid = false and every width 0: it never shows another call's widths.
struct DecayWidths {
    DecayWidthArray gamma{};   // MeV; 0 above Lmax
    int Lmax = -1;
    int code = 0;
    bool valid = false;
    // Gamma_L (MeV); 0 for an L that was not computed.
    double operator[](int L) const
    {
        return valid && L >= 0 && L <= Lmax ? gamma[static_cast<std::size_t>(L)] : 0.0;
    }
    bool operator==(const DecayWidths&) const = default;
};

struct RadioactivityState {
    // Decay width Gamma_L (MeV) by L of the last barrier-penetration call. A call overwrites the entries
    // 0..Lmax and leaves the others as they were; callers read it right after the call.
    DecayWidthArray DecayWidthTable{};
    RadioactivitySettings settings;
};

// The record of data, made on first use.
RadioactivityState& Radioactivity(NuclearData& data);

// hbar ln 2 (MeV s): the half-life in seconds of a state of width Gamma (MeV) is this / Gamma.
constexpr double kHbarLn2_MeVs = 4.575e-22;

} // namespace zefo
