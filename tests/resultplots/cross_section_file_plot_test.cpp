/*
 * Checks the steps that turn a cross section file into a two-dimensional plot. The file's comment
 * is searched for the marker of an evaporation code, the entries of one mechanism become cells
 * with N along x and Z along y, and the marker then widens the ranges of the map and decides the
 * title and the three label lines. Without a marker the labels fall back on the file name and the
 * comment text.
 */
#include "resultplots/cross_section_file_plot.h"

#include "nucdata/CSfile.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

TEST(CrossSectionFilePlot, EvaporationMarkers)
{
    struct Case {
        const char* comment;
        int kind, Z, N;
        double excitation, formation;
        int mode;
        double spin;
    };
    // The numbers after the code's name are Z, N, excitation energy, formation cross section, mode
    // and spin. The marker may stand on any line of the comment, but a name without the
    // exclamation mark directly before it, or without numbers after it, does not count. When both
    // codes appear, PACE4 wins even though it comes later in the text.
    const Case cases[] = {
        {"! 40Ar + 12C\r\n!PACE4 24 28 80.5 950.0 2 41.5  ", EvaporationMarker::kPace4, 24, 28, 80.5, 950.0, 2, 41.5},
        {"!Gemini 50 70 120 12.5 1 30\r\n", EvaporationMarker::kGemini, 50, 70, 120.0, 12.5, 1, 30.0},
        // Both: the first code's marker counts.
        {"!Gemini 50 70 120 12.5 1 30\r\n!PACE4 24 28 80.5 950 1 0", EvaporationMarker::kPace4, 24, 28, 80.5, 950.0,
         1, 0.0},
        {"! no marker here, only PACE4 mentioned\r\n", EvaporationMarker::kNone, 0, 0, 0.0, 0.0, 0, 0.0},
        {"!PACE4\r\n", EvaporationMarker::kNone, 0, 0, 0.0, 0.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        const EvaporationMarker m = FindEvaporationMarker(c.comment);
        EXPECT_EQ(m.kind, c.kind);
        // The zeros in the rows without a marker are only fillers, so the other fields are not
        // compared.
        if (c.kind == EvaporationMarker::kNone)
            continue;
        EXPECT_EQ(m.Z, c.Z);
        EXPECT_EQ(m.N, c.N);
        EXPECT_DOUBLE_EQ(m.excitation, c.excitation);
        EXPECT_DOUBLE_EQ(m.formation, c.formation);
        EXPECT_EQ(m.mode, c.mode);
        EXPECT_DOUBLE_EQ(m.maxSpin, c.spin);
    }
}

TEST(CrossSectionFilePlot, CellsOfTheCurrentMechanismAndTheirExtremes)
{
    CSfile file;
    // The last two numbers are the extra values whose mean, (30 + 40) / 2 = 35, is plotted as
    // excitation energy.
    file.AddOrUpdate(Celement(20, 24, 0, 0), 12.5, 0.0, 1, 30.0, 40.0);
    file.AddOrUpdate(Celement(21, 25, 0, 0), 3.0, 0.0, 1, 20.0, 22.0);
    file.AddOrUpdate(Celement(10, 10, 0, 0), 99.0, 0.0, 0);   // another mechanism
    const EvaporationMarker none;

    const CrossSectionFileMap values = CrossSectionFileCells(file, 1, kCrossSectionFileValues, none);
    ASSERT_EQ(values.value.size(), 2u);
    EXPECT_EQ(values.x, (std::vector<double>{24, 25}));
    EXPECT_EQ(values.y, (std::vector<double>{20, 21}));
    EXPECT_EQ(values.value, (std::vector<double>{12.5, 3.0}));
    // Each side lies 0.6 beyond the outermost nucleus: 24 - 0.6 here, and 25 + 0.6 for the upper
    // end.
    EXPECT_DOUBLE_EQ(values.xMin(), 23.4);
    EXPECT_DOUBLE_EQ(values.xMax(), 25.6);
    EXPECT_DOUBLE_EQ(values.yMin(), 19.4);
    EXPECT_DOUBLE_EQ(values.yMax(), 21.6);
    EXPECT_DOUBLE_EQ(values.low, 3.0);
    EXPECT_DOUBLE_EQ(values.high, 12.5);

    // Excitation energies: the mean of the two extra values.
    const CrossSectionFileMap energies = CrossSectionFileCells(file, 1, kCrossSectionFileExcitation, none);
    EXPECT_EQ(energies.value, (std::vector<double>{35.0, 21.0}));

    // A marker reaches up to the compound nucleus and down to its formation cross section.
    EvaporationMarker pace;
    pace.kind = EvaporationMarker::kPace4;
    pace.Z = 24;
    pace.N = 28;
    pace.formation = 0.5;
    const CrossSectionFileMap framed = CrossSectionFileCells(file, 1, kCrossSectionFileValues, pace);
    // The compound nucleus at N = 28 lies beyond the cells, so the upper end moves to 28 + 1.1,
    // while the lower end stays with the cells.
    EXPECT_DOUBLE_EQ(framed.xMax(), 29.1);
    EXPECT_DOUBLE_EQ(framed.yMax(), 25.1);
    EXPECT_DOUBLE_EQ(framed.xMin(), 23.4);
    EXPECT_DOUBLE_EQ(framed.low, 0.5);

    EXPECT_TRUE(CrossSectionFileCells(file, 3, kCrossSectionFileValues, none).empty());
}

TEST(CrossSectionFilePlot, TitlesAndLabels)
{
    EvaporationMarker m;
    EXPECT_EQ(CrossSectionFileTitle(kCrossSectionFileValues, m), "Cross-sections");
    EXPECT_EQ(CrossSectionFileTitle(kCrossSectionFileExcitation, m), "Excitation energy");
    m.kind = EvaporationMarker::kGemini;
    EXPECT_EQ(CrossSectionFileTitle(kCrossSectionFileValues, m), "Cross-sections (GEMINI)");
    m.kind = EvaporationMarker::kPace4;
    EXPECT_EQ(CrossSectionFileTitle(kCrossSectionFileExcitation, m), "Excitation energy (PACE4)");

    // A PACE4 marker of mode 1 has no spin text; mode 2 has.
    m.Z = 24;
    m.N = 28;
    m.excitation = 80.54;
    m.formation = 950.0;
    m.mode = 1;
    // Set already for mode 1, so its absence from the label there is due to the mode and not to a
    // missing value.
    m.maxSpin = 41.5;
    auto labels = CrossSectionFileLabels(m, "$52$Cr", "/data/run.cs4", "!PACE4 ...");
    EXPECT_EQ(labels[0], "EVAPORATION  -  Compound nucleus $52$Cr;   Mode 1");
    EXPECT_EQ(labels[1], "Excitation energy 80.5 MeV");
    EXPECT_EQ(labels[2], "Compound nucleus formation cross section: 9.50e+02 mb");
    m.mode = 2;
    labels = CrossSectionFileLabels(m, "$52$Cr", "", "");
    EXPECT_EQ(labels[1], "Excitation energy 80.5 MeV;   Max.compound nucleus spin 41.5 hbar");

    // Without a marker: the file's name and its first two comment lines, each cut to 399 characters.
    const std::string longLine(500, 'x');
    // All leading exclamation marks go, but the space behind them stays. The cut comes after that
    // removal, otherwise only 398 letters would remain. The third line is ignored.
    labels = CrossSectionFileLabels({}, "", "/data/CrossSections/run.cs4", "!! first line\r\n!" + longLine + "\r\n!third  ");
    EXPECT_EQ(labels[0], "input file: \"run.cs4\"");
    EXPECT_EQ(labels[1], " first line");
    EXPECT_EQ(labels[2], std::string(399, 'x'));
    // Trailing blanks are dropped, and a missing path or second line gives an empty label.
    labels = CrossSectionFileLabels({}, "", "", "!only one  ");
    EXPECT_EQ(labels[0], "");
    EXPECT_EQ(labels[1], "only one");
    EXPECT_EQ(labels[2], "");
}
