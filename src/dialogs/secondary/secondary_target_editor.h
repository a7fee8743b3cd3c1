#pragma once
// The editor behind "Options of Fragment Production in Material (wedge)": a working copy of the
// secondary-target options (dimension, tertiary production, kinematics method, rate threshold) and the two
// corners of the daughter region, stored into the record only at OK. The corners are nuclei the user
// chooses in any order; OK stores the region's ordered limits (smaller Z and N first).
#include "nucdata/Celement.h"
#include "options/s_ST_option.h"

#include <string>
#include <vector>

namespace zefo {

class SecondaryTargetEditor {
public:
    static constexpr int kAccurate = 16;   // points of the distributions
    static constexpr int kFast = 8;
    static constexpr int kGaussianMethod = 1;
    static constexpr int kThresholdLength = 25;   // characters read from the threshold cell
    // Commands to the main window after OK: menu texts, then forget the calculated rates.
    static constexpr int kCmRefreshMenuTexts = 26203;
    static constexpr int kCmClearRates = 26208;

    // edited: the record OK writes (not owned); projectile: the other corner of "Set all to Accurate";
    // countedMatterBlocks: CountedBlockOrdinal of the whole line (above 1: the statistics exist and OK tells
    // the main window).
    SecondaryTargetEditor(s_ST_option& edited, const Celement& projectile, int countedMatterBlocks);

    // The choices as shown; method -1: no method radio selected.
    bool accurate = true;     // 16 points, else 8
    bool tertiary = true;
    int method = 0;
    std::string thresholdText;
    Celement corners[2];      // first: (MinZ, MinN) of the region when opened, second: (MaxZ, MaxN)

    // Limits of the region the corners span.
    s_nuclide_region ShownRegion() const;
    // The dimension radios are off while the Gaussian method is chosen.
    bool DimensionEnabled() const { return method != kGaussianMethod; }
    bool StatisticsEnabled() const { return m_countedMatterBlocks > 1; }

    // 16 points, tertiary production, distributions; the region from 1H to the projectile.
    void SetAccurate();
    // 8 points, no tertiary production, Gaussian; the region stays.
    void SetFast();

    // The threshold as the cell shows it: "%.3g", tidied.
    static std::string ThresholdText(double threshold_pps);
    // The cell's number (at most kThresholdLength characters); text that is not a number reads 0.
    static double ReadThreshold(const std::string& text);

    // Stores the choices: dimension, tertiary, method (unchanged without one), threshold, and the daughter
    // region as (MinZ, MaxZ, MinN, MaxN) into (Z0, Z1, N0, N1). Returns the commands the main window is
    // sent afterwards: 26203 then 26208 with more than one counted matter block, else none.
    std::vector<int> Store() const;

private:
    s_ST_option& m_edited;
    Celement m_projectile;
    int m_countedMatterBlocks;
};

} // namespace zefo
