#include "views/isotope_report.h"

#include "base/missing_value.h"
#include "base/number_text.h"

#include <algorithm>

namespace zefo::IsotopeReport {

TemplateWidths TemplateLengths(int settings)
{
    const int n = std::max(1, settings);
    return {10 * n + 34, std::max(99, 10 * n + 44)};
}

std::string ResultValueText(double raw, bool percentColumn, const char* columnFormat)
{
    const char* format = columnFormat;
    if (percentColumn || raw > 1000) {
        if (raw > 0 && raw < 0.00001) format = "%.2e";
        else if (raw < 0.01) format = "%.3f";
        else if (raw > 1) format = "%.2e";
    }
    return FormatNumber(format, percentColumn ? raw * 100.0 : raw);
}

std::string BranchingText(double firstModeRatio)
{
    double p = IsMissing(firstModeRatio) ? 0.5 : std::clamp(firstModeRatio, 0.0, 1.0);
    return FormatNumber("%.3f", 100.0 * p) + "%, " + FormatNumber("%.3f", 100.0 * (1.0 - p)) + "%";
}

std::vector<std::string> TransmissionCaseLines(int status, bool noSettings, int mode, bool showUnbound,
                                               bool showUnknown, const std::string& blank)
{
    if (!noSettings || mode == 1) return {blank};
    std::vector<std::string> lines{"_Transmission of this isotope is 0!"};
    int specialCase = -1;
    if (status <= 0) specialCase = 0;
    else if (status == 15 && !showUnbound) specialCase = 1;
    else if (status == 16 && !showUnknown) specialCase = 2;
    static const char* const kCases[] = {"Isotope does not exist!", "Unbound isotope!", "Unknown isotope!"};
    if (specialCase >= 0) {
        std::string line = std::string("_Special case: ") + kCases[specialCase];
        if (specialCase > 0) line += "  See \"isotope show options\".";
        lines.push_back(line);
    }
    return lines;
}

} // namespace zefo::IsotopeReport
