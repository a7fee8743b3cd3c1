#pragma once
// The rate tables an installation may hold under the program folder's "bin/rates/": expected rates of
// radioactive beams at several facilities (not shipped: they are the facilities' own predictions), in the
// user cross-section file format with the rate (pps) in the value column. A table is shown as a
// nuclide-chart map of rates or, with its status grid, of beams.
#include <array>
#include <string>
#include <vector>

namespace zefo {

struct RateTableFiles {
    const char* rateFile;     // under "bin/rates/"
    const char* statusFile;   // status grid of the beams map; empty: none
    const char* listFile;     // isotope list; empty: none
    const char* title;        // the plot window's title
};

constexpr int kRateTableCount = 6;
// The table whose rates tell which unknown nuclei the facility would make ("Location of DURM isotopes").
constexpr int kFacilityRateTable = 1;

// Table 0..5 (an index outside gives table 0).
const RateTableFiles& RateTable(int index);
// The three label lines drawn under the title; '$' marks enclose raised or highlighted text.
std::array<std::string, 3> RateTableLabels(int index);

// A rate table read for plotting: one cell per item, x = N and y = Z with half widths 0.5.
struct RateTablePoints {
    std::vector<double> N, Z, rates;   // pps
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;   // plot ranges: cell edges widened by 0.1
    double rateMin = 0, rateMax = 0;
    std::string statusPath, listPath;   // full paths; empty where the table has none
    int graphKind = 25;                 // 25 rates, 35 beams
};

// What reading gave: the points, or the message box to show (text and caption) and nothing to plot.
struct RateTableRead {
    bool ok = false;
    RateTablePoints points;
    std::string messageText, messageCaption;
};

// The rate file of table index in the installation in programFolder (ending in a separator).
std::string RateTablePath(const std::string& programFolder, int index);
// What a table that is not installed needs, for its greyed-out menu item: the file and where it goes. The
// tables are a facility's own predictions, not public data: the program does not ship them.
std::string MissingRateTableText(int index);

// Reads table index of the installation in programFolder (ending in a separator) for the rates
// (beams false) or the beams map. A missing file gives "File is absent!" with what it needs and the folder
// it goes into, a file without items "No data in the file!!"; progress(percent) is told while the items
// are taken.
RateTableRead ReadRateTable(const std::string& programFolder, int index, bool beams,
                            void (*progress)(void* context, int percent) = nullptr, void* context = nullptr);

} // namespace zefo
