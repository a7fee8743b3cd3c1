#pragma once
// The calculations of the custom-shape degrader. In the achromatic and monochromatic modes the degrader's
// thickness is found point by point across the dispersive plane: the beam is cut to a narrow slit at each
// position x and the wedge's thickness there is varied (three trials, a parabola through them) until what
// passes arrives at the last block at the mean position (achromatic) or mean energy (monochromatic) of the
// beam through the centre. In the polynomial mode the thickness is a polynomial of x. A recalculation
// carries the beam through every point of an existing shape; a least-squares fit describes an existing
// shape by a polynomial. The sheet profile of the shape follows as for the curved profile.
//
// The transport is asked of CustomShapeTransport (the program's line, or a fake in tests); ESC, progress
// and messages go through platform/user_hooks.h. The wedge's slit, angle, shape kind and material are
// given back on every way out. Units: x mm, thickness results mm (tilted), profile thickness micron,
// energies MeV/u, angles mrad.
#include "beamline/BLOCK_Wedge.h"
#include "dialogs/materials/degrader_profile.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BLOCK_Wedge_Dlg;
class CustomShape;
class distribution;
struct CalculationContext;

// The six figures of what one transport left at the last block.
struct CustomShapePoint {
    bool transmitted = false;
    double positionMean = 0.0, positionMax = 0.0, positionSigma = 0.0;   // mm, in the wedge's plane
    double energyMean = 0.0, energyMax = 0.0, energySigma = 0.0;         // MeV/u
};

class CustomShapeTransport {
public:
    virtual ~CustomShapeTransport() = default;
    // Before the first transport: the setting fragment becomes the working fragment. false: none.
    virtual bool Begin(BLOCK& lastBlock, int plane) = 0;
    // Carries the working fragment through the line with the wedge as it stands.
    virtual CustomShapePoint Measure() = 0;
    virtual void End() {}
};
std::unique_ptr<CustomShapeTransport> ProgramCustomShapeTransport(const CalculationContext& context);

// The nine result curves over the working profile's grid.
enum CustomShapeResult : int {
    kResultPositionMean = 0, kResultPositionMax, kResultPositionSigma,
    kResultEnergyMean, kResultEnergyMax, kResultEnergySigma,
    kResultThickness, kResultSlope, kResultAngle, kCustomShapeResults
};

inline constexpr const char* kNotEnoughFitPoints = "Wrong settings!\n There are not enough points to fit.\nCheck settings!";
inline constexpr const char* kReversedFitBounds = "Wrong polynom boundaries!\n Should be X_right > X_left";
inline constexpr const char* kFitBoundsOutside =
    "Wrong polynom boundaries!\n Current shape is not overcrossed\nwith polynom boundaries";
inline constexpr const char* kNegativeShapeThickness = "The shape has been changed! \ndue to negative thickness";
inline constexpr const char* kSkipQuestion = "Do you  want to skip energy and position calculations?";
inline constexpr const char* kSkipCaption = "Skip to make faster?";
inline constexpr const char* kSkippedPrefix = "*** Energy/position calculations have been skipped !!! ***        ";

class CustomShapeCalculation {
public:
    enum Mode : int { kAchromatic = 0, kMonochromatic = 1, kPolynomial = 2, kCurrentProfile = 3 };
    // Recalculate's answers besides 1 (done): the wedge has no thickness, the profile is empty, no last
    // block, no reference block; kNotCarried when the central transport failed or ESC stopped it.
    enum : int { kDone = 1, kNotCarried = 0, kNoThickness = -1, kEmptyProfile = -2, kNoLastBlock = -3,
                 kNoReferenceBlock = -4 };

    CustomShapeCalculation(BLOCK_Wedge_Dlg& geometry, CustomShape& working);
    ~CustomShapeCalculation();

    // Achromatic or monochromatic shape, point by point, on a grid of points intervals over -x0 .. l - x0.
    // kDone when a shape was found and its transport (again, after a negative thickness) succeeded.
    int Calculate(int points, double x0_mm, double l_mm, CustomShapeTransport& transport);
    // Carries the beam through every point of the working profile (asking in modes 2 and 3 whether to
    // skip the transports).
    int Recalculate(CustomShapeTransport& transport);
    // The polynomial's thickness on the working profile's grid (moved to -x0 .. l - x0), then Recalculate.
    int BuildPolynomialShape(double x0_mm, double l_mm, CustomShapeTransport& transport);

    // One point: three trials around T; with three transmitted T moves to the zero of the deviation and
    // the figures are interpolated there. The number of transmitted trials.
    int SolvePointThickness(CustomShapeTransport& transport);
    // One transport at thickness t (tilted mm); the figures or -777 when nothing arrived. 1 or 0.
    int TransportPoint(CustomShapeTransport& transport, double t_mm);
    // Point n continues the two points next to it on the centre's side (0 at the centre and just below).
    void ExtrapolatePoint(int n);
    // The angle result at x = 0; -777 without results.
    double AngleAtCentre() const;

    bool HasResults() const { return m_results[0] != nullptr; }
    void FreeResults();
    const distribution* Result(int k) const { return m_results[static_cast<std::size_t>(k)].get(); }

    // Settings, as the dialog holds them.
    int mode = kAchromatic;
    double setupThickness_um = 0.0;   // the wedge's material thickness at set-up, tilted micron
    WedgePolynomial polynomial;
    bool energyAndPosition = true;    // false: the user chose to skip the transports

    // From the last calculation.
    double formulaAchromatic_mrad = -777.0, formulaMonochromatic_mrad = -777.0;
    double slitWidth_mm = 0.0;        // the narrow slit
    double step_mm = 0.0;             // the trial step of the thickness (tilted mm)
    double thickness_mm = 0.0;        // T
    double centralPosition_mm = 0.0;  // x_c
    double centralEnergy_MeVu = 0.0;  // E_c
    double minimumThickness_um = 0.0;
    int centre = 0;
    bool shapeChanged = false;        // a negative thickness was cut to 0
    bool centralTransmitted = false;
    bool stopped = false;             // ESC

private:
    class Preparation;
    bool prepare(CustomShapeTransport& transport, const char* caption);
    void setNarrowSlit(double centre_mm);
    void storePoint(int n);
    void slopesAndAngles(double floor_um, bool useFloor);
    int findCentre() const;
    bool outsideSlits(double x_mm) const;
    // Runs the points from the centre down, then up; false on ESC.
    template <class PointFn>
    bool runPoints(PointFn&& point);

    BLOCK_Wedge_Dlg& m_geometry;
    BLOCK_Wedge& m_wedge;
    CustomShape& m_working;
    std::unique_ptr<Preparation> m_preparation;
    std::array<std::unique_ptr<distribution>, kCustomShapeResults> m_results;
    CustomShapePoint m_point;   // the figures of the current point
    CustomShapePoint m_central;
};

// The least-squares polynomial of a shape between two bounds.
struct PolynomialFitResult {
    bool ok = false;
    std::string message;                  // the refusal (attention caption, stop icon); empty when ok
    double coefficients[5] = {0, 0, 0, 0, 0};
    std::vector<std::string> report;      // the lines of the report window
};
inline constexpr const char* kFitReportCaption = "Polynomial description of already calculated custom shape";
PolynomialFitResult FitPolynomial(const CustomShape& shape, int order, double xLeft_mm, double xRight_mm);

// The fit bounds at set-up: 10 % of the slit opening inside the slit edges.
void DefaultFitBounds(double lower_mm, double upper_mm, double& left_mm, double& right_mm);

// The plot windows of the two dialogs as data.
struct DegraderPlot {
    double frame[4] = {0, 0, 0, 0};              // left, top, right, bottom in thousandths
    std::vector<const distribution*> curves;
    std::vector<std::string> names;
    std::string title, yTitle;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool levelMark = false;                      // horizontal mark of half width 1e-4
    double level = 0.0;
    bool slitMark = false;                       // vertical band over the slit opening
    double slitCentre_mm = 0.0, slitHalfWidth_mm = 0.0;
};
struct DegraderPlotSpec {
    std::string caption;
    std::vector<DegraderPlot> plots;
    std::array<std::string, 3> labels;
    bool maximised = false;
};
inline constexpr const char* kDegraderLengthTitle = "L - Length [mm]";

// What the labels of both windows say.
struct DegraderPlotFacts {
    std::string wedgeName, fragmentName, degraderText, modeName, lastBlockName;
    double energyBefore_MeVu = 0.0, dispersion_mmPerPercent = 0.0, angle_mrad = 0.0;
    double x0_mm = 0.0, l_mm = 0.0, lowerSlit_mm = -1000.0, upperSlit_mm = 1000.0;
};
DegraderPlotSpec CurvedProfilePlots(const CurvedProfileBase& working, double e0_um, double h_mm,
                                    const DegraderPlotFacts& facts);
DegraderPlotSpec CustomShapePlots(const CustomShapeCalculation& calculation, const CustomShape& working,
                                  const DegraderPlotFacts& facts);

} // namespace zefo
