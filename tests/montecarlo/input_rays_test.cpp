#include "montecarlo/input_rays.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

const std::filesystem::path kFiveRays = std::filesystem::path(ZEFO_MONTECARLO_TEST_DATA) / "five_rays.inrays";

// Reads one line as the whole file: 1 with ray filled, or the code of the read.
int readLine(const std::string& line, s_InputRay& ray)
{
    test::TempDir dir;
    test::WriteFile(dir / "one.inrays", line + "\n");
    InputRayReader reader;
    EXPECT_TRUE(reader.Open(dir / "one.inrays"));
    ray.Reset();
    return reader.ReadInputRay(ray, false);
}

} // namespace

TEST(InputRays, WhichLinesAreRays)
{
    struct Row {
        const char* what;
        const char* line;
        int code;
    };
    const Row rows[] = {
        {"eight zeros and E: the optional columns are left out", "26 30 26 0 0 0 0 0 0 0 0 400", 1},
        {"charge state 0 breaks the range", "26 30 0 0 0 0 0 0 0 0 0 400", kInputRayEnd},
        {"eight reals only (eleven columns)", "26 30 26 0 0 0 0 0 0 0 0", kInputRayEnd},
        {"Z above 200", "201 30 26 0 0 0 0 0 0 0 0 400", kInputRayEnd},
        {"N negative", "26 -1 26 0 0 0 0 0 0 0 0 400", kInputRayEnd},
        {"N of 500 is the last one allowed", "26 500 26 0 0 0 0 0 0 0 0 400", 1},
        {"only Z and N", "26 30", kInputRayEnd},
        {"a comment", "! 26 30 26 0 0 0 0 0 0 0 0 400", kInputRayEnd},
        {"commas and tabs separate too", "26,30\t26,0,0,0,0,0,0,0,0,400", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_InputRay ray;
        EXPECT_EQ(readLine(row.line, ray), row.code);
    }
}

TEST(InputRays, ValuesOfALine)
{
    s_InputRay ray;
    ASSERT_EQ(readLine("26 30 26 0 0 0 0 0 0 0 0 400", ray), 1);
    EXPECT_EQ(ray.Z, 26);
    EXPECT_EQ(ray.N, 30);
    EXPECT_EQ(ray.q, 26);
    EXPECT_EQ(ray.E, 400.0);
    EXPECT_EQ(ray.dE, 0.0);
    EXPECT_EQ(ray.t, 0.0);
    EXPECT_EQ(ray.dt, 0.0);

    ASSERT_EQ(readLine("26 30 25 1.5 0.1 -2 0.5 0.25 0 3 0 401 2 15 0.5 ! tail", ray), 1);
    const double expected[] = {1.5, 0.1, -2, 0.5, 0.25, 0, 3, 0, 401, 2, 15, 0.5};
    const double read[] = {ray.X, ray.dX, ray.Xp, ray.dXp, ray.Y, ray.dY, ray.Yp, ray.dYp, ray.E, ray.dE, ray.t, ray.dt};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(read[i], expected[i]) << "column " << i + 4;

    // A word starting with a letter reads as -777, as everywhere in the program's token readers.
    ASSERT_EQ(readLine("26 30 26 0 0 0 0 0 0 0 0 EMPTY", ray), 1);
    EXPECT_EQ(ray.E, -777.0);
}

TEST(InputRays, CountGivesTheLineStatistics)
{
    InputRayStatistics stats;
    EXPECT_EQ(CountInputRays(kFiveRays, stats), 5);
    EXPECT_EQ(stats, (InputRayStatistics{3, 5, 8}));

    InputRayStatistics untouched;
    EXPECT_EQ(CountInputRays("/nonexistent/folder/rays.inrays", untouched), -1);
    EXPECT_EQ(untouched, InputRayStatistics{});
}

TEST(InputRays, ReadsInTurnAndRewinds)
{
    struct Row {
        const char* what;
        bool rewind;
        int sixth;
        int sixthZ;
    };
    const Row rows[] = {{"rewinding: the first ray again", true, 1, 26}, {"no rewinding: the end", false, kInputRayEnd, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        InputRayReader reader;
        ASSERT_TRUE(reader.Open(kFiveRays));
        s_InputRay ray;
        const int zs[] = {26, 26, 27, 28, 50};
        for (int z : zs) {
            ray.Reset();
            ASSERT_EQ(reader.ReadInputRay(ray, row.rewind), 1);
            EXPECT_EQ(ray.Z, z);
        }
        ray.Reset();
        EXPECT_EQ(reader.ReadInputRay(ray, row.rewind), row.sixth);
        if (row.sixth == 1)
            EXPECT_EQ(ray.Z, row.sixthZ);
        EXPECT_EQ(reader.Comments(), row.rewind ? 6 : 3);
    }
}

TEST(InputRays, ReaderStopsOnFilesWithoutRays)
{
    test::TempDir dir;
    test::WriteFile(dir / "comments.inrays", "! one\n; two\n26 30 0 0 0 0 0 0 0 0 0 400\n");
    InputRayReader reader;
    ASSERT_TRUE(reader.Open(dir / "comments.inrays"));
    s_InputRay ray;
    // With rewinding a whole pass without a valid line ends the read instead of looping for ever.
    EXPECT_EQ(reader.ReadInputRay(ray, true), kInputRayEnd);
    EXPECT_EQ(reader.ReadInputRay(ray, false), kInputRayEnd);

    InputRayReader closed;
    EXPECT_EQ(closed.ReadInputRay(ray, true), kInputRayNoFile);
    EXPECT_EQ(ReadInputRay(nullptr, ray, true), kInputRayNoFile);
    EXPECT_FALSE(closed.Open(dir / "missing.inrays"));
}

TEST(InputRays, LongLineContinuesAsTheNextLine)
{
    // 5000 characters are read at a time: the rest of a longer line is read as a line of its own.
    test::TempDir dir;
    const std::string pad(4990, ' ');
    test::WriteFile(dir / "long.inrays", "!" + pad + "26 30 26 0 0 0 0 0 0 0 0 400\n");
    InputRayStatistics stats;
    EXPECT_EQ(CountInputRays(dir / "long.inrays", stats), 0);
    EXPECT_EQ(stats, (InputRayStatistics{1, 0, 2}));
}
