#pragma once
// How a fragment comes out of a thick target once reactions inside the target are counted: the depth
// profiles of the thick-target calculation (the fragment's and the sum over every tracked nucleus) shown
// against the target thickness, and the parent nuclei that feed the fragment in several steps shown on a
// chart of nuclides, with the corner rectangle of the nucleus filter.
#include "nucdata/Ccross.h"

#include <optional>
#include <string>
#include <vector>

namespace zefo {

class distribution;
struct SR_filter;

inline constexpr const char* kFragmentsOutputTitle = "Fragments output from a target";
inline constexpr const char* kParentNucleiTitle = "Parent nuclei: multistep production probability";
inline constexpr int kFragmentsOutputCurves = 5;
// The parents chart's value unit: a probability, so none (a blank, not the default unit).
extern const char* const kParentNucleiUnits;
// The names of the five depth profiles, in the order the calculation fills them.
inline constexpr const char* kFragmentsOutputNames[kFragmentsOutputCurves] = {
    "Total output", "Primary fragments output", "Secondary fragments output", "DX * [d(LostFragments)/dx]",
    "Output without corrections"};
// Parents at or below this probability are not shown.
inline constexpr double kLowestParentProbability = 1e-30;

// Takes the list of parents that the thick-target calculation left in the calculation state: the state
// keeps neither entries nor storage, and the entries (with their differential cross sections) are freed
// with the returned list.
std::vector<Ccross> TakeParentList(std::vector<Ccross>& stored);

// The y limits of one profile set: the smallest positive value and the largest value of its curves
// (1e50 and 1e-50 when no curve has a positive value).
struct FragmentsOutputLimits {
    double lower = 1e50;
    double upper = 1e-50;
};
FragmentsOutputLimits FragmentsOutputRange(const std::vector<distribution>& set);

// The frame of a profile plot: x from just inside the first slice to just beyond the target thickness,
// y logarithmic around the limits.
struct FragmentsOutputFrame {
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
};
FragmentsOutputFrame FragmentsOutputFrameOf(double firstStep, double thickness_mgcm2, const FragmentsOutputLimits& limits);

// Two lines at the ranges of the projectile and the fragment in the target material (mg/cm2).
struct PlotBand {
    double halfWidth = 0.0;
    double centre = 0.0;
};
PlotBand RangeBand(double projectileRange, double fragmentRange);

// The chart of the parents: one cell per parent above kLowestParentProbability (list entries 1 and up;
// entry 0 is the fragment itself), the Z and N window around the projectile and the fragment, the frame,
// and the bands of the filter's corner rectangle when that filter is on and the rectangle is not empty.
struct ParentNucleiMap {
    std::vector<double> x, y, value;   // N, Z and multistep production probability of each parent
    int Zlow = 0, Zhigh = 0, Nlow = 0, Nhigh = 0;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    std::optional<PlotBand> nBand, zBand;
    bool empty() const { return value.empty(); }
};
// filterMode: the filter's use for the plots (1 or 3: the corner rectangle is on).
ParentNucleiMap BuildParentNucleiMap(const std::vector<Ccross>& parents, const Celement& fragment,
                                     const Celement& projectile, const SR_filter& filter, int filterMode);

// The values of the fragment's profiles at the full target thickness (the last bin of each).
struct FragmentOutputAtExit {
    double total = 0.0, primary = 0.0, secondary = 0.0, lost = 0.0, uncorrected = 0.0;
};
FragmentOutputAtExit FragmentOutputAtTargetExit(const std::vector<distribution>& fragmentSet);

// The window labels. reaction: "<projectile with energy> + <target formula> -> <fragment>   (NPsec=n)".
std::string FragmentsReactionLabel(const std::string& projectileWithEnergy, const std::string& targetFormula,
                                   const std::string& fragmentName, int NPsecondary_reactions);
std::string FragmentsRangesLabel(const std::string& projectileName, const std::string& fragmentName, double energy_MeVu,
                                 const std::string& targetFormula, double projectileRange, double fragmentRange);
std::string FragmentsCountLabel(int nuclei, int square);
std::string FragmentOutputLabel(const std::string& fragmentName, const FragmentOutputAtExit& exit);
// Total over primary is 0 when the primary output is below 1e-130.
std::string FragmentRatioLabel(const FragmentOutputAtExit& exit);

} // namespace zefo
