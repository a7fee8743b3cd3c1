#pragma once
// The two-solenoid utility's parameter scan: one parameter of the system (a field, current or length of
// a used solenoid, or the projectile's energy) runs over 129 values; at each the system is calculated
// silently and the chosen quantity is read at the chosen place. The scan puts the parameter back
// afterwards; the calculation's curves then hold the last scan point, so the scan marks them stale.
#include "utilities/twinsol_plots.h"

#include <functional>
#include <string>

namespace zefo {

class G_twinsol;
class TwinsolCalculation;

inline constexpr int kTwinsolScanBins = 128;        // 129 points
inline constexpr int kTwinsolQuantityCount = 36;

// The parameters of a solenoid, in the order of the "from" list.
enum class TwinsolScanParameter {
    BfieldMax = 0,
    Current = 1,
    CoilLength = 2,
    EffRadius = 3,
    FirstHalf = 4,
    SecondHalf = 5,
    Energy = 6,    // the projectile's energy (the entry after the solenoids')
};

// Entry e of the "from" list resolved: the solenoid index (0..2; -1 for the energy), the parameter, the
// range [low, high] and the present value.
struct TwinsolScanRange {
    int solenoid = -1;
    TwinsolScanParameter parameter = TwinsolScanParameter::Energy;
    double low = 0.0, high = 0.0;
    double present = 0.0;
};
TwinsolScanRange MakeTwinsolScanRange(const G_twinsol& system, int parameterEntry);

// The quantity groups of the "Function of" list.
enum class TwinsolQuantityGroup { BeamSigma, BeamRay, RayTrace, Matrix, Fields };
TwinsolQuantityGroup TwinsolQuantityGroupOf(int quantity);

struct TwinsolScanRequest {
    int parameter = 0;      // entry of the "from" list (clamped to it)
    int quantity = 0;       // entry of the "Function of" list, 0..35 (clamped)
    int utilityPlace = 0;   // entry of the place list (clamped)
};

struct TwinsolScanResult {
    TwinsolPlotWindow window;       // title "TwinSol Utility"; maximised except for the fields group
    TwinsolScanRange range;
    double place_m = 0.0;           // the utility place's position
    bool coilWarning = false;       // label 2 "Attention!!! ..." was set
};

// Runs the scan: progress (0..100, after every point; may be empty). Afterwards the scanned setting is
// back (a solenoid restored whole, with its state), the system's offsets are updated, and the
// calculation's results are marked stale.
TwinsolScanResult RunTwinsolScan(G_twinsol& system, TwinsolCalculation& calculation,
                                 const TwinsolScanRequest& request, const std::function<void(int)>& progress);

} // namespace zefo
