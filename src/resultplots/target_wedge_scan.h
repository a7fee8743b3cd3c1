#pragma once
// The target-and-wedge optimisation: on a grid of two material thicknesses (the target against the first
// wedge, or the first wedge against the second) every nucleus of a rectangle of the nuclide chart around
// the chosen fragment is calculated again at each point, and the fragment's rate and purity at the end of
// the line are kept. From the largest rate and purity follow the normalized intensity Ir, purity Pn, their
// product IP and a weighted combination; a tab-separated statistics file lists every point and the best.
//
// The calculations are asked of TargetWedgeServices (the program's line and store, or a fake in tests);
// the break key, the progress and the clock of ScanHooks. The scan itself changes nothing on the line.
// Thicknesses in mg/cm2 along the beam (tilted), rates in pps, angles in mrad.
#include "options/s_datatw_options.h"
#include "resultplots/brho_scan.h"
#include "selection/scan_settings.h"
#include "views/s_scan_extremes.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

// The two modes: 0 "Target & Wedge", 1 "Wedge1 & Wedge2".
const char* TargetWedgeModeName(int mode);

// The grid of a run: the names of the two variables, their ranges, counts and steps. Point k = ix * ny + iy
// lies at x = xmin + ix sx, y = ymin + iy sy.
struct TargetWedgeGrid {
    int mode = 0;
    std::string xName, yName;   // "Target" and "Wedge", or "Wedge1" and "Wedge2"
    double xmin = 0.0, xmax = 0.0, sx = 1.0;
    double ymin = 0.0, ymax = 0.0, sy = 1.0;
    int nx = 1, ny = 1;
    int Points() const { return nx * ny; }
    double X(int ix) const { return xmin + ix * sx; }
    double Y(int iy) const { return ymin + iy * sy; }
};

// The grid of the settings for the mode. A count whose wedge is missing is 1 (mode 0: the wedge of y;
// mode 1: the first wedge; a missing second wedge makes ny = 1). Steps (max - min) / max(n - 1, 1); a step
// below 1e-10 becomes 1.
TargetWedgeGrid TargetWedgeGridOf(const s_datatw_options& settings, bool wedge1Present, bool wedge2Present);

// The rectangle of nuclei around the fragment (Z, N): Z +- dP and N +- dN, the lower corner at least 1,
// the upper corner at most the reference nucleus plus the margin (the projectile with margin 2, or the
// compound nucleus with margin 0 for fusion residues).
ScanRectangle TargetWedgeRectangle(int Z, int N, int dP, int dN, int referenceZ, int referenceN, int margin);

// The wedge angle at a point, for a wedge of plane-wedge shape with an achromatic or monochromatic angle
// mode; none (the wedge keeps its angle) for other shapes or modes. Angle option 0: the computed angle of
// the wedge's mode (a missing one counts as 0). Otherwise the initial angle scaled with the thickness for
// an achromatic wedge with a positive initial thickness, else the initial angle.
struct WedgeAngleInput {
    int shapeMode = 0;                  // BLOCK_Wedge::GetShapeMode
    int angleMode = 0;                  // 0 achromatic, 1 monochromatic, others: kept
    int angleOption = 1;                // [DataTW] "WdegeAngle": 0 calculate, else scale
    double initialAngle_mrad = 0.0;
    double initialThickness_mgcm2 = 0.0;
    double thickness_mgcm2 = 0.0;
    double achromatic_mrad = -777.0;    // computed angles (option 0)
    double monochromatic_mrad = -777.0;
};
std::optional<double> TargetWedgePointAngle(const WedgeAngleInput& in);

// What the scan reads from the store after a point's calculation.
struct TargetWedgeRates {
    double total = 0.0;                 // running sum of the store's rates
    std::optional<double> fragment;     // entry 3 of the setting fragment (all charge states); none: absent
};

class TargetWedgeServices {
public:
    virtual ~TargetWedgeServices() = default;
    virtual void SetTargetThickness(double thickness_mgcm2) = 0;
    // wedge: 1 or 2.
    virtual void SetWedgeThickness(int wedge, double thickness_mgcm2) = 0;
    // The charge-state search for the setting fragment: the merit (pps). AcceptChargeStates makes the
    // found combination the line's.
    virtual double OptimizeChargeStates() = 0;
    virtual void AcceptChargeStates() = 0;
    // The rigidities retuned to the setting fragment (around the kept block when there is one); false when
    // the line cannot be tuned.
    virtual bool TuneLine() = 0;
    // The wedge angles for the point; returns the first wedge's new angle, 0 when it was not adjusted.
    virtual double AdjustWedgeAngles() = 0;
    // The rates cleared and the rectangle calculated; the fully stripped projectile.
    virtual void CalculateArea() = 0;
    virtual void CalculatePrimaryBeam() = 0;
    virtual TargetWedgeRates ReadRates() = 0;
};

struct TargetWedgeRequest {
    TargetWedgeGrid grid;
    bool wedge1 = false, wedge2 = false;   // present in the line
    bool chargeStateOptimisation = false;
    bool primaryBeam = true;
    double threshold = 0.0;                // [Display] "threshold"
    double WI = 1.0, WP = 1.0, WIP = 0.1;  // weights of Ir, Pn and IP in the combination
};

// The figures of the extremes, in the order of the plot windows' quantities where they have one.
enum TargetWedgeFigure : int { kTwRate = 0, kTwPurity, kTwIP, kTwCombined, kTwTotal, kTwFigures };

struct TargetWedgeResult {
    TargetWedgeGrid grid;
    std::vector<double> x, y, xErr, yErr, angle, rate, purity, total, IP, combined;
    std::array<s_scan_extremes, kTwFigures> extremes;
    bool stopped = false;
    // The largest rate and purity exceed 1e-50: there is something to show.
    bool valid = false;
};

TargetWedgeResult TargetWedgeScan(const TargetWedgeRequest& request, TargetWedgeServices& services,
                                  const ScanHooks& hooks);

// The statistics file: the header and one line per point with a rate (only for a whole, valid scan), then
// the statistics of the four figures and the point of the best combination (for a valid scan).
void WriteTargetWedgeFile(std::FILE* file, const TargetWedgeResult& result);

// The statistics file's name: "<document>_TW.fit" for a named document, else the last name. relative names
// are placed in the results folder.
std::string TargetWedgeFileName(const std::string& lastName, bool documentUnnamed, const std::string& documentName);
std::string TargetWedgeFilePath(std::string name, const std::string& resultsFolder);

// The three labels of the plot windows.
struct TargetWedgeLabelInput {
    std::string projectile;        // the projectile with its energy
    std::string targetElement;     // the target's main ingredient
    std::string fragment;          // the setting fragment
    bool chargeStateOptimisation = false;
    std::string blockLetters;      // the enabled blocks after the stripper up to a Faraday cup
    double momentumAcceptance_percent = 0.0;
    bool secondaryReactions = false;
    std::string wedgeName;         // empty: no wedge
    std::string keepBlockName;     // empty: no kept block
    double keepBlockRigidity_Tm = 0.0;
};
std::array<std::string, 3> TargetWedgeLabels(const TargetWedgeLabelInput& in, const TargetWedgeGrid& grid,
                                             const s_datatw_options& settings);

} // namespace zefo
