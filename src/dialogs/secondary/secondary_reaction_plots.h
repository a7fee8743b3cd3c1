#pragma once
// What the two plots of the secondary-reaction list show, without the window:
// - the coefficient chart: one chart cell per nucleus at (N, Z) valued by its secondary-reaction
//   coefficient at the target thickness, framed from the lightest nucleus up to just above the projectile;
// - the reduced cross sections (calculated cross section times coefficient) along chains of nuclides:
//   one curve per chain value of the chosen range (plot types 0-4), a summary over the chains (5 <N>/Z,
//   6-8 summed cross sections), or a two-dimensional chart of the nuclei met on the chains.
// Nuclei the chain does not hold, that the list does not hold, or without a reduced cross section count in
// bad1, bad2 and bad3. Cross sections in mb.
#include "nucdata/nuclide_chains.h"
#include "numerics/distribution.h"
#include "resultplots/cross_section_chains.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class Base_SR;
class Celement;

// Chart cells one unit wide: x, y their centres, value what they hold.
struct SecondaryChartCells {
    std::vector<double> x, y, value;
    void add(double px, double py, double v)
    {
        x.push_back(px);
        y.push_back(py);
        value.push_back(v);
    }
};

inline constexpr const char* kCoefficientChartTitle = "Secondary reactions coefficients for transmission calculations";
inline constexpr const char* kCoefficientChartLabel0 =
    "Coefficients for fragments with NONZERO primary production cross section";
inline constexpr const char* kReducedCrossSectionTitle = "Reduced cross sections";

struct SecondaryCoefficientChart {
    SecondaryChartCells cells;   // x = N, y = Z
    ChainPlotFrame frame;
    std::string label2;
};

// coefficients: ReducedCrossSections in the coefficient mode, one per nucleus of the list in list order.
SecondaryCoefficientChart CoefficientChart(const Base_SR& list, const std::vector<double>& coefficients,
                                           int projectileZ, int projectileN);

// "<beam> + <target> -> <fragment>   (NPsec=<points>)": label 1 of both plots.
std::string SecondaryReactionLabel(const std::string& beam, const std::string& target, const std::string& fragment,
                                   int NPsecondary_reactions);

// Axis titles (by plot type or coordinate kind) and short curve names (by plot type).
const char* ReducedCrossSectionAxisTitle(int index);
const char* ReducedCrossSectionShortName(int plotType);

struct ReducedCrossSectionRequest {
    int plotType = 0;     // 0..8
    int functionOf = 2;   // the abscissa variable, 0..4
    NuclideRange range;   // chain values and the all/odd/even selection
    bool twoDimensional = false;
    int projectileZ = 0, projectileN = 0;
};

struct ReducedCrossSectionCurve {
    distribution values{0.0, 1.0, 1, "trans", "***"};
    std::string name;
    double weight = 0.0;   // 0: not drawn
    int chainValue = 0;
};

struct ReducedCrossSectionPlot {
    std::vector<ReducedCrossSectionCurve> curves;   // one per chain value, in range order
    distribution summary{0.0, 1.0, 1, "CS2", "mb"};   // plot types 5-8
    bool hasSummary = false;
    std::string summaryName;
    SecondaryChartCells cells;   // two-dimensional form: x = chain value, y = running coordinate
    ChainPlotFrame frame;
    int bad1 = 0, bad2 = 0, bad3 = 0;
    int plotted = 0;
    double projectileConstant = 0.0, projectileX = 0.0;   // the projectile on the chains
    double verticalBand = 0.0;                          // x of the projectile's band
    std::string label2;
};

// values: ReducedCrossSections in the reduced-cross-section mode, one per nucleus of the list. find: the
// nucleus's index in the list (negative: absent); the program's looks it up with a settings check, which
// empties a list made for other settings. progress: percent before each chain (may be null).
ReducedCrossSectionPlot ReducedCrossSectionChains(const ReducedCrossSectionRequest& request, const Base_SR& list,
                                                  const std::vector<double>& values,
                                                  const std::function<int(const Celement&)>& find,
                                                  const std::function<void(int percent)>& progress = {});

} // namespace zefo
