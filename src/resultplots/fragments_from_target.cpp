/*
 * Turns the results of a thick-target calculation into plot data and label text. The depth
 * profiles are scanned for their limits, which then set the plot frame, while the last bin of each
 * profile gives the output values that the labels print. The parent list is filtered into chart
 * cells, with a window spanned by projectile and fragment. The functions share no state; each
 * works only on its arguments.
 */
#include "resultplots/fragments_from_target.h"

#include "base/number_text.h"
#include "numerics/distribution.h"
#include "reactions/secondary/SR_filter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zefo {

// A namespace-scope const is local to its source file unless declared extern first, so the header
// must be included above this definition.
const char* const kParentNucleiUnits = " ";

namespace {

constexpr double kLowestPrimaryOutput = 1e-130;
constexpr double kChartMargin = 1.4;   // around the Z and N window of the parents chart

bool cornerRectangleOn(int filterMode) { return filterMode == 1 || filterMode == 3; }

// Two lines at low and high (low above high: the rectangle holds something), none otherwise.
std::optional<PlotBand> filterBand(double low, double high)
{
    // Equal edges pass this test, and the 1e-5 below then keeps the half width positive. With low
    // 27.5 and high 23.5 the band is 25.5 plus or minus 2.00001.
    if (low < high)
        return std::nullopt;
    return PlotBand{(low - high) / 2.0 + 1e-5, (low + high) / 2.0};
}

} // namespace

std::vector<Ccross> TakeParentList(std::vector<Ccross>& stored)
{
    std::vector<Ccross> taken;
    // Swapping hands over the storage itself, so no entry is copied.
    taken.swap(stored);
    return taken;
}

FragmentsOutputLimits FragmentsOutputRange(const std::vector<distribution>& set)
{
    FragmentsOutputLimits limits;
    for (const distribution& d : set)
        for (int i = 0; i <= d.GetNumberOfBins(); ++i) {
            const double v = d.GetBin(i);
            // A zero would pull the lower limit to 0, which a logarithmic axis cannot show. The
            // upper limit needs no such test, since it starts at a positive value.
            if (v > 0.0)
                limits.lower = std::min(limits.lower, v);
            limits.upper = std::max(limits.upper, v);
        }
    return limits;
}

FragmentsOutputFrame FragmentsOutputFrameOf(double firstStep, double thickness_mgcm2, const FragmentsOutputLimits& limits)
{
    // The margins are factors, so they look the same on a logarithmic axis at any magnitude:
    // limits 1e-6 and 1e-2 give 9e-7 to 1.2e-2.
    return {0.99 * firstStep, 1.01 * thickness_mgcm2, 0.9 * limits.lower, 1.2 * limits.upper};
}

PlotBand RangeBand(double projectileRange, double fragmentRange)
{
    // Centre minus and plus half width return both ranges, whichever is longer: 300 and 340 give
    // 320 and 20.
    return {std::fabs(fragmentRange - projectileRange) / 2.0, (fragmentRange + projectileRange) / 2.0};
}

ParentNucleiMap BuildParentNucleiMap(const std::vector<Ccross>& parents, const Celement& fragment,
                                     const Celement& projectile, const SR_filter& filter, int filterMode)
{
    ParentNucleiMap map;
    for (std::size_t i = 1; i < parents.size(); ++i) {
        const Ccross& parent = parents[i];
        // Written as a negated comparison so that a NaN is skipped too.
        if (!(parent.GetCrossSection() > kLowestParentProbability))
            continue;
        map.x.push_back(parent.GetN());
        map.y.push_back(parent.GetZ());
        map.value.push_back(parent.GetCrossSection());
    }

    const int Zf = fragment.GetZ(), Nf = fragment.GetN();
    const int Zp = projectile.GetZ(), Np = projectile.GetN();
    const int Zmin = std::min(Zf, Zp);
    // The window reaches one unit below the lighter nucleus, but not below Z = 1 or N = 0. A
    // fragment with Z = 20, N = 20 from a projectile with Z = 36, N = 50 gives Z 19 to 37 and N 19
    // to 52.
    map.Zlow = Zmin < 2 ? 1 : Zmin - 1;
    map.Zhigh = Zp + 1;
    map.Nlow = std::max(0, std::min(Nf, Np) - 1);
    map.Nhigh = Np + 2;
    if (map.Zlow > map.Zhigh)
        std::swap(map.Zlow, map.Zhigh);
    if (map.Nlow > map.Nhigh)
        std::swap(map.Nlow, map.Nhigh);
    // The frame adds the margin outside the window but does not go negative: N 19 to 52 becomes
    // 17.6 to 53.4, while a window starting at 1 starts the frame at 0.
    map.xMin = std::max(0.0, map.Nlow - kChartMargin);
    map.xMax = map.Nhigh + kChartMargin;
    map.yMin = std::max(0.0, map.Zlow - kChartMargin);
    map.yMax = map.Zhigh + kChartMargin;

    if (cornerRectangleOn(filterMode)) {
        // The half units put the lines between whole nucleon numbers. Each axis is judged alone,
        // so one band can be set while the other is empty.
        map.nBand = filterBand(Np - filter.nTop - 0.5, Nf + filter.nBot + 0.5);
        map.zBand = filterBand(Zp - filter.zTop - 0.5, Zf + filter.zBot + 0.5);
    }
    return map;
}

FragmentOutputAtExit FragmentOutputAtTargetExit(const std::vector<distribution>& set)
{
    FragmentOutputAtExit exit;
    // This order must match the order in which the calculation fills the profiles. A shorter set
    // leaves the remaining values at 0, and extra profiles are ignored.
    double* values[kFragmentsOutputCurves] = {&exit.total, &exit.primary, &exit.secondary, &exit.lost,
                                              &exit.uncorrected};
    for (std::size_t k = 0; k < set.size() && k < kFragmentsOutputCurves; ++k)
        *values[k] = set[k].LastValue();
    return exit;
}

std::string FragmentsReactionLabel(const std::string& projectileWithEnergy, const std::string& targetFormula,
                                   const std::string& fragmentName, int NPsecondary_reactions)
{
    return StringPrintf("%s + %s -> ", projectileWithEnergy.c_str(), targetFormula.c_str()) + fragmentName +
           StringPrintf("   (NPsec=%d)", NPsecondary_reactions);
}

std::string FragmentsRangesLabel(const std::string& projectileName, const std::string& fragmentName, double energy_MeVu,
                                 const std::string& targetFormula, double projectileRange, double fragmentRange)
{
    return StringPrintf("Ranges of %s & %s with energy %.1f MeV/u in %s are %.2e & %.2e mg/cm2",
                        projectileName.c_str(), fragmentName.c_str(), energy_MeVu, targetFormula.c_str(),
                        projectileRange, fragmentRange);
}

std::string FragmentsCountLabel(int nuclei, int square)
{
    return StringPrintf("Number of nuclei in secondary reactions calculations: %d    Square: %d", nuclei, square);
}

std::string FragmentOutputLabel(const std::string& fragmentName, const FragmentOutputAtExit& exit)
{
    return StringPrintf("%s fragment output =>   Total: %.2e     Primary: %.2e     Secondary: %.2e",
                        fragmentName.c_str(), exit.total, exit.primary, exit.secondary);
}

std::string FragmentRatioLabel(const FragmentOutputAtExit& exit)
{
    // Avoids dividing by a vanishing primary output. A printed 0 therefore does not mean no
    // output: a fragment made only by secondary reactions also shows 0 here.
    const double ratio = exit.primary < kLowestPrimaryOutput ? 0.0 : exit.total / exit.primary;
    return StringPrintf("Total / Primary: %.2e      Lost fragments: %.2e      Without corrections: %.2e", ratio,
                        exit.lost, exit.uncorrected);
}

} // namespace zefo
