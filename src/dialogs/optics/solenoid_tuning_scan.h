#pragma once
// The tuning plot of a solenoid: the quantity that the block's automatic tuning minimises after its
// reference block (tuning parameter 0-27, in three groups) and its companions, as functions of the
// solenoid's maximum field B0 over 257 fields around the present one.
//
// Groups: 0 the beam sigmas after the reference block (parameters 0-5), 1 the ray (6-11), each in three
// plots (X, Y, R; the chosen row; T, P, A); 2 the first-order matrix elements from the solenoid's entrance
// to the reference block's exit (12-27) in four plots of four elements.
//
// No Qt and no session: the block, the fragment and its energy come in, the break key and the progress
// through ScanHooks. The solenoid's field, current and input mode come back bit for bit on every way out.
//
// Units: fields T; sigmas and rays mm and mrad.
#include "numerics/distribution.h"
#include "resultplots/brho_scan.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BLOCK_Sol;
class Creglage;

inline constexpr int kSolenoidTuningPoints = 256;   // bins: 257 fields

// One group: plot count, item count, first parameter, curve count of each plot.
struct SolenoidTuningGroup {
    int plots;
    int items;
    int first;
    std::array<int, 4> curves;
};
extern const std::array<SolenoidTuningGroup, 3> kSolenoidTuningGroups;
extern const std::array<const char*, 3> kSolenoidTuningGroupNames;

// The combo box text of tuning parameter index (0-27), e.g. "10. beam ray: P (Y')", "28. matrix: P/P".
std::string SolenoidTuningItemText(int index);
// The plot (0-3) of matrix element (row, column), rows and columns X, T, Y, P.
int SolenoidMatrixPlot(int row, int column);

// The scanned fields: from 0.2 B0 above 0.5 T (else 0.1 T) up to 4 B0 below 1.25 T (else 5 T).
struct SolenoidTuningRange {
    double min_T = 0.0;
    double max_T = 0.0;
};
SolenoidTuningRange SolenoidTuningRangeFor(double B0_T);

struct SolenoidTuningPlot {
    std::vector<distribution> curves;
    std::vector<std::string> names;
    double yMin = 0.0, yMax = 0.0;
    std::array<double, 4> place{};   // left, top, right, bottom in thousandths
    std::string yTitle;
    std::string title;
};

struct SolenoidTuningScanResult {
    bool stopped = false;   // ESC ended the scan: no plots
    int group = 0;
    int k = 0;              // the parameter's index within its group
    SolenoidTuningRange range;
    double B0_T = 0.0;      // the field the scan started from (and left)
    std::vector<SolenoidTuningPlot> plots;
};

// The scan for the fragment at energy_MeVu in front of the solenoid, after the reference block (the
// solenoid's own end when null or before it). The fragment is copied.
SolenoidTuningScanResult SolenoidTuningScan(BLOCK_Sol& block, const Creglage& fragment, double energy_MeVu,
                                            BLOCK* reference, const ScanHooks& hooks);

// The y range of a plot from its curves' extremes: a margin of 5 % of the span, at least 0.1, on both
// sides, the lower end raised to 0 when the curves stay positive and the margin would cross it.
void SolenoidTuningYRange(double minimum, double maximum, double& yMin, double& yMax);

// The three header lines of the window.
std::array<std::string, 3> SolenoidTuningLabels(BLOCK_Sol& block, const Creglage& fragment, double energy_MeVu,
                                                const char* referenceName);

} // namespace zefo
