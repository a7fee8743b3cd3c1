#pragma once
// The fit of the abrasion-ablation model's two excitation parameters to the user's cross sections: a scan
// over a rectangular grid of the excitation energy per abraded nucleon <E*> (MeV) and its width sigma
// (MeV). At each grid point the model is recalculated and compared with the user cross sections of the
// current reaction, along one chain of nuclides (local) and over every item of the file (total). Each point
// gives five weighted figures of merit: ln of the local and the total chi-square, the local and the total
// mean |log10 model - log10 data|, and their sum. Results go to a result text (one line per good point)
// and a statistics text (the extremes of each figure).
//
// The model is reached through AbrasionAblationFitModel: the program answers with its evaporation
// calculation, tests with a fake.
#include "options/s_datafit_options.h"
#include "views/s_scan_extremes.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class CSfile;

class AbrasionAblationFitModel {
public:
    virtual ~AbrasionAblationFitModel() = default;
    // Recalculates the model's cross sections with the excitation energy coefficient (MeV per abraded
    // nucleon) and its width (MeV).
    virtual void Recalculate(double energyCoef_MeV, double sigmaCoef_MeV) = 0;
    // The model's cross section (mb) of the nucleus (A, Z) from the last calculation; 0 when absent.
    virtual double CrossSection(int A, int Z) = 0;
    // The lowest Z the calculation went down to.
    virtual int LowestZ() = 0;
};

// The comparison of one grid point.
struct UserCrossSectionComparison {
    int localCount = 0;
    int totalCount = 0;
    double localChi2 = 0.0;      // sum of (m - s)^2 / s
    double totalChi2 = 0.0;
    double localLogDif = 0.0;    // mean |log10 m - log10 s|
    double totalLogDif = 0.0;
    bool operator==(const UserCrossSectionComparison&) const = default;
};

// What a comparison compares: the user's items and those of the current reaction, the chain of the local
// comparison as nuclide codes Z * 1000 + N in chain order (-777 where the chain has no nuclide), and
// whether the total comparison is made ([CSfile] "Chi2" > 0).
struct ComparisonInput {
    const CSfile* userData = nullptr;   // not owned
    int mechanism = 0;
    std::vector<int> chainCodes;
    bool total = true;
};

// Compares the model's last calculation with the user data. A stop (stopRequested answering true between
// nuclides) gives none. Sums of points with data s > 0 and model m >= 1e-50 (total) or m > 0 (local); the
// log differences are divided by their counts. The counts and sums are set only when the total count is
// above 0.
std::optional<UserCrossSectionComparison> CompareWithUserCrossSections(
    AbrasionAblationFitModel& model, const ComparisonInput& input, const std::function<bool()>& stopRequested);

// The nuclide codes of the chain (kind 0..8, value) over the stretch where the nuclide grid knows nuclei
// (nucdata/nuclide_chains.h), -777 where the chain has none.
std::vector<int> LocalChainCodes(int chainKind, int chainValue);
// The label of a chain kind: "Z", "A", "N", "N-Z", "N-2Z", "<N>/Z", "sum Z=cst", "sum A=cst", "sum N=cst".
const char* ChainKindLabel(int chainKind);

// Grid step of n values from min to max: (max - min) / (n - 1), (max - min) for n below 2, and 1.0 when
// that is below 1e-10.
double FitGridStep(double min, double max, int n);

// The five figures, in the order of the files and the plot windows.
inline constexpr int kFitFigures = 5;
inline constexpr std::array<const char*, kFitFigures> kFitFigureNames = {"Chi2 Local", "LogDif local",
                                                                         "Chi2 Total", "LogDif Total", "Combined"};

// The whole scan: the grid and, per grid point V = iE * S_N + iS, the five weighted figures (-777 for a
// point without a positive chi-square).
struct AbrasionAblationFitResult {
    int points = 0;
    double dE = 0.0, dS = 0.0;
    std::vector<double> energy, sigma, energyHalf, sigmaHalf;
    std::array<std::vector<double>, kFitFigures> figures;
    std::array<s_scan_extremes, kFitFigures> extremes;
    bool stopped = false;
};

// What the scan asks of the program around it.
struct FitScanSteps {
    std::function<void(int ms)> wait;                          // 200 ms at every point
    std::function<bool()> stopRequested;                       // ESC since the last poll
    std::function<void(int percent, const std::string& message)> progress;
    std::function<double()> clockSeconds;
};

// Runs the scan: sigma outer, energy inner. Writes the result-file header and one line per good point to
// netFile (null: none). The stop ends both loops at once.
AbrasionAblationFitResult RunAbrasionAblationFit(const s_datafit_options& grid, AbrasionAblationFitModel& model,
                                                 const ComparisonInput& input, const FitScanSteps& steps,
                                                 std::FILE* netFile);
// The statistics text: a header and the extremes of the five figures.
void WriteFitStatistics(std::FILE* file, const std::array<s_scan_extremes, kFitFigures>& extremes);

} // namespace zefo
