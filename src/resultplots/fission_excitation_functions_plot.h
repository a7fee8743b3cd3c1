#pragma once
// "Fission excitation functions": the excitation-energy distributions (mb/MeV against MeV) that the
// abrasion-ablation estimate of the abrasion-fission regions left in the region record, low, middle and
// high abrasion-fission and the projectile's electromagnetic fission, with their sum (each added on the low
// one's grid by parabolic interpolation, no bin below 0), over 0..700 MeV with a vertical line at the
// projectile's fission barrier. Labels: the reaction, then the excitation-energy and evaporation models
// as the estimate ran them.
#include "resultplots/curve_window.h"

#include <functional>
#include <optional>
#include <string>

namespace zefo {

class AF_FissileRegion;
struct ProgramOptionValues;

struct FissionExcitationFunctionsRequest {
    std::string projectileName;   // plot form
    double energy_MeVu = 0.0;
    std::string target;           // the target material's main ingredient
    double barrier_MeV = 0.0;     // the projectile's fission barrier at angular momentum 0
};

inline constexpr double kFissionExcitationHigh_MeV = 700.0;

// The reaction-model line of a method (BuildReactionSummary with the thermalisation part): method 7 the
// evaporation, any other the prefragment excitation-energy model in force.
using ReactionSummaryText = std::function<std::string(int method)>;

// The window; values: the evaporation settings are those of the estimate while the summaries are written,
// and come back before the return. Without an estimate (no low distribution) the window is marked stopped:
// there is nothing to draw.
CurveWindow BuildFissionExcitationFunctionsPlot(const FissionExcitationFunctionsRequest& request,
                                                const AF_FissileRegion& region, ProgramOptionValues& values,
                                                int excitationMethod, const ReactionSummaryText& summary);

} // namespace zefo
