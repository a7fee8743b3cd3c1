#pragma once
// The wedge-angle scan of the shaped-degrader dialogs: the setting fragment is carried through the whole
// line for a series of wedge angles across the allowed range, and four figures of the beam are recorded at
// the last block (the block the angle is chosen for): the position width StDev(X or Y), the energy width
// StDev(E), the reduced dispersion and the position-to-momentum ratio |X/P|. The angles of the smallest
// position width (achromatic) and energy width (monochromatic) are the two proposed wedge angles.
//
// The transport is asked of WedgeScanTransport (the program's line, or a fake in tests); the break key and
// the progress go through platform/user_hooks.h. The scan gives the wedge back its angle and shape kind on
// every way out. Angles mrad, widths mm and MeV/u, reduced dispersion mm per percent.
#include "numerics/distribution.h"

#include <array>
#include <memory>
#include <string>

namespace zefo {

class BLOCK;
class BLOCK_Wedge;
class Ccalc;
class Creglage;
struct CalculationContext;

// The wedge angle (abscissa) of the minimum of a scan curve from two straight lines through the bins on
// each side of its smallest bin (the middle of a flat bottom); kMissingValue when the minimum lies in the
// first or last bin or the sides do not fall towards it.
double AngleOfMinimum(distribution& curve);

// What one transport of the setting fragment left at the last block.
struct WedgeScanPoint {
    bool transmitted = false;        // the total transmission is positive
    double sigmaX_mm = 0.0;          // position width in the wedge's plane, in front of the block's slits
    double sigmaE_MeVu = 0.0;        // energy width
    double reducedDispersion = 0.0;  // mm per percent of the central momentum
    double xOverP = 0.0;             // |position-to-momentum slope|, mm/(MeV/c)
};

class WedgeScanTransport {
public:
    virtual ~WedgeScanTransport() = default;
    // Before the first angle: the setting fragment is taken as the working fragment and the last block and
    // plane are where the figures are read. false: nothing can be carried (no setting fragment).
    virtual bool Begin(BLOCK& lastBlock, int plane) = 0;
    // Carries the working fragment through the line with the wedge as it stands. The position width is
    // taken in front of the last block's slits: slits that cut the beam would flatten the curve.
    virtual WedgeScanPoint Measure() = 0;
    // After the last angle (also after ESC).
    virtual void End() {}
};

// The transport of the program: the line of the context, its transport, the setting fragment of its set-up.
std::unique_ptr<WedgeScanTransport> ProgramWedgeScanTransport(const CalculationContext& context);
// The working fragment the degrader calculations carry: a copy of the set-up's setting fragment; null
// without one.
std::unique_ptr<Ccalc> WorkingSettingFragment(const CalculationContext& context);

// The four curves in the order of the plots' data: StDev(X), StDev(E), reduced dispersion, |X/P|.
enum WedgeScanCurve : int { kScanSigmaX = 0, kScanSigmaE, kScanDispersion, kScanXOverP, kScanCurves };

class WedgeAngleScan {
public:
    // The scan states: 0 the scan runs at every change; 1 it waits for "Run"; 2 "Run" was pressed; 4 it is
    // running (or was broken by ESC); 3 it finished.
    enum State : int { kRunsOnChange = 0, kWaitsForRun = 1, kRunPressed = 2, kFinished = 3, kRunning = 4 };
    enum class Outcome {
        kWaiting,          // state 1: nothing was done
        kFinished,         // every angle was carried and some transmitted; see the angles
        kNothingArrived,   // no angle transmitted
        kStopped,          // ESC with some transmitted angle: nothing to show
    };

    // Curves on 0..1 with points bins, as the dialog makes them before the plane gives the range.
    WedgeAngleScan(int state, int points);

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    // A change of plane, last block or dimension: a finished or broken scan waits again.
    void Invalidate()
    {
        if (m_state > kRunPressed)
            m_state = kWaitsForRun;
    }
    // The curves take the angle range (mrad); with points > 0 they are made anew with that many bins.
    void SetRange(double minAngle_mrad, double maxAngle_mrad, int points = 0);

    // Scans the wedge over the curves' range (bin count + 1 angles) with the transport, reading the figures
    // at lastBlock in the plane. The achromatic and monochromatic angles follow a finished scan.
    Outcome Run(BLOCK_Wedge& wedge, BLOCK& lastBlock, int plane, WedgeScanTransport& transport);

    distribution& Curve(int k) { return *m_curves[static_cast<std::size_t>(k)]; }
    const distribution& Curve(int k) const { return *m_curves[static_cast<std::size_t>(k)]; }
    int Points() const { return m_curves[0]->GetNumberOfBins(); }

    // From the last finished scan: the angles (0 when not found) and whether they were found.
    double achromatic_mrad = 0.0;
    double monochromatic_mrad = 0.0;
    bool achromaticValid = false;
    bool monochromaticValid = false;

private:
    void clearResults();
    // Of the reduced-dispersion curve's extremes, the one farther from the achromatic angle is dropped when
    // the angle lies beyond both: a wedge this side of both extremes makes the far one an artefact of the
    // range, not of the optics.
    void dropFarDispersionExtreme();

    int m_state;
    std::array<std::unique_ptr<distribution>, kScanCurves> m_curves;
};

// The scan's plot window as data: four plots in a 2 by 2 grid.
struct WedgeAnglePlot {
    double frame[4] = {0, 0, 0, 0};   // left, top, right, bottom in thousandths of the window
    int curve = 0;                    // WedgeScanCurve
    std::string yTitle;
    std::string title;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    bool zeroMark = false;            // a horizontal mark at 0
    bool angleMark = false;           // a vertical mark at angle_mrad
    double angle_mrad = 0.0;
};
struct WedgeAnglePlotSpec {
    std::string caption;              // "<wedge> calculations for <last block>"
    std::array<WedgeAnglePlot, 4> plots;
    std::string direction;            // "Horizontal direction" or "Vertical direction"
};
inline constexpr double kWedgeMarkHalfWidth = 1e-4;
inline constexpr const char* kWedgeAngleAxisTitle = "Wedge Angle [mrad]";

WedgeAnglePlotSpec WedgeAnglePlotsOf(WedgeAngleScan& scan, int plane, const std::string& wedgeName,
                                     const std::string& lastBlockName);

} // namespace zefo
