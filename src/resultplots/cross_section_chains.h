#pragma once
// Production cross sections along chains of nuclides, as the main cross-section plot draws them: for each
// chain value of the chosen range (isotopes, isobars, isotones, lines of equal N-Z or N-2Z) and for each
// method drawn (the six fragmentation models side by side, the fusion code, a fission branch, and the
// user's cross-section file with its errors), one curve over the stretch of the chain the tables know;
// the sums over chains or the mean N/Z as summary curves; the points of a two-dimensional nuclide map;
// the fit quality of the user's file against the model.
//
// The cross sections come from CrossSectionChainModels, so that what is computed (and how a stop is
// answered) does not depend on which models answer. Cross sections in mb.
#include "numerics/distribution.h"
#include "options/plot_chain_records.h"

#include <optional>
#include <string>
#include <vector>

namespace zefo {

class CSfile;
class Celement;

// Room of the two-dimensional point list; further points are not added and the plot says so.
inline constexpr int kMaxCrossSectionMapPoints = 10000;
inline constexpr const char* kChainMapFullText = "More than 10000 nuclei: the map shows the first 10000";

class CrossSectionChainModels {
public:
    virtual ~CrossSectionChainModels() = default;
    // The first and last running coordinate of the chain that the tables know (fission: a fragment the
    // fission model makes); first > last for none.
    virtual std::pair<int, int> ChainStretch(int plotType, int functionOf, int chainValue, bool fission) = 0;
    // Fragmentation and fusion-residue: the cross section of the model method (following the mechanism).
    virtual double Model(const Celement& nucleus, int method) = 0;
    // Coulomb fission and fusion-fission fragments; initial: before post-scission evaporation.
    virtual double Fission(double A, double Z, bool initial) = 0;
    // Abrasion-fission fragments of region 0..2.
    virtual double AbrasionFission(double A, double Z, int region, bool initial) = 0;
    // The model value the user file's item (A, Z) is compared with; none when the model cannot say.
    virtual std::optional<double> FileComparison(int A, int Z) = 0;
    // The user's stop (ESC): asked after every model call; ClearStop takes it back.
    virtual bool StopRequested() = 0;
    virtual void ClearStop() = 0;
    // 100 x curve index / curves, before each curve.
    virtual void Progress(int) {}
};

struct CrossSectionChainRequest {
    int mechanism = 0;                 // 0..6
    s_plot_chain chain;
    s_plot_range range;
    int methods = 1;                   // methods of the mechanism without the user file (6 fragmentation)
    const CSfile* userFile = nullptr;  // in use; not owned
    bool abrasionAblationShown = true; // fragmentation: the abrasion-ablation curve among several methods
    bool twoDimensional = false;
    bool coulombDifferential = false;
    int abrasionRegionMask = 7;        // abrasion-fission regions of "all", bits 0..2
};

struct ChainCurve {
    distribution values{0.0, 1.0, 1};
    std::optional<distribution> errors;   // the user file's second values
    std::string name;
    double weight = 0.0;                  // 0: not drawn
    int chainValue = 0;
    int method = 0;
    bool userFile = false;
};

struct ChainFitQuality {
    int Nf = 0, Nb = 0;
    double chiF = 0.0, chiB = 0.0;     // sum of (m - f)^2 / f
    double Lf = 0.0, Lb = 0.0;         // mean |log10 m - log10 f|
};

// Frame of the one- or two-dimensional plot: SetFrame's arguments after the frame rectangle.
struct ChainPlotFrame {
    int frameBottom = 0;    // 0, the map leaves 100 units for its colour scale: 900 right
    int scaleMode = 0;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    bool yLog = true, autoRange = true, xLog = false;
    std::string xTitle, yTitle;
};

// The points of a nuclide map: x the chain value, y the running coordinate, half widths 0.5 (the plot's).
// Room for kMaxCrossSectionMapPoints; further points are refused and full is set.
struct ChainMap {
    std::vector<double> x, y, value;
    double xMin = 1000.0, xMax = -1000.0, yMin = 1e15, yMax = 0.0;
    bool full = false;
    bool add(double px, double py, double v);
    // The map's frame: x from the smallest chain value - 0.4 to the largest + 0.4, y with the given
    // margins below and above, titles of the plot type and of the running coordinate.
    ChainPlotFrame frame(int plotType, int functionOf, double yBelow, double yAbove) const;
};

struct CrossSectionChainPlot {
    int methods = 1;               // with the user file
    int curvesPerChain = 1;
    int userFileMethod = -1;       // -1: the user file is not drawn
    std::vector<int> chainValues;  // one per chain
    std::vector<ChainCurve> curves;   // chain x curvesPerChain + method
    double valueMin = 1e15, valueMax = 0.0;
    double coordinateMin = 1000.0, coordinateMax = -1000.0;
    ChainMap map;   // the two-dimensional map of the first curve of every chain
    // Summary curves (plot types 5..8), one per method.
    std::vector<distribution> summaries;
    std::vector<std::string> summaryNames;
    std::vector<double> summaryWeights;
    double summaryMin = 1e15, summaryMax = 0.0;
    std::optional<ChainFitQuality> fit;
    bool abrasionAblationGivenUp = false;   // a stop in the model: method 0 was dropped
    bool stopped = false;                   // any other stop: nothing is shown
};

// The curve name of method m among several: "User CS file", the model names, "CoulombFission", ...
std::string ChainMethodName(int mechanism, int method, bool userFile, int region);
// "Abrasion-Fission (Low+Middle+High)" for region 3, else the region's mechanism name.
std::string AbrasionFissionTitleName(int region);

CrossSectionChainPlot CrossSectionChains(const CrossSectionChainRequest& request, CrossSectionChainModels& models);

// The one-dimensional frame (plot types 0..4 or the summary types 5..8) or the map's frame. The
// projectile's coordinates in the chain frame (plot type, function-of) mark Coulomb-fission maps.
ChainPlotFrame ChainFrame(const CrossSectionChainRequest& request, const CrossSectionChainPlot& chains,
                          double projectileX, double projectileY);

// "Z=16-20 odd" or "Z=18": the chain letter of the plot type with the chain values drawn.
std::string ChainRangeLabel(const CrossSectionChainRequest& request, const CrossSectionChainPlot& plot);

// "CS file versus AA-\"ZefFus\"": the title of the fit-quality box.
std::string ChainFitTitle();

} // namespace zefo
