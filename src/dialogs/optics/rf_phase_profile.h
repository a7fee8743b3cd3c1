#pragma once
// The phase-shift profile of an RF separator: where the separator puts ions over a full turn of its phase
// shift (0 to 360 degrees in steps of 10). On the left the setting fragment at its three energies and, at
// the mean energy, with entrance angles of +-1 mrad; on the right the setting fragment and two neighbouring
// isotopes, each at its own mean energy and time of flight. The block's phase shift is given back exactly.
//
// Units: phases degrees, positions mm, energies MeV/u, times ns.
#include "dialogs/optics/rf_separator_table.h"

#include <array>
#include <functional>
#include <string>

namespace zefo {

class BLOCK_Kicker;
class Creglage;

struct RfProfileNucleus {
    int Z = 0, N = 0;
};

// The three nuclei of the right plot around (Z, N): (Z, N - 1), or (Z + 1, N + 2) when N is 0; the
// fragment itself; (Z, N + 1).
std::array<RfProfileNucleus, 3> RfProfileNuclei(int Z, int N);

struct RfProfileCurve {
    std::string name;
    bool present = false;   // a missing nucleus has no curve
    std::array<double, 37> position_mm{};
};

struct RfPhaseProfile {
    static constexpr int kPoints = 37;
    static constexpr double kStep_deg = 10.0;
    std::array<RfProfileCurve, 5> left;    // "<E>-dE", "<E>", "<E>+dE", "<E> & angle =  1 mrad", "... -1 mrad"
    std::array<RfProfileCurve, 3> right;   // the three nuclei of RfProfileNuclei
    double leftMin = 1e50, leftMax = -1e50;
    double rightMin = 1e50, rightMax = -1e50;
    // The separation plane's slit band (centre, half width); a thin band on the axis without slits.
    double slitCentre_mm = 0.0, slitHalfWidth_mm = 0.001;
    bool slitUsed = false;
    double phaseShift_deg = 0.0;   // the block's phase shift, marked on both plots

    static double Phase(int i) { return i * kStep_deg; }
};

// What the profile asks of the program: a nucleus's status on the chart (below 1 or 15: no such nucleus),
// its name, and where and when it reaches the separator (the line calculation for that nucleus, fully
// stripped, as a copy of the setting fragment).
struct RfProfileServices {
    std::function<int(int Z, int N)> status;
    std::function<std::string(const Creglage&)> name;
    std::function<RfBeamAtBlock(Creglage&)> beamAtBlock;
    std::function<void(int percent)> progress;   // may be empty
};

// The profile of the fragment through block from the table's energies and times.
RfPhaseProfile ComputeRfPhaseProfile(BLOCK_Kicker& block, const Creglage& fragment, const RfSeparatorTable& table,
                                     const RfProfileServices& services);

} // namespace zefo

namespace zefo {

// The profile window's third label: "RFseparator: U=%.1fkV  Gap=%.1fmm   RF=%.1fMHz   L,Lb=%.2f,%.2fm".
std::string RfProfileSeparatorLine(BLOCK_Kicker& block);

} // namespace zefo
