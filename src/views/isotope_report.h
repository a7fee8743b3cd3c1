#pragma once
// Pieces of the text of the isotope information window that need no window: the template widths for a
// number of calculated settings, the number-format switch of the result table, the branching text and
// the lines of the special cases of a nucleus without settings.
#include "nucdata/ReactionPartners.h"

#include <memory>
#include <string>
#include <vector>

namespace zefo {

class Ccalc;
class Celement;
class CalculatedFragmentStore;
class Session;
struct CalculationState;
struct LineSetup;
struct NuclearData;
struct NumericServices;
struct Options;

namespace IsotopeReport {

// Widths of the rule and blank template lines for n listed settings (n below 1 counts as 1):
// 10n + 34 dashes and max(99, 10n + 44) blanks.
struct TemplateWidths {
    int ruleDashes;
    int blanks;
};
TemplateWidths TemplateLengths(int settings);

// Character column of the value of listed setting j.
inline int SettingColumn(int j) { return 35 + 10 * j; }

// Value text of a result-table cell: the raw entry (times 100 for a percent column) in the column's own
// format, switched for percent columns and entries above 1000 ("%.2e" below 1e-5 or above 1, "%.3f" below
// 0.01; the tests use the raw entry), tidied.
std::string ResultValueText(double raw, bool percentColumn, const char* columnFormat);

// "<100P>%, <100(1-P)>%" of a two-mode decay: a missing ratio counts as 0.5, others are clamped to 0..1.
std::string BranchingText(double firstModeRatio);

// Lines shown under the title of a nucleus: with no calculated setting in the full mode the zero
// transmission line and, by the status (0 or below: does not exist; 15 unbound and 16 unknown unless
// shown by the options), the special-case line; otherwise one blank line (`blank`).
std::vector<std::string> TransmissionCaseLines(int status, bool noSettings, int mode, bool showUnbound,
                                               bool showUnknown, const std::string& blank);

// The optional buttons of the window: which are made, and what they need.
struct Buttons {
    bool isomerChart = false;      // "Isomer (TEVAN)": the nucleus is in the isomer chart list
    int isomerChartNumber = -1;    // its document number there
    bool storedIsomers = false;    // "Isomer (ZEFO)": the isomer table holds a record of it
    bool discovery = false;        // "Discovery": its discovery code is at least 1
};

// What the report reads: the options, the line with its result columns, the calculation (store of
// calculated fragments and working fragment), the nuclear data and the reaction partners (for the fission
// Q value). The database, isomer and half-life lookups use the tables installed in the program.
struct Sources {
    Options& options;
    NumericServices& numerics;
    LineSetup& setup;
    CalculationState& calculation;
    NuclearData& nuclear;
    ReactionPartners partners;
};

struct Report {
    Report();
    Report(Report&&) noexcept;
    ~Report();

    std::vector<std::string> lines;       // markers included, tabs expanded
    Buttons buttons;
    std::vector<int> settings;            // store indexes of the listed settings, highest first
    bool noSettings = false;
    bool databaseFound = false;
    std::unique_ptr<Ccalc> substitute;    // made when the store holds no setting of the nucleus
    int blankLength = 100;                // template buffer lengths for the window (blanks + 1, dashes + 1)
    int longestLine = 45;
    // A copy of the first listed setting, or of the substitute: what "Transm.Analysis" opens on.
    std::unique_ptr<Ccalc> first;
};

// Everything known about the nucleus as the lines of its information window: mode 0 full (settings, charge
// states, result table, transmission remarks), mode 1 information only. In mode 0 without a stored setting
// the working fragment, taken over by the nucleus, stands in for one; with charge states switched on it is
// transported once through the line.
Report Build(const Celement& nucleus, int mode, const Sources& sources);
// What the report reads of a session: its contexts and the reaction partners of its nuclear data.
Sources SourcesOf(Session& session);

} // namespace IsotopeReport

} // namespace zefo
