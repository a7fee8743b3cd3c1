// The compound list as the chooser reads it (sections, header, malformed and over-long lines), the fixed
// columns of its rows, the formula syntax, a row applied to a material, and the list the program ships.
#include "dialogs/materials/compound_list.h"

#include "nucdata/Compound.h"
#include "nucdata/element_table.h"
#include "options/LayerDefaults.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace zefo;

namespace {

// A header, then the four sections and a fifth; the last line has no line end.
constexpr const char* kFixture = "Materials of the test, name,formula,density\n"
                                 "comment, with, commas\n"
                                 "* nuclear\n"
                                 "Iron,Fe,7.874\n"
                                 "no commas here\n"
                                 "one comma,only\n"
                                 "* plastics\n"
                                 "* liquids\n"
                                 "Water,H2O,1.0\n"
                                 "* gases\n"
                                 "Nitrogen,N2,0.0011647\r\n"
                                 "* fifth section\n"
                                 "Beyond,Fe,1.0\n"
                                 "* gases again\n"
                                 "Unterminated,Ar,0.00166";

std::vector<std::string> rowNames(const std::vector<std::string>& rows)
{
    std::vector<std::string> names;
    for (const std::string& row : rows)
        names.push_back(row.substr(0, row.find_last_not_of(' ', kFormulaColumn - 1) + 1));
    return names;
}

Compound carbonLayer()
{
    Compound layer(LayerDefaults{}, 6, 100.0, 1);   // 100 mg/cm2 of carbon
    layer.SetAngle(30.0);
    return layer;
}

} // namespace

TEST(CompoundList, SectionsRowsAndWhatIsSkipped)
{
    const CompoundList list = ParseCompoundList(kFixture);
    using Names = std::vector<std::string>;
    EXPECT_EQ(rowNames(list.sections[0]), (Names{"Iron"}));   // the header's commas make no row
    EXPECT_EQ(rowNames(list.sections[1]), Names{});
    EXPECT_EQ(rowNames(list.sections[2]), (Names{"Water"}));
    // Neither the fifth section nor an unterminated last line gives a row.
    EXPECT_EQ(rowNames(list.sections[3]), (Names{"Nitrogen"}));
    // A CR before the line end is not part of the density.
    EXPECT_EQ(list.sections[3][0], FormatCompoundRow("Nitrogen", "N2", "0.0011647"));
}

TEST(CompoundList, LongLinesAreSeenIn199CharacterChunks)
{
    // A line of 198 characters and its line end is one chunk; one character more, and the chunk lacks the
    // line end (skipped) and the line end alone follows (no row).
    const std::string fits = "Fits," + std::string(198 - 9, 'y') + ",1.0";
    ASSERT_EQ(fits.size(), 198u);
    const std::string tooLong = "Long," + std::string(199 - 9, 'y') + ",1.0";
    // 199 characters without a comma, then a row: the rest of the line reads as a row of its own.
    const std::string cut = std::string(199, 'x') + "Tail,Ne,0.9";
    const CompoundList list = ParseCompoundList("*\n" + fits + "\n" + tooLong + "\n" + cut + "\n");
    ASSERT_EQ(list.sections[0].size(), 2u);
    EXPECT_EQ(list.sections[0][0].substr(0, 4), "Fits");
    EXPECT_EQ(list.sections[0][1].substr(0, 4), "Tail");
}

TEST(CompoundList, FileThatCannotBeOpenedNamesItsPath)
{
    const std::string missing = (std::filesystem::temp_directory_path() / "no-such-folder-zefo" / "compound.dat").string();
    const Result<CompoundList> result = ReadCompoundList(missing);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error.message, "Cannot read \"" + missing + "\": no such file.");

    // A folder or a FIFO in the list's place: a failure naming it and why (a folder threw and ended the
    // program, a FIFO held the dialog until some program wrote to it; then the path alone was told).
    const test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.dat");
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
    const struct { const char* name; const char* why; } refusals[] = {
        {"folder.dat", "it is a folder, not a file."},
        {"pipe.dat", "it is not a regular file."},
    };
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.name);
        const Result<CompoundList> refused = ReadCompoundList((dir / row.name).string());
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error.message, "Cannot read \"" + (dir / row.name).string() + "\": " + row.why);
    }

    const auto path = dir / "compound.dat";
    std::ofstream(path, std::ios::binary) << kFixture;
    const Result<CompoundList> read = ReadCompoundList(path.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read.value, ParseCompoundList(kFixture));
}

TEST(CompoundList, RowColumns)
{
    struct Row { const char* what; const char* name; const char* formula; const char* density; std::string expected; };
    const Row rows[] = {
        {"fields at 0, 32, 54, one blank after", "Water", "H2O", "1.0",
         "Water" + std::string(27, ' ') + "H2O" + std::string(19, ' ') + "1.0 "},
        {"a name of 32 characters reaches the formula", "N2345678901234567890123456789012", "N2", "1",
         "N2345678901234567890123456789012N2" + std::string(20, ' ') + "1 "},
        {"a longer name pushes the formula out of its column", "N23456789012345678901234567890123", "N2", "1",
         "N23456789012345678901234567890123N2" + std::string(19, ' ') + "1 "},
        {"empty fields", "", "", "", std::string(54, ' ') + " "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FormatCompoundRow(row.name, row.formula, row.density), row.expected);
    }
}

TEST(CompoundList, FormulaSyntax)
{
    using E = std::vector<FormulaElement>;
    struct Case { const char* formula; E expected; };
    const Case cases[] = {
        {"H2O", {{"H ", 2}, {"O ", 1}}},
        {"N2", {{"N ", 2}}},
        {"Fe", {{"Fe", 1}}},
        {"C8H8", {{"C ", 8}, {"H ", 8}}},
        {"CH4", {{"CH", 4}}},                      // a one-letter symbol before another needs its count
        {"C1H4", {{"C ", 1}, {"H ", 4}}},
        {"C0O2", {{"C ", 1}, {"O ", 2}}},          // a count of 0 is 1
        {"Si 12O", {{"Si", 12}, {"O ", 1}}},       // blanks before the count are skipped
        {"(C2H4)n", {{"C ", 2}, {"H ", 4}, {"n ", 1}}},
        {"H1Li2Be3B4C5N6", {{"H ", 1}, {"Li", 2}, {"Be", 3}, {"B ", 4}, {"C ", 5}}},   // five at most
        {"Co41Cr22Fe20Ni13Mn2", {{"Co", 41}, {"Cr", 22}, {"Fe", 20}, {"Ni", 13}, {"Mn", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(ParseCompoundFormula(FormatCompoundRow("Name", c.formula, "1.0")), c.expected);
    }
    // Only columns 32 to 52 hold the formula: the 22nd character of a long formula is not read.
    EXPECT_EQ(ParseCompoundFormula(FormatCompoundRow("Name", "H" + std::string(20, ' ') + "N", "1.0")),
              (E{{"H ", 1}}));
    EXPECT_EQ(ParseCompoundFormula(FormatCompoundRow("Name", "H" + std::string(19, ' ') + "N", "1.0")),
              (E{{"H ", 1}, {"N ", 1}}));
    // Short rows are never read past.
    for (const char* shortRow : {"", "Water", "Water,H2O,1.0"})
        EXPECT_TRUE(ParseCompoundFormula(shortRow).empty()) << shortRow;
    EXPECT_EQ(CompoundRowDensity_gcm3(std::string(40, ' ') + "H2O"), 0.0);
    EXPECT_EQ(CompoundRowDensity_gcm3(FormatCompoundRow("Water", "H2O", "0.998 g/cm3")), 0.998);
}

TEST(CompoundList, RowReplacesCompositionStateAndDensity)
{
    Compound layer = carbonLayer();
    layer.SetGas();
    ApplyCompoundRow(layer, FormatCompoundRow("Water", "H2O", "1.0"), 2);
    EXPECT_TRUE(layer.IsSolid());
    EXPECT_EQ(layer.CountIngredients(), 2);
    EXPECT_EQ(layer.GetElementZ(0), 1);
    EXPECT_EQ(layer.GetElementInt(0), 2);
    EXPECT_EQ(layer.GetElementZ(1), 8);
    EXPECT_EQ(layer.GetElementInt(1), 1);
    EXPECT_EQ(layer.GetDensity(), 1.0);
    // The thickness in the current unit, the unit and the angle stay.
    EXPECT_EQ(layer.UnitIndex(), 1);
    EXPECT_EQ(layer.GetThickness(), 100.0);
    EXPECT_EQ(layer.GetAngle(), 30.0);
    EXPECT_DOUBLE_EQ(layer.ThicknessInUnit(0), 1000.0);   // 100 mg/cm2 of 1 g/cm3

    // A gas row makes a gas; a five-element row replaces every ingredient of an earlier one.
    ApplyCompoundRow(layer, FormatCompoundRow("Steel", "Fe69Cr20Ni9Mn2C1", "8.0"), 0);
    EXPECT_EQ(layer.CountIngredients(), 5);
    ApplyCompoundRow(layer, FormatCompoundRow("Nitrogen", "N2", "0.0011647"), kGasSection);
    EXPECT_FALSE(layer.IsSolid());
    EXPECT_EQ(layer.CountIngredients(), 1);
    EXPECT_EQ(layer.FormulaText(-1), "N2");
    EXPECT_EQ(layer.GetDensity(), 0.0011647);

    // A row without a density gives 1.0 g/cm3; a row too short for a formula keeps the first element.
    ApplyCompoundRow(layer, "Broken", 1);
    EXPECT_EQ(layer.GetDensity(), 1.0);
    EXPECT_EQ(layer.CountIngredients(), 1);
    EXPECT_EQ(layer.GetElementZ(0), 7);
}

TEST(CompoundList, MaterialKeptToOneElementTakesTheFirst)
{
    Compound layer = carbonLayer();
    layer.ClearSecondaryIngredients();
    ApplyCompoundRow(layer, FormatCompoundRow("Water", "H2O", "1.0"), 2);
    EXPECT_EQ(layer.CountIngredients(), 1);
    EXPECT_EQ(layer.GetElementZ(0), 1);
    EXPECT_EQ(layer.GetElementInt(0), 2);
}

TEST(CompoundList, ShippedList)
{
    const Result<CompoundList> list = ReadCompoundList(std::string(ZEFO_SOURCE_DATA_DIR) + "/" + kCompoundListFile);
    ASSERT_TRUE(list);
    const std::size_t expected[kCompoundSections] = {26, 12, 14, 16};
    for (int s = 0; s < kCompoundSections; ++s) {
        ASSERT_EQ(list.value->sections[s].size(), expected[s]) << "section " << s;
        for (const std::string& row : list.value->sections[s]) {
            SCOPED_TRACE(row);
            // Names and formulas fit their columns, every symbol is an element (a "CH4" would read as
            // "CH", which is none), and every density is a positive number.
            EXPECT_EQ(row[kFormulaColumn - 1], ' ');
            EXPECT_EQ(row[kDensityColumn - 1], ' ');
            const std::vector<FormulaElement> elements = ParseCompoundFormula(row);
            EXPECT_FALSE(elements.empty());
            for (const FormulaElement& e : elements) {
                if (e.symbol != "D ") {   // deuterium reads as hydrogen (data/README.md)
                    EXPECT_GE(FindElementSymbol(e.symbol[0], e.symbol[1]), 1) << e.symbol;
                }
            }
            EXPECT_GT(CompoundRowDensity_gcm3(row), 0.0);
        }
    }
}
