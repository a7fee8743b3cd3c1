#pragma once
// The foil under a pulsed beam (or moving through the beam on a rotating target), step by step: foil
// temperature and areal density integrated with the classical fourth-order Runge-Kutta method over the
// time steps that FoilLifetimeCalculation planned, the beam switched on and off by its pulses, until the
// foil has lost most of its material or the time range ends.
#include "base/result.h"

#include <vector>

namespace zefo {

class FoilLifetimeCalculation;
class UserHooks;

struct PulsedFoilSample {
    int index = 0;                  // (i + 1) / c for the step i that ends at this time
    double time = 0.0;              // s
    double temperature = 0.0;       // K
    double powerPercent = 0.0;      // deposited power in % of the power lost at the start (0 with the beam off)
    double thickness_mgcm2 = 0.0;   // areal density
};

struct PulsedFoilRun {
    std::vector<PulsedFoilSample> samples;   // every c-th state, c = N / storedPoints (at least 1)
    double startTime = 0.0;         // t0 = 0.01 x riseTime, where the time axis starts
    double axisEnd = 0.0;           // where the time axis ends: plotRange + t0, or the start of the last step
    double lifetime = -1.0;         // s until half the areal density is gone; -1 when it is not reached
    int stepsTaken = 0;             // steps completed
    bool endedEarly = false;        // hot, exhausted or 95 % lost before the range ended
    bool escaped = false;           // ended by the user's break key
};

// The message of a run that cannot start.
inline constexpr const char* kPulsedRunNeedsPulseAndFoil =
    "The pulsed simulation needs a pulse length and a foil thickness above 0.";

// Runs the simulation on the calculation's last Recalculate (its plan, powers and settings). Progress goes
// to hooks at most every 50 ms (i x 100 / N), and the break key is polled at the same moments: a break
// ends the run like an early end. Refused with kPulsedRunNeedsPulseAndFoil when the foil has no areal
// density or the plan has no steps.
Result<PulsedFoilRun> RunPulsedSimulation(const FoilLifetimeCalculation& calculation, int storedPoints,
                                          UserHooks& hooks);

} // namespace zefo
