/*
 * Lays out a drawing of the set-up in which thin pieces are widened enough to be seen, together
 * with the texts around it. One cursor moves from the source through three layers, the target,
 * three more layers, the gap and the catcher, so the order of the steps fixes the geometry. At
 * each boundary it records a pair of physical and plotted z, and each stretch of material also
 * leaves a marker. The button captions are read from the same model but do not depend on the
 * layout.
 */
#include "plot/catcher_plot_layout.h"

#include "base/number_text.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/interpolation.h"
#include "utilities/o_isol_catcher.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr const char* kCatcherSliceLetters[7] = {"C", "A", "T", "C", "H", "E", "R"};
constexpr int kCatcherLayerMarkerKind = 5;
constexpr int kCatcherTargetMarkerKind = 8;
constexpr int kCatcherSliceMarkerKind = 12;
constexpr const char* kCatcherPlaceTitles[3] = {"Reaction place", "Fragment stopping place",
                                                 "Projectile stopping place"};

// Walks along the set-up with the physical and the plotted z.
struct CatcherCursor {
    // Held by reference, so points and markers land directly in the layout that is returned at the
    // end.
    CatcherPlotLayout& layout;
    double physical = 0.0;
    double plotted = 0.0;

    void point()
    {
        layout.zPhysical.push_back(physical);
        layout.zPlotted.push_back(plotted);
    }
    // A stretch of physical width (mm), drawn at least minimumSize wide: its marker, then the cursors move.
    void advance(double width, double minimumSize, int kind, const char* label, double halfHeight)
    {
        // With a minimum of 1 mm, a 0.01 mm foil moves plotted by 1 and physical by 0.01;
        // everything behind it is then drawn 0.99 mm further on.
        const double drawn = std::max(width, minimumSize);
        // The marker takes the old plotted value as its front edge, so it must be made before the
        // cursor moves.
        layout.markers.emplace_back(kind, label, plotted, plotted + drawn, -halfHeight, halfHeight);
        plotted += drawn;
        physical += width;
    }
};

} // namespace

std::array<const char*, 2> CatcherAxisTitles(int plot)
{
    switch (plot) {
    case 1: return {"Z  [mm]", "R(XYZ) [mm]"};
    case 2: return {"Z  [mm]", "X  [mm]"};
    case 3: return {"Z  [mm]", "Y  [mm]"};
    case 4: return {"X  [mm]", "Y  [mm]"};
    default: return {"Z  [mm]", "R(XY) [mm]"};
    }
}

CatcherPlotLayout MakeCatcherPlotLayout(const o_isol_catcher& M)
{
    CatcherPlotLayout layout;
    CatcherCursor cursor{layout};
    cursor.point();
    // Empty space is drawn to scale, so the two coordinates are still equal at the front of the
    // first layer.
    cursor.physical = cursor.plotted = M.sourceTargetDistance;
    cursor.point();

    const auto usedLayers = [&](int first) {
        for (int k = first; k < first + 3; ++k) {
            const Compound& layer = M.layers[static_cast<std::size_t>(k)];
            // A used layer without thickness must be left out, or the minimum size would give it a
            // visible width.
            if (!M.layerUsed[static_cast<std::size_t>(k)] || !(layer.GetThicknessUnit3() > 0.0))
                continue;
            const std::string label = StringPrintf("%d", k + 1);
            cursor.advance(layer.ThicknessInUnit(4), M.minimumSize, kCatcherLayerMarkerKind, label.c_str(),
                         M.targetRadius);
            cursor.point();
        }
    };
    usedLayers(0);
    const double targetStart = cursor.plotted;
    // Unlike a layer, the target gets its marker and point even at zero thickness.
    cursor.advance(M.target.ThicknessInUnit(4), M.minimumSize, kCatcherTargetMarkerKind, "T", M.targetRadius);
    cursor.point();
    // The band follows the drawn target: a start of 100 and a drawn width of 2 give a half-width
    // of 1 and a centre of 101.
    layout.xBandHalfWidth = 0.5 * (cursor.plotted - targetStart);
    layout.xBandCentre = targetStart + layout.xBandHalfWidth;
    usedLayers(3);

    cursor.physical += M.targetCatcherDistance;
    cursor.plotted += M.targetCatcherDistance;
    cursor.point();

    // Seven slices; a slice drawn wider than it is still takes its height from the cone at its drawn
    // middle, so a thin catcher's slices reach beyond radius 2.
    const double thickness = M.catcher.ThicknessInUnit(4);
    const double J = thickness / 7.0;
    // J is the physical step and K the drawn one: for a 7 mm catcher and a minimum of 2 mm they
    // are 1 and 2, and the middles used below run from 1 to 13.
    const double K = std::max(J, M.minimumSize);
    for (int m = 0; m < 7; ++m) {
        const double r = LinearInterpolate2(0.0, M.catcherRadius1, thickness, M.catcherRadius2, (m + 0.5) * K);
        cursor.advance(J, M.minimumSize, kCatcherSliceMarkerKind, kCatcherSliceLetters[m], r);
        cursor.point();
    }
    layout.xMax = cursor.plotted + 2.0;
    layout.showMarkers = M.plot != 4;

    layout.title = kCatcherPlaceTitles[std::clamp(M.place, 0, 2)];
    const auto titles = CatcherAxisTitles(M.plot);
    layout.xTitle = titles[0];
    layout.yTitle = titles[1];
    // The second character of the Z title is a space, so the star replaces it without lengthening
    // the text; the X title of plot 4 stays as it is.
    if (layout.xTitle[0] == 'Z')
        layout.xTitle[1] = M.minimumSize > 0.0 ? '*' : ' ';

    const char* mechanism = MechanismFullName(M.reaction ? 1 : 0);
    layout.labels[0] = StringPrintf("Projectile: %s;   Fragment: %s;   Reaction: %s",
                                    M.projectile.LabelWithEnergy(0).c_str(), M.fragment.Name(10).c_str(),
                                    mechanism);
    layout.labels[1] = StringPrintf("Target : %s,  Radius : %.1f mm;  Source-Target distance: %.1f mm",
                                    M.target.FormulaText(3).c_str(), M.targetRadius, M.sourceTargetDistance);
    layout.labels[2] =
        StringPrintf("Catcher : %s,  Radius : %.1f-%.1f mm;  Target-Catcher distance: %.1f mm",
                     M.catcher.FormulaText(3).c_str(), M.catcherRadius1, M.catcherRadius2, M.targetCatcherDistance);
    return layout;
}

std::string CatcherLayerButtonText(const o_isol_catcher& M, int layer)
{
    // The index is not checked, so layer must be 0 to 5.
    const auto k = static_cast<std::size_t>(layer);
    std::string text = StringPrintf("#%d", layer + 1);
    if (!M.layerUsed[k])
        return text + "                                 .";
    const Compound& material = M.layers[k];
    return text + ": " + (material.GetThicknessUnit3() == 0.0 ? material.FormulaText(-1) : material.FormulaText(2));
}

} // namespace zefo
