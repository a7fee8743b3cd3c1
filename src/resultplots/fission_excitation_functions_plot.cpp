/*
 * Turns the stored excitation-energy distributions of the fission regions into one logarithmic
 * panel: a curve per region, their sum and the reaction labels. Distribution 0 is the anchor:
 * without it nothing is drawn, its grid carries the sum, and it lends its grid to an empty curve
 * when another entry is absent.
 */
#include "resultplots/fission_excitation_functions_plot.h"

#include "base/number_text.h"
#include "numerics/distribution2.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/abrasion_fission_regions.h"
#include "options/EvaporationSettingsGuard.h"

#include <algorithm>
#include <memory>

namespace zefo {

namespace {

// Indexed by the same number as GetDistribution, so the order has to follow the region record.
constexpr const char* kAfCurveNames[AF_FissileRegion::kCalculated] = {"Low AF", "Middle AF", "High AF", "EM Fission"};
constexpr int kAfEvaporationSummaryMethod = 7;
constexpr int kAfSumOrder = 3;   // parabolic interpolation onto the low grid

} // namespace

CurveWindow BuildFissionExcitationFunctionsPlot(const FissionExcitationFunctionsRequest& request,
                                                const AF_FissileRegion& region, ProgramOptionValues& values,
                                                int excitationMethod, const ReactionSummaryText& summary)
{
    CurveWindow window;
    window.title = "Fission excitation functions";
    window.kind = 1;
    window.displayMode = 1;
    window.sizeFlag = 0;
    const distribution2* low = region.GetDistribution(0);
    if (!low) {
        window.stopped = true;
        return window;
    }

    CurvePanel& panel = window.panels.emplace_back();
    panel.frame = {0.0, 1000.0, 1000.0, 0.0};
    panel.yRangeMode = 1;
    panel.xMin = 0.0;
    panel.xMax = kFissionExcitationHigh_MeV;
    panel.yLog = true;
    panel.autoRange = true;
    panel.xLog = false;
    panel.tabulated = true;
    panel.display = CurveDisplay{1, true, 2, false};
    panel.xTitle = "Excitation energy (MeV)";
    panel.yTitle = "Diff.cross-section (mb/MeV)";

    // A missing entry of the estimate is drawn as an empty curve on the low grid.
    auto copyOf = [low](const distribution2* d) {
        auto curve = std::make_unique<distribution2>(d ? *d : *low);
        if (!d)
            curve->Clear();
        return curve;
    };
    // The sum already contains region 0, which is why the loop adds from k = 1; starting at 0
    // would count it twice.
    auto sum = std::make_unique<distribution2>(*low);
    for (int k = 0; k < AF_FissileRegion::kCalculated; ++k) {
        const distribution2* d = region.GetDistribution(k);
        if (k > 0 && d) {
            distribution2 added(*d);
            sum->AddResampled(added, kAfSumOrder, false, true, false);
        }
        panel.add(copyOf(d), kAfCurveNames[k]);
    }
    // The maximum has to be read before the sum is moved into the panel. The tenth added is
    // headroom: a peak of 2 mb/MeV gives an upper limit of 2.2.
    panel.yMin = 0.0;
    panel.yMax = 1.1 * sum->Maximum();
    panel.add(std::move(sum), "Sum");
    panel.xMarker = request.barrier_MeV;

    window.labels[0] = StringPrintf("%s(%.1fMeV/u) +  %s", request.projectileName.c_str(), request.energy_MeVu,
                                    request.target.c_str());
    if (summary) {
        // Both summary calls must stay in this block: the guard's settings hold only until its
        // end. An empty summary function skips the block and leaves these two labels unset.
        const EvaporationSettingsGuard estimateSettings(values, AbrasionFissionEvaporationSettings());
        window.labels[1] = summary(excitationMethod);
        window.labels[2] = summary(kAfEvaporationSummaryMethod);
    }
    return window;
}

} // namespace zefo
