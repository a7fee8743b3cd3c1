// The secondary-reaction contribution report: the column texts by value, the rows it keeps, the exit
// summary, and a write that fails without harming an earlier report.
#include "reactions/secondary/contribution_report.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zefo;

TEST(ContributionReport, ColumnTextsByValue)
{
    struct Case { double W, V, R; const char* uncorrected; const char* ratio; const char* relation; };
    const Case cases[] = {
        {2e-5, 2e-5, 1.0, "2.00e-05", "1.00e+00", "   1.000"},   // W/V exactly 1: %8.2e
        {3e-5, 2e-5, 2.5, "2.00e-05", "     1.5", "   2.500"},   // 1.5: %8.3g
        {1e-5, 2e-5, 12000.0, "2.00e-05", "5.00e-01", "1.20e+04"},
        {1e-5, 2e-5, 0.5, "2.00e-05", "5.00e-01", "5.00e-01"},
        {1e-5, 2e-5, 0.0, "2.00e-05", "5.00e-01", "       0"},
        {1e-120, 1e-110, 3.0, "1.0e-110", "1.00e-10", "   3.000"},   // V <= 1e-100: %8.1e
        {1e-5, 1e-131, 3.0, "1.0e-131", "   ..   ", "   ..   "},    // V < 1e-130: no ratios
        {1e-5, 0.0, 3.0, "       0", "   ..   ", "   ..   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.V);
        EXPECT_EQ(ContributionUncorrectedText(c.V), c.uncorrected);
        EXPECT_EQ(ContributionRatioText(c.W, c.V), c.ratio);
        EXPECT_EQ(ContributionRelationText(c.R, c.V), c.relation);
    }
}

namespace {

ContributionReportHeader header()
{
    ContributionReportHeader h;
    h.projectileName = "48Ca";
    h.energy_MeVu = 140.0;
    h.targetFormula = "Be";
    h.thickness_mgcm2 = 1000.0;
    h.thickness_micron = 5405.4;
    h.fragment = Celement(14, 28, 14, 0);   // 42Si
    h.crossSectionSR = 2;
    h.distributionPoints = 64;
    h.moment.tm_year = 2026 - 1900;
    h.moment.tm_mon = 2;
    h.moment.tm_mday = 7;
    h.moment.tm_hour = 9;
    h.moment.tm_min = 5;
    h.moment.tm_sec = 3;
    return h;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// The beam and an entry without contribution get no row; the header and the exit summary in their
// formats; a primary output of nothing at the exit gives -777 for the ratio.
TEST(ContributionReport, TextHasHeaderRowsOfContributorsAndExitSummary)
{
    const std::vector<ContributionRow> rows = {
        {20, 28, 0.0, 0.9, 1.0, 1.0},            // the beam: no contribution
        {16, 28, 2e-6, 1e-3, 1.2e-3, 1.1},
        {15, 28, 0.0, 1e-3, 1e-3, 1.0},          // no contribution
        {14, 28, 5e-7, 1e-4, 1e-4, 1.5},
    };
    const double exitProfiles[5] = {1.2e-5, 0.0, 1.2e-5, 3e-6, 1e-5};
    const std::vector<std::string> lines = linesOf(ContributionReportText(header(), rows, exitProfiles));

    ASSERT_GE(lines.size(), 30u);
    EXPECT_EQ(lines[0], "   ZEFO CALCULATIONS  Version 10.1.71");
    EXPECT_EQ(lines[2], "Date : 3/7/2026    Time :  9:05:03");
    EXPECT_EQ(lines[4], "    Projectile : 48Ca at 140 MeV/u");
    EXPECT_EQ(lines[5], "    Target     : Be Thickness : 1000   mg/cm2 (5405.4 microns)");
    EXPECT_EQ(lines[6], "    Settings calculated on 42Si");
    EXPECT_EQ(lines[7], "    Methods: EPAX Cross Section=3     NP=64");
    EXPECT_EQ(lines[17], "     |   |   | into  42Si  |second.react|corrections |          |   after  |");

    const auto separator = std::string(76, '=');
    std::vector<std::string> rowsWritten;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find('|') != std::string::npos && lines[i].find("e-") != std::string::npos)
            rowsWritten.push_back(lines[i]);
    ASSERT_EQ(rowsWritten.size(), 2u);
    EXPECT_EQ(rowsWritten[0], " 44S | 16| 28|   2.00e-06  |   1.00e-03 |  1.20e-03  | 8.33e-01 |    1.100 |");
    EXPECT_EQ(rowsWritten[1], " 42Si| 14| 28|   5.00e-07  |   1.00e-04 |  1.00e-04  | 1.00e+00 |    1.500 |");

    const std::size_t n = lines.size();
    EXPECT_EQ(lines[n - 9], " Characteristics of fragment output ( 42Si) after target");
    EXPECT_EQ(lines[n - 7], "Total output                1.20e-05");
    EXPECT_EQ(lines[n - 6], "Primary fragments output    0.00e+00");
    EXPECT_EQ(lines[n - 2], "B/C                         1.20e+00");
    EXPECT_EQ(lines[n - 1], "Totat Output/ Primary       -7.77e+02");
    EXPECT_EQ(lines[n - 11], separator);
}

// A report that cannot be written (the folder does not exist) says so and leaves nothing; one that can
// replaces the earlier file completely.
TEST(ContributionReport, WriteReplacesTheFileOrFailsVisibly)
{
    test::TempDir folder;
    const double exitProfiles[5] = {1.0, 1.0, 0.0, 0.0, 1.0};
    const std::vector<ContributionRow> rows = {{14, 28, 1e-6, 1e-3, 1e-3, 1.0}};

    std::string error;
    EXPECT_EQ(SecondaryReactionReport(folder / "missing" / kContributionReportName, header(), rows,
                                      exitProfiles, &error), 0);
    EXPECT_NE(error.find(kContributionReportName), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    const auto file = folder / kContributionReportName;
    test::WriteFile(file, std::string(20000, 'x'));
    ASSERT_EQ(SecondaryReactionReport(file, header(), rows, exitProfiles, &error), 1) << error;
    const std::string text = test::ReadFile(file);
    EXPECT_EQ(text.find('x' + std::string(10, 'x')), std::string::npos);
    EXPECT_EQ(text, ContributionReportText(header(), rows, exitProfiles));
}
