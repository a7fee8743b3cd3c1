#pragma once
// Pieces of the text of the isotope information window that need no window: the template widths for a
// number of calculated settings, the number-format switch of the result table, the branching text and
// the lines of the special cases of a nucleus without settings.
#include <string>
#include <vector>

namespace zefo {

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

} // namespace IsotopeReport

} // namespace zefo
