#include "nucdata/s_FB_table.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

TEST(s_FB_table, ReadsTheValidLinesOfABarrierFile)
{
    test::TempDir dir;
    const auto path = dir / "fis-barrier-user.dat";
    test::WriteFile(path,
                    "# Z A inner outer\n"
                    "92 238 6.3 5.5\n"
                    "94, 240, 6.05, 0\n"      // no outer barrier
                    "94 239 6.2\n"            // the third field ends the line: skipped
                    "0 1 1.0 1.0\n"           // Z = 0: skipped
                    "#95 241 6.0 5.0\n"
                    "96 [244] (5.9) |5.1|\n"  // brackets and bars separate too
                    "98 250 -1 4.0 \n"
                    "92 238 6.4 5.6\n");      // a second line for 238U replaces the first values
    s_FB_table table(path.c_str());
    EXPECT_EQ(table.count(), 4);
    struct Row { int A, Z, column; double expected; };
    const Row rows[] = {
        {238, 92, 2, 6.4},  {238, 92, 1, 5.6},    {238, 92, 0, 6.4},   {238, 92, 3, -777.0},
        {240, 94, 1, -777.0}, {240, 94, 2, 6.05}, {239, 94, 2, -776.0}, {1, 0, 2, -776.0},
        {241, 95, 2, -776.0}, {244, 96, 2, 5.9},  {250, 98, 0, -777.0}, {250, 98, 2, 4.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.A << " " << row.Z << " column " << row.column);
        EXPECT_DOUBLE_EQ(table.Barrier(row.A, row.Z, row.column), row.expected);
    }
    ASSERT_TRUE(table.Find(238, 92));
    EXPECT_EQ(table.current()->Key(), 238 + 999 * 92);
    EXPECT_FALSE(table.Find(239, 92));
    EXPECT_EQ(table.current(), nullptr);
}

TEST(s_FB_table, AMissingFileGivesAnEmptyTable)
{
    test::TempDir dir;
    s_FB_table table((dir / "none.dat").c_str());
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.Barrier(238, 92, 2), -775.0);
    EXPECT_FALSE(table.Read((dir / "none.dat").string()));
    table.Add(238, 92, 6.0, 5.0);
    EXPECT_EQ(table.Barrier(238, 92, 0), 6.0);
}

// Only the first four fields of a line count, however long the line: the rest of a 300-character line
// (here a comment that happens to hold numbers) must not come back as an entry of its own.
TEST(s_FB_table, ALongLineIsOneEntry)
{
    test::TempDir dir;
    const auto path = dir / "long.dat";
    std::string longLine = "92 238 6.3 5.5";
    longLine.append(250 - longLine.size(), ' ');
    longLine += "94 240 6.05 5.15 from the same compilation";
    longLine.append(300 - longLine.size(), '.');
    ASSERT_EQ(longLine.size(), 300u);
    test::WriteFile(path, longLine + "\r\n" + "96 244 5.9 5.1\r\n");
    s_FB_table table(path.c_str());
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.Barrier(238, 92, 1), 5.5);
    EXPECT_EQ(table.Barrier(240, 94, 2), s_FB_table::kAbsentNucleus);
    EXPECT_EQ(table.Barrier(244, 96, 1), 5.1);   // CR LF line ends read as line ends
}

TEST(s_FB_table, ReadsEveryLineEndAndSkipsNucleiNoKeyCanHold)
{
    const std::string lines[] = {
        "# Z A inner outer", "92 238 6.3 5.5", "94 240 1e400 5.0",   // a barrier too large: no value
        "2147483647 238 6.0 5.0", "92 2147483648 6.0 5.0",              // beyond int: skipped
        "92 999 6.0 5.0",                                               // A = 999 would share 93's key
        "238 92 6.0 5.0",                                               // Z above A: skipped
        "96 244 5.9 5.1",
    };
    test::TempDir dir;
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(lineEnd[0] == '\n' ? "LF" : lineEnd[1] ? "CR LF" : "CR alone (old Mac OS)");
        std::string text;
        for (const std::string& line : lines)
            text += line + lineEnd;
        test::WriteFile(dir / "barriers.dat", text);
        s_FB_table table((dir / "barriers.dat").c_str());
        EXPECT_EQ(table.count(), 3);
        EXPECT_EQ(table.Barrier(238, 92, 2), 6.3);
        EXPECT_EQ(table.Barrier(240, 94, 0), -777.0);
        EXPECT_EQ(table.Barrier(240, 94, 2), 5.0);
        EXPECT_EQ(table.Barrier(244, 96, 1), 5.1);
        EXPECT_EQ(table.Barrier(0, 93, 2), -776.0);
        EXPECT_FALSE(table.Find(238, 2147483647));   // no overflow in the search either
        EXPECT_FALSE(table.Find(2147483647, 92));
    }
}

TEST(s_FB_table, ALongFileIsReadInLinearTime)
{
    // 120,000 nuclei (a search through all earlier entries per line took minutes for such files), then a
    // second value for each of the first thousand.
    std::string text;
    for (int Z = 1; Z <= 200; ++Z)
        for (int A = Z; A < Z + 600; ++A)
            text += std::to_string(Z) + " " + std::to_string(A) + " 6.0 5.0\n";
    for (int A = 1; A <= 600; ++A)
        text += "1 " + std::to_string(A) + " 7.0 4.0\n";
    test::TempDir dir;
    test::WriteFile(dir / "long.dat", text);
    s_FB_table table((dir / "long.dat").c_str());
    EXPECT_EQ(table.count(), 120000);
    EXPECT_EQ(table.Barrier(300, 1, 0), 7.0);
    EXPECT_EQ(table.Barrier(500, 200, 0), 6.0);
    EXPECT_EQ(table.Barrier(799, 200, 1), 5.0);
}
