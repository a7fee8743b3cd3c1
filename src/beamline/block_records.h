#pragma once
#include "base/missing_value.h"
// Small records that every block and block plane carries for the transmission calculation's listings.

namespace zefo {

// Two half-widths below and above a centre: the momentum spread of a block (MeV/c), the position offsets
// that the momentum spread produces in a plane (mm). The transport's block steps store the intensity-
// weighted mean half-widths of the fragment here.
struct s_width_pair {
    double low = 0.0;
    double high = 0.0;
    void SetUpper(double width) { high = width; }
    void SetLower(double width) { low = width; }
    void Scale(double factor)
    {
        low *= factor;
        high *= factor;
    }
    bool operator==(const s_width_pair&) const = default;
};
using DoublePair = s_width_pair;

inline void ClearDoublePair(DoublePair& pair) { pair = DoublePair{}; }

// Lower bound, centre and upper bound of a distribution, as the distribution statistics give them.
struct CharacteristicsRecord {
    double lower = 0.0;
    double centre = 0.0;
    double upper = 0.0;
    bool operator==(const CharacteristicsRecord&) const = default;
};

// What the debug listing prints of the beam at a block.
struct BeamCharacteristics {
    double xMin_mm = 0.0;
    double xMax_mm = 0.0;
    double yMin_mm = 0.0;
    double yMax_mm = 0.0;
    double pMin_MeVc = 0.0;
    double pMax_MeVc = 0.0;
    double dXdP = 0.0;   // mm per MeV/c
    double dYdP = 0.0;   // mm per MeV/c
    bool operator==(const BeamCharacteristics&) const = default;
};

inline void ClearBeamCharacteristics(BeamCharacteristics& record) { record = BeamCharacteristics{}; }

} // namespace zefo

namespace zefo {

// Where the Monte Carlo found the reference ray at the block's exit; x -777 while it has not been set.
struct ReferenceRay {
    double x_mm = kMissingValue;
    double a_mrad = 0.0;
    double y_mm = 0.0;
    double b_mrad = 0.0;
    bool IsSet() const { return x_mm != kMissingValue; }
    bool operator==(const ReferenceRay&) const = default;
};

// The reference ray inside a block, one plane: x(s) = c0 + c1 s + c2 s^2 + c3 s^3 (s in mm from the
// entrance, x in mm) and its slope x'(s) = d0 + d1 s + d2 s^2. c0 -777 marks a block not fitted yet.
struct TrajectoryPlane {
    double c[4] = {kMissingValue, 0.0, 0.0, 0.0};
    double d[3] = {0.0, 0.0, 0.0};
    bool operator==(const TrajectoryPlane&) const = default;
};

// Counters of the Monte Carlo statistics at one block: ions that passed (P) and were lost (L) at each of
// ten stages. Stage 0 counts every entry (P) and every loss (L); P[1] is what is still alive.
// The flag is the pending mark of a gate record: set before an event, cleared when the gate has been
// decided (loss_counters.cpp).
struct LossCounters {
    static constexpr int kStages = 10;
    unsigned char flag = 0;
    int P[kStages] = {};
    int L[kStages] = {};
    bool operator==(const LossCounters&) const = default;

    void Arrive();            // an ion arrived: every stage count rises, the pending mark is cleared
    void Lose(int reason);    // the ion that arrived is lost for the reason (2..9); nothing when none is alive
    void MarkPending() { flag = 1; }
    bool IsPending() const { return flag != 0; }
    // Adds the counts of other (events counted apart, on another copy of the line); the flag stays.
    void Add(const LossCounters& other)
    {
        for (int k = 0; k < kStages; ++k) {
            P[k] += other.P[k];
            L[k] += other.L[k];
        }
    }
};

// What the Monte Carlo recorded of the current event at the block: the 32 quantity kinds of a plot axis
// (kind 0, the horizontal position, is -777 until the ray arrives) and the 33 ray-file values. The
// reference momentum (MeV/c) and electric rigidity (J/C) of the block for the isotope traced are set once
// before its events; 1e10 marks a reference not set. A Wien filter also gets the isotope's own dispersion in
// its selection plane, as mm/% per unit of charge over mass (q / m in 1/u): a velocity filter disperses each
// ion by its own rigidity, not by the setting fragment's.
struct McBlockValues {
    static constexpr int kKinds = 32;
    static constexpr int kRayFileValues = 33;
    double kinds[kKinds] = {kMissingValue};
    double rayFile[kRayFileValues] = {kMissingValue};
    double referenceMomentum_MeVc = 1e10;
    double referenceErho_JC = 1e10;
    double ionDispersionPerChargeOverMass = 0.0;   // mm/% times u
    bool arrived() const { return kinds[0] != kMissingValue; }
};

} // namespace zefo
