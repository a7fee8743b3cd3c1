#pragma once
// What the catcher's Monte Carlo window shows besides the events: the map from physical z to plotted z
// (thin layers are drawn at least the minimum size wide, so that the eye can find them), the markers of the
// layers, the target ("T") and the catcher in seven slices ("C", "A", "T", "C", "H", "E", "R") whose
// heights follow its cone, the bands of the target, the end of the x axis, the titles and the three labels.
// Also the texts of the catcher dialog's layer buttons.
#include "plot/BlockPlotPosition.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

class o_isol_catcher;

struct CatcherPlotLayout {
    // The z map, physical z (mm) to plotted z (mm): the source, the front of the first layer or the
    // target, the back of each used layer and of the target, the catcher's front and the back of each
    // catcher slice. n + 3 points for n markers.
    std::vector<double> zPhysical, zPlotted;
    std::vector<BlockPlotPosition> markers;   // used layers thicker than 0, the target, seven slices
    bool showMarkers = true;                  // false for the X-Y plot (plot value 4)
    double xMax = 0.0;                        // the plotted end of the catcher + 2 mm
    double xBandHalfWidth = 0.0, xBandCentre = 0.0;   // the plotted target
    double yBandHalfWidth = 1e-5, yBandCentre = 0.0;
    std::string title;                        // by place
    std::string xTitle, yTitle;               // the x title's second character: '*' with a minimum size
    std::array<std::string, 3> labels;        // particles and reaction; target; catcher
};

CatcherPlotLayout MakeCatcherPlotLayout(const o_isol_catcher& model);

// The axis titles of a plot value 0..4 (x, y).
std::array<const char*, 2> CatcherAxisTitles(int plot);

// The caption of layer k's button (0..5): "#<k+1>: <formula and thickness>" while it is used (the formula
// alone for a layer without thickness), else "#<k+1>" and a blank line of dots.
std::string CatcherLayerButtonText(const o_isol_catcher& model, int layer);

} // namespace zefo
