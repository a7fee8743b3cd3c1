#pragma once
// The report of the secondary-reaction contributions, "contribution.txt": for the fragment of interest,
// how much each nucleus of the thick-target list feeds it through secondary reactions, and the fragment's
// output after the target. Written to the user folder through a temporary file, so that a failed write
// leaves an earlier report whole.
#include "nucdata/Celement.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace zefo {

inline constexpr const char* kContributionReportName = "contribution.txt";

struct ContributionReportHeader {
    std::string projectileName;
    double energy_MeVu = 0.0;
    std::string targetFormula;
    double thickness_mgcm2 = 0.0;
    double thickness_micron = 0.0;
    Celement fragment;
    int crossSectionSR = 2;          // printed plus 1
    int distributionPoints = 64;
    std::tm moment{};                // the moment of writing
};

// One list entry: contribution C into the fragment, total output W, output without corrections V and
// total over primary R.
struct ContributionRow {
    int Z = 0;
    int N = 0;
    double C = 0.0;
    double W = 0.0;
    double V = 0.0;
    double R = 0.0;
};

// The three eight-character columns of a row: output without corrections, W/V and the relation.
std::string ContributionUncorrectedText(double V);
std::string ContributionRatioText(double W, double V);
std::string ContributionRelationText(double R, double V);

// The whole report text; exitProfiles are s0..s4 (total, primary, secondary, lost, without corrections) at
// the target exit.
std::string ContributionReportText(const ContributionReportHeader& header, const std::vector<ContributionRow>& rows,
                                   const double (&exitProfiles)[5]);
// Writes the report of the list's entries (one row each: Z, N, C, W, V, R) to file: 1 when written, 0 when
// it could not be (error names the file and why; an earlier report stays whole).
int SecondaryReactionReport(const std::filesystem::path& file, const ContributionReportHeader& header,
                            const std::vector<ContributionRow>& rows, const double (&exitProfiles)[5],
                            std::string* error = nullptr);

} // namespace zefo
