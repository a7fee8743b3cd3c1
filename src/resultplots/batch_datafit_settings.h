#pragma once
// What the settings dialogs of the batch rate run and of the abrasion-ablation fit to user cross sections
// do to their records besides showing them: the batch rectangle from its two corners, the fit's
// conditions, its line and lowest Z, and its grid made usable on OK.
#include "options/s_batch_options.h"
#include "options/s_datafit_options.h"

#include <string>

namespace zefo {

// The chart the batch corners are chosen on: Z 1..200, N 0..500.
constexpr int kBatchChartMaxZ = 200;
constexpr int kBatchChartMaxN = 500;

// A corner outside the chart is moved to its nearest edge.
void ClampBatchCorner(int& Z, int& N);

// The rectangle shown for the corners in either order: smallest Z, smallest N, largest Z, largest N.
struct BatchRectangle {
    int Zmin = 0, Nmin = 0, Zmax = 0, Nmax = 0;
    bool operator==(const BatchRectangle&) const = default;
};
BatchRectangle BatchRectangleOf(const s_batch_options& batch);

// What the fit needs of the program, checked in this order; the first that fails is reported by its
// number: 1 projectile fragmentation is the production mechanism, 2 the cross sections come from the
// abrasion-ablation method, 3 at least two user cross sections are in memory, 4 the user cross sections
// are switched on for the plots.
struct DataFitConditions {
    int mechanism = 0;
    int crossSectionMethod = 0;
    int userCrossSections = 0;
    int userFileShown = 1;
};
// 0 when all hold.
int FailedDataFitCondition(const DataFitConditions& c);
// "Error! It is impossible to make analysis! See condition #n".
std::string DataFitConditionText(int condition);

// The kinds of the line the fit compares along: "Z", "A", "N", "N-Z", "N-2Z"; a stored kind outside 0..4
// becomes 0.
constexpr int kDataFitLineKinds = 5;
int DataFitLineKind(int stored);
const char* DataFitLineKindName(int kind);
// "Z = 11".
std::string DataFitLineText(int kind, int value);

// The lowest Z of the fit as the dialog shows it: along a "Z" line at most the line's Z; then 1 when below
// 1 or above the projectile's Z.
int DataFitLowestZ(int lowestZ, int lineKind, int lineValue, int projectileZ);

// On OK: the <E*> and sigma ranges and point counts made usable by the scan-range rule.
void FinishDataFitRanges(s_datafit_options& s);

} // namespace zefo
