// Converting an outside table of even-even binding energies and pairing gaps into a mass-excess file.
#include "selection/DurmMassConverter.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace zefo;

namespace {

// key Z * 1000 + N -> value of a "key value" file; comment lines skipped.
std::map<int, double> readKeyed(const std::filesystem::path& file)
{
    std::map<int, double> values;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '!')
            continue;
        std::istringstream fields(line);
        int key = 0;
        double value = 0.0;
        if (fields >> key >> value)
            values[key] = value;
    }
    return values;
}

struct Converted {
    test::TempDir dir;
    std::filesystem::path input;
    Result<std::string> result;
    std::map<int, double> values;
    std::string text;
};

// Converts a table given as text.
void convert(Converted& c, const std::string& table)
{
    c.input = c.dir / "table.fmass";
    test::WriteFile(c.input, table);
    DurmMassConverter converter;
    c.result = converter.Convert(c.input.string());
    if (c.result) {
        c.values = readKeyed(*c.result.value);
        c.text = test::ReadFile(*c.result.value);
    }
}

} // namespace

TEST(DurmMassConverter, CountsCommentsDataRowsAndLines)
{
    struct Row { const char* what; const char* line; int comments, data; } rows[] = {
        {"data", "82 126 -1636.4 0.8 0.7", 0, 1},
        {"other separators and a trailing comment", "82,126\t(-1636.4) [0.8] {0.7} | HFB fit", 0, 1},
        {"\"!\" comment whatever follows", "!82 126 -1636.4 0.8 0.7", 1, 0},
        {"\";\" comment", "; Z N E P G", 1, 0},
        {"comment mark after a blank is no comment", " !82 126 -1636.4 0.8 0.7", 0, 0},
        {"empty line", "", 0, 0},
        {"Z only", "82", 0, 0},
        {"Z and N only", "82 126", 0, 0},
        {"Z, N and the binding energy", "82 126 -1636.4", 0, 0},
        {"Z, N and two numbers", "82 126 -1636.4 0.8", 0, 0},
        {"Z, N, two numbers and a blank", "82 126 -1636.4 0.8 ", 0, 0},
        {"neutron gap n/a", "82 126 -1636.4 0.8 n/a", 0, 0},
        {"binding energy a word", "82 126 abc 0.8 0.7", 0, 1},
        {"proton gap a word", "82 126 -1636.4 n/a 0.7", 0, 1},
        {"Z 0", "0 126 -1636.4 0.8 0.7", 0, 0},
        {"Z 1", "1 2 -8.5 0.8 0.7", 0, 1},
        {"Z 200", "200 300 -1636.4 0.8 0.7", 0, 1},
        {"Z 201", "201 300 -1636.4 0.8 0.7", 0, 0},
        {"Z a word", "Pb 126 -1636.4 0.8 0.7", 0, 0},
        {"N 500", "82 500 -1636.4 0.8 0.7", 0, 1},
        {"N 501", "82 501 -1636.4 0.8 0.7", 0, 0},
        {"N negative", "82 -2 -1636.4 0.8 0.7", 0, 0},
        {"binding energy beyond any table", "82 126 -1e300 0.8 0.7", 0, 0},
        {"neutron gap not finite", "82 126 -1636.4 0.8 1e999", 0, 0},
    };
    test::TempDir dir;
    DurmMassConverter converter;
    std::string all;
    int comments = 0, data = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(dir / "one.fmass", std::string(row.line) + "\n");
        EXPECT_EQ(converter.ReadMassFile((dir / "one.fmass").string(), false), row.data);
        EXPECT_EQ(converter.counts().commentLines, row.comments);
        EXPECT_EQ(converter.counts().dataRows, row.data);
        EXPECT_EQ(converter.counts().totalLines, 1);
        all += std::string(row.line) + "\r\n";
        comments += row.comments;
        data += row.data;
    }
    // All at once, with Windows line ends and a last line without one.
    all += "84 126 -1647.5 0.9 0.7";
    test::WriteFile(dir / "all.fmass", all);
    EXPECT_EQ(converter.ReadMassFile((dir / "all.fmass").string(), false), data + 1);
    EXPECT_EQ(converter.counts().commentLines, comments);
    EXPECT_EQ(converter.counts().totalLines, int(std::size(rows)) + 1);
}

TEST(DurmMassConverter, FileThatCannotBeReadKeepsTheCountsAndWritesNothing)
{
    test::TempDir dir;
    DurmMassConverter converter;
    EXPECT_EQ(converter.counts().dataRows, -1);
    EXPECT_EQ(converter.ReadMassFile((dir / "absent.fmass").string(), false), -1);
    EXPECT_EQ(converter.counts().totalLines, -1);

    test::WriteFile(dir / "two.fmass", "! lead\n82 126 -1636.4 0.8 0.7\n");
    ASSERT_EQ(converter.ReadMassFile((dir / "two.fmass").string(), false), 1);
    EXPECT_EQ(converter.ReadMassFile(dir.path().string(), false), -1);   // a folder is no table
    EXPECT_EQ(converter.counts().totalLines, 2);
    EXPECT_EQ(converter.counts().commentLines, 1);

    const auto result = converter.Convert((dir / "absent.fmass").string());
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.message.find("absent.fmass"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.zmx"));

    // A file without one data row converts into nothing: no empty table is written.
    test::WriteFile(dir / "notes.txt", "! comments only\n82 126 -1636.4\n");
    const auto empty = converter.Convert((dir / "notes.txt").string());
    EXPECT_FALSE(empty);
    EXPECT_NE(empty.error.message.find("no data row"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "notes.zmx"));
}

TEST(DurmMassConverter, OddNeutronNucleusFromItsEvenNeighbours)
{
    Converted c;
    convert(c, "82 126 -1636.4 0.8 0.7\n82 128 -1645.5 0.7 0.6\n");
    ASSERT_TRUE(c.result) << c.result.error.message;
    EXPECT_EQ(*c.result.value, (c.dir / "table.zmx").string());
    // E(209Pb) = (-1636.4 - 1645.5) / 2 + (0.7 + 0.6) / 2 = -1640.3 MeV; M = E + 127 x 8.0713171 + 82 x 7.2889705.
    EXPECT_EQ(c.text, "82126 -2.171846e+01\n"
                      "82127 -1.754715e+01\n"
                      "82128 -1.467583e+01\n");
}

TEST(DurmMassConverter, OddProtonAndOddOddNucleiFromTheRowsAround)
{
    // Two isotopes each of lead and polonium, gaps chosen so that each step shows which it took.
    Converted c;
    convert(c, "82 126 -1636.0 0.8 0.6\n82 128 -1646.0 1.0 0.4\n"
               "84 126 -1648.0 1.2 0.2\n84 128 -1656.0 1.4 0.8\n");
    ASSERT_TRUE(c.result) << c.result.error.message;
    const auto E = [&](int Z, int N) {
        const auto it = c.values.find(Z * 1000 + N);
        return it == c.values.end() ? NAN : it->second - N * 8.0713171 - Z * 7.2889705;
    };
    constexpr double tol = 1e-4;   // the file keeps 7 digits of mass excesses of tens of MeV
    EXPECT_NEAR(E(82, 127), -1641.0 + 0.5, tol);            // neutron gaps of lead
    EXPECT_NEAR(E(84, 127), -1652.0 + 0.5, tol);            // neutron gaps of polonium
    EXPECT_NEAR(E(83, 126), -1642.0 + 1.0, tol);            // proton gaps of 208Pb and 210Po
    // 209Bi (N = 126 odd Z) from 208Pb, 210Po; 210Bi (odd-odd) from 209Pb and 211Po with their mean proton
    // gaps, (0.8 + 1.0) / 2 and (1.2 + 1.4) / 2.
    EXPECT_NEAR(E(83, 127), 0.5 * (E(82, 127) + E(84, 127)) + 0.5 * (0.9 + 1.3), tol);
    // Only the lower A of each row starts a step: nothing above the heaviest pair.
    EXPECT_EQ(c.values.count(83128), 0u);
    EXPECT_EQ(c.values.size(), 8u);   // 208-210Pb, 209-210Bi, 210-212Po
}

TEST(DurmMassConverter, WordInsteadOfANumberLeavesTheNeighboursWithoutOddValues)
{
    struct Row { const char* what; const char* table; std::map<int, bool> written; } rows[] = {
        {"binding energy a word",
         "82 124 -1622.0 0.8 0.7\n82 126 n/a 0.8 0.7\n82 128 -1645.5 0.7 0.6\n84 126 -1647.5 0.9 0.7\n",
         {{82124, true}, {82125, false}, {82126, false}, {82127, false}, {82128, true}, {83126, false},
          {84126, true}}},
        {"proton gap a word: odd N still, no odd Z",
         "82 126 -1636.4 n/a 0.7\n82 128 -1645.5 0.7 0.6\n84 126 -1647.5 0.9 0.7\n84 128 -1656.0 1.4 0.8\n",
         {{82126, true}, {82127, true}, {83125, false}, {83126, false}, {83127, false}, {84127, true}}},
        {"neutron gap a word drops the row",
         "82 126 -1636.4 0.8 0.7\n82 128 -1645.5 0.7 n/a\n",
         {{82126, true}, {82127, false}, {82128, false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Converted c;
        convert(c, row.table);
        ASSERT_TRUE(c.result) << c.result.error.message;
        for (const auto& [key, written] : row.written)
            EXPECT_EQ(c.values.count(key), written ? 1u : 0u) << key;
    }
}

TEST(DurmMassConverter, HydrogenAndElement200NeverWritten)
{
    Converted c;
    convert(c, "1 2 -8.5 0.1 0.1\n1 4 -5.6 0.1 0.1\n"
               "198 300 -3300.0 0.5 0.5\n198 302 -3310.0 0.5 0.5\n"
               "200 300 -3310.0 0.5 0.5\n200 302 -3320.0 0.5 0.5\n");
    ASSERT_TRUE(c.result) << c.result.error.message;
    for (const auto& [key, value] : c.values) {
        EXPECT_GE(key / 1000, 2) << key;
        EXPECT_LE(key / 1000, 199) << key;
    }
    EXPECT_EQ(c.values.count(198302), 1u);
    EXPECT_EQ(c.values.count(199300), 1u);   // between the rows 198 and 200, which itself stays out
}

TEST(DurmMassConverter, EvenEvenNucleiRoundTripThroughTheTableTheyCameFrom)
{
    // The fixture: 30 even-even nuclei of HFB-27, binding energy = mass excess - N x 8.0713171 - Z x 7.2889705.
    test::TempDir dir;
    const auto input = dir / "hfb27_even_even.fmass";
    std::filesystem::copy_file(std::filesystem::path(ZEFO_SELECTION_TEST_DATA) / "hfb27_even_even.fmass", input);
    DurmMassConverter converter;
    const auto result = converter.Convert(input.string());
    ASSERT_TRUE(result) << result.error.message;
    EXPECT_EQ(converter.counts().dataRows, 30);
    EXPECT_EQ(converter.counts().commentLines, 4);

    const auto reference = readKeyed(test::SourceDataDir() / "HFB27.zmx");
    const auto converted = readKeyed(*result.value);
    int evenEven = 0;
    std::map<int, int> heaviest;   // Z -> largest N written
    for (const auto& [key, value] : converted) {
        const int Z = key / 1000, N = key % 1000;
        heaviest[Z] = std::max(heaviest[Z], N);
        if (Z % 2 || N % 2)
            continue;
        ++evenEven;
        ASSERT_EQ(reference.count(key), 1u) << key;
        EXPECT_NEAR(value, reference.at(key), 1e-5) << key;
    }
    EXPECT_EQ(evenEven, 30);
    // The heaviest even-even isotope of each element, and the odd nuclei between.
    EXPECT_EQ(heaviest[50], 80);
    EXPECT_EQ(heaviest[52], 80);
    EXPECT_EQ(heaviest[82], 134);
    EXPECT_EQ(heaviest[51], 79);   // odd-odd, from the heaviest odd-N isotopes of tin and tellurium
    EXPECT_EQ(converted.count(82121), 1u);
    EXPECT_EQ(converted.count(81121), 0u);   // thallium has no row 80 below it
    // Odd N: the mean of the neighbours plus the 0.5 MeV gap, in mass excess as in binding energy.
    EXPECT_NEAR(converted.at(50061), 0.5 * (reference.at(50060) + reference.at(50062)) + 0.5, 1e-5);
}

TEST(DurmMassConverter, OutputNameAndAFailedWriteThatKeepsTheOldFile)
{
    struct Row { const char* input; const char* output; } rows[] = {
        {"/data/tables/hfb.fmass", "/data/tables/hfb.zmx"},
        {"/data/tables/hfb.v2.dat", "/data/tables/hfb.v2.zmx"},
        {"/data/tables.old/hfb", "/data/tables.old/hfb.zmx"},
        {"hfb.txt", "hfb.zmx"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DurmMassConverter::OutputFileFor(row.input), row.output) << row.input;

    // The output name is taken by a folder: the write fails, says so, and the folder stays as it was.
    test::TempDir dir;
    test::WriteFile(dir / "table.zmx" / "kept.txt", "kept");
    test::WriteFile(dir / "table.fmass", "82 126 -1636.4 0.8 0.7\n");
    DurmMassConverter converter;
    const auto result = converter.Convert((dir / "table.fmass").string());
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.message.empty());
    EXPECT_EQ(test::ReadFile(dir / "table.zmx" / "kept.txt"), "kept");

    // A table named like its output is not replaced by its own conversion.
    test::WriteFile(dir / "theory.zmx", "82 126 -1636.4 0.8 0.7\n");
    const auto itself = converter.Convert((dir / "theory.zmx").string());
    EXPECT_FALSE(itself);
    EXPECT_NE(itself.error.message.find("overwritten"), std::string::npos);
    EXPECT_EQ(test::ReadFile(dir / "theory.zmx"), "82 126 -1636.4 0.8 0.7\n");
}
