// The implanted-isotope list: rows, comments and bad lines as the reader meets them, the count the list
// dialog shows, and the list written from detector rates through a temporary file.
#include "radioactivity/implanted_isotope_list.h"

#include "decay_chain_fixture.h"
#include "nucdata/Radiation.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/s_option.h"
#include "platform/user_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

using namespace zefo;
using zefo::test::DecayChart;
using zefo::test::TempFolder;

namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(ImplantedIsotopeList, RowsCommentsAndBadLines)
{
    struct Row {
        const char* what;
        const char* text;
        int rows;
        int skipped;
        double total;
    };
    const Row rows[] = {
        {"comments only", "; Z N Rate\n! nothing here\n\n   \n", 0, 0, 0.0},
        {"blanks and a trailing comment", "26 30 1.5e3 ; c\n", 1, 0, 1500.0},
        {"commas", "26,30,1.5e3\n", 1, 0, 1500.0},
        {"tabs and brackets, CR LF", "26\t(30)\t[1.5e3]\r\n", 1, 0, 1500.0},
        {"rows of one nuclide add up", "26 30 1e3\n26 30 2e3\n", 2, 0, 3000.0},
        {"rate 0 and Z 0 are skipped", "50 70 0\n0 70 2e3\n50 70 2e3\n", 1, 2, 2000.0},
        {"Z 101 counts, Z 201 does not", "101 150 1\n201 150 1\n", 1, 1, 1.0},
        {"N 200 counts, N 201 and N -1 do not", "50 200 1\n50 201 1\n50 -1 1\n", 1, 2, 1.0},
        {"two values", "26 30\n", 0, 1, 0.0},
        {"a word for the rate", "26 30 many\n", 0, 1, 0.0},
        {"last line without line end", "8 10 5", 1, 0, 5.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ImplantedList list = ParseImplantedIsotopes(row.text);
        EXPECT_EQ(static_cast<int>(list.rows.size()), row.rows);
        EXPECT_EQ(list.skipped, row.skipped);
        EXPECT_DOUBLE_EQ(list.totalRate, row.total);
    }
    const ImplantedList one = ParseImplantedIsotopes("26 30 1.5e3 ; c\n");
    ASSERT_EQ(one.rows.size(), 1u);
    EXPECT_EQ(one.rows[0].Z, 26);
    EXPECT_EQ(one.rows[0].N, 30);
}

TEST(ImplantedIsotopeList, ALongLineIsReadInPiecesOfTheReadersLength)
{
    // 199 blanks, then a row: the calculation's reader sees the row as a line of its own, the dialog's
    // count (999 characters) sees one line that starts with blanks.
    const std::string text = std::string(199, ' ') + "26 30 7\n";
    EXPECT_EQ(ParseImplantedIsotopes(text, kListLineCalculation).rows.size(), 1u);
    EXPECT_EQ(ParseImplantedIsotopes(text, kListLineCount).rows.size(), 1u);
    const std::string cut = "26 30 " + std::string(200, ' ') + "7\n";
    EXPECT_EQ(ParseImplantedIsotopes(cut, kListLineCalculation).rows.size(), 0u);
    EXPECT_EQ(ParseImplantedIsotopes(cut, kListLineCount).rows.size(), 1u);
}

TEST(ImplantedIsotopeList, PathsAndCount)
{
    TempFolder folder;
    const std::string files = folder.path.string();
    EXPECT_EQ(ImplantedListPath("beam.radlist", files), files + "/beam.radlist");
    EXPECT_EQ(ImplantedListPath("/data/beam.radlist", files), "/data/beam.radlist");
    EXPECT_EQ(ImplantedListPath("C:\\lists\\beam.radlist", files), "C:\\lists\\beam.radlist");

    {
        std::ofstream out(folder.path / "beam.radlist");
        out << "; Z N Rate\n26 30 1.5e3\n8 10 1e4\nrubbish\n";
    }
    ScriptedUserHooks hooks;
    ImplantedListState state;
    EXPECT_EQ(CountImplantedIsotopes(hooks, (folder.path / "beam.radlist").string(), state), 2);
    EXPECT_EQ(state.rows, 2);
    EXPECT_EQ(state.skipped, 1);
    EXPECT_DOUBLE_EQ(state.totalRate, 11500.0);
    EXPECT_TRUE(hooks.messages.empty());

    const std::string missing = (folder.path / "gone.radlist").string();
    EXPECT_EQ(CountImplantedIsotopes(hooks, missing, state), -1);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "File open error!");
    EXPECT_EQ(hooks.messages[0].text, missing);
}

TEST(ImplantedIsotopeList, WrittenFromDetectorRatesInSlotOrder)
{
    TempFolder folder;
    DecayChart chart;
    chart.add(8, 10, kStatusStable).add(26, 30, kStatusStable).add(9, 9, kStatusBetap, 6584.04);
    s_option settings;
    const Radiation chain(nullptr, chart.sources(), settings);
    std::vector<double> rates(static_cast<std::size_t>(chain.count), 0.0);
    rates[static_cast<std::size_t>(chain.SlotOf(8, 10))] = 1e4;
    rates[static_cast<std::size_t>(chain.SlotOf(26, 30))] = 2.5;
    int rows = -1;
    double total = -1.0;
    const std::filesystem::path path = folder.path / "out.radlist";
    ASSERT_TRUE(WriteImplantedIsotopes(path, chain, rates, rows, total));
    EXPECT_EQ(readAll(path), "; Z\tN\tRate\n8\t10\t1.0000e+04\n26\t30\t2.5000e+00\n");
    EXPECT_EQ(rows, 2);
    EXPECT_DOUBLE_EQ(total, 10002.5);
    // What was written reads back.
    EXPECT_DOUBLE_EQ(ReadImplantedIsotopes(path)->totalRate, 10002.5);

    // A write that cannot succeed keeps the old file.
    std::filesystem::create_directories(folder.path / "dir.radlist");
    std::string error;
    EXPECT_FALSE(WriteImplantedIsotopes(folder.path / "dir.radlist", chain, rates, rows, total, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path / "dir.radlist"));
    EXPECT_FALSE(ReadImplantedIsotopes(folder.path / "dir.radlist"));
    // A FIFO is refused at once instead of waited on until some program writes to it.
    ASSERT_EQ(::mkfifo((folder.path / "pipe.radlist").c_str(), 0600), 0);
    EXPECT_FALSE(ReadImplantedIsotopes(folder.path / "pipe.radlist"));
}
