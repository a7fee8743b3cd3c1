#include "reactions/secondary/contribution_report.h"

#include "base/number_text.h"
#include "platform/AtomicFile.h"

namespace zefo {

namespace {

constexpr const char* kVersionText = "Version 10.1.71";
constexpr const char* kSeparator = "============================================================================\n";
constexpr const char* kNoValue = "   ..   ";
constexpr const char* kZero = "       0";
constexpr double kSmallestOutput = 1e-130;

std::string symbolOf(const Celement& nucleus) { return std::string(nucleus.GetSymbol()); }

double exitRatio(double numerator, double denominator)
{
    return denominator < kSmallestOutput ? -777.0 : numerator / denominator;
}

} // namespace

std::string ContributionUncorrectedText(double V)
{
    if (V > 1e-100)
        return StringPrintf("%8.2e", V);
    return V > 0.0 ? StringPrintf("%8.1e", V) : std::string(kZero);
}

std::string ContributionRatioText(double W, double V)
{
    if (V < kSmallestOutput)
        return kNoValue;
    const double ratio = W / V;
    return ratio > 1.0 ? StringPrintf("%8.3g", ratio) : StringPrintf("%8.2e", ratio);
}

std::string ContributionRelationText(double R, double V)
{
    if (V < kSmallestOutput)
        return kNoValue;
    if (R <= 0.0)
        return kZero;
    return R >= 1.0 && R < 10000.0 ? StringPrintf("%8.3f", R) : StringPrintf("%8.2e", R);
}

std::string ContributionReportText(const ContributionReportHeader& h, const std::vector<ContributionRow>& rows,
                                   const double (&s)[5])
{
    const std::string fragmentName = h.fragment.Name();
    const int A = h.fragment.GetA();
    const std::string symbol = symbolOf(h.fragment);
    std::string text = StringPrintf("   ZEFO CALCULATIONS  %s\n\n", kVersionText);
    text += StringPrintf("Date : %d/%d/%d    Time : %2d:%02d:%02d\n\n", h.moment.tm_mon + 1, h.moment.tm_mday,
                   h.moment.tm_year + 1900, h.moment.tm_hour, h.moment.tm_min, h.moment.tm_sec);
    text += StringPrintf("    Projectile : %s at %g MeV/u\n", h.projectileName.c_str(), h.energy_MeVu);
    text += StringPrintf("    Target     : %s Thickness : %-6g mg/cm2 (%-6g microns)\n", h.targetFormula.c_str(),
                   h.thickness_mgcm2, h.thickness_micron);
    text += StringPrintf("    Settings calculated on %s\n", fragmentName.c_str());
    text += StringPrintf("    Methods: EPAX Cross Section=%d     NP=%i\n", h.crossSectionSR + 1, h.distributionPoints);
    text += StringPrintf("\n\n%s", kSeparator);
    text += StringPrintf("          CONTRIBUTION OF SECONDARY REACTIONS  in output of %s\n\n", fragmentName.c_str());
    text += kSeparator;
    text += "     |   |   |      A      |      B     |      C     |    B/C   | relation |\n";
    text += " A El| Z | N |contribution | fragment   |   output   |          |  TOTAL / |\n";
    text += "     |   |   |from fragment|output with |  without   |          |  PRIMARY |\n";
    text += StringPrintf("     |   |   | into %3d%2s  |second.react|corrections |          |   after  |\n", A,
                   symbol.c_str());
    text += "     |   |   | w/out loss  |   & loss   |   & loss   |          |  target  |\n";
    text += kSeparator;
    for (const ContributionRow& row : rows) {
        if (!(row.C > 0.0))
            continue;
        const Celement nucleus(row.Z, row.N, row.Z, 0);
        text += StringPrintf("%3d%2s|%3d|%3d|   %.2e  |   %.2e |  %s  | %s | %s |\n", nucleus.GetA(),
                       symbolOf(nucleus).c_str(), row.Z, row.N, row.C, row.W,
                       ContributionUncorrectedText(row.V).c_str(), ContributionRatioText(row.W, row.V).c_str(),
                       ContributionRelationText(row.R, row.V).c_str());
    }
    text += kSeparator;
    text += StringPrintf("\n Characteristics of fragment output (%3d%s) after target\n\n", A, symbol.c_str());
    text += StringPrintf("Total output                %.2e\n", s[0]);
    text += StringPrintf("Primary fragments output    %.2e\n", s[1]);
    text += StringPrintf("Secondary fragments output  %.2e\n", s[2]);
    text += StringPrintf("Lost fragments              %.2e\n", s[3]);
    text += StringPrintf("Output without corrections  %.2e\n", s[4]);
    text += StringPrintf("B/C                         %.2e\n", exitRatio(s[0], s[4]));
    text += StringPrintf("Totat Output/ Primary       %.2e\n", exitRatio(s[0], s[1]));
    return text;
}

int SecondaryReactionReport(const std::filesystem::path& file, const ContributionReportHeader& header,
                            const std::vector<ContributionRow>& rows, const double (&exitProfiles)[5],
                            std::string* error)
{
    return WriteFileAtomically(file, ContributionReportText(header, rows, exitProfiles), error) ? 1 : 0;
}

} // namespace zefo
