#include "montecarlo/input_rays.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <sys/stat.h>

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

// Z of the rays of a file read in turn without rewinding, then Z of the ray a rewinding reader gives after
// as many reads (the first again).
std::vector<int> raysReadOf(const std::filesystem::path& file)
{
    std::vector<int> zs;
    InputRayReader reader;
    EXPECT_TRUE(reader.Open(file));
    s_InputRay ray;
    while (reader.ReadInputRay(ray, false) == kInputRayRead)
        zs.push_back(ray.Z);
    InputRayReader rewinding;
    EXPECT_TRUE(rewinding.Open(file));
    for (std::size_t i = 0; i <= zs.size(); ++i)
        if (rewinding.ReadInputRay(ray, true) != kInputRayRead)
            return zs;
    zs.push_back(ray.Z);   // the first ray again
    return zs;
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
        {"a comment right behind the energy", "26 30 26 0 0 0 0 0 0 0 0 400!mean", 1},
        {"a comment right behind the time", "26 30 26 0 0 0 0 0 0 0 0 400 0 5;ns", 1},
        {"a comment right behind Y'", "26 30 26 0 0 0 0 0 0 0! 400", kInputRayEnd},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_InputRay ray;
        EXPECT_EQ(readLine(row.line, ray), row.code);
    }
}

// Values that are no finite numbers and energies of 0 or less are no rays: the line is skipped, counted
// and the first one named with its line, field and value as written. A word in place of a number ("nan",
// "inf", a label) read as the token readers' -777 and passed for a coordinate.
TEST(InputRays, RefusesValuesNoRayCanHave)
{
    struct Row {
        const char* what;
        const char* line;
        const char* named;
    };
    const Row rows[] = {
        {"NaN for X", "26 30 26 -nan 0 0 0 0 0 0 0 400", "line 2, X = -nan: not a finite number."},
        {"the word nan for X", "20 28 20 nan 0 0 0 0 0 0 0 100", "line 2, X = nan: not a finite number."},
        {"the word inf for Y", "26 30 26 0 0 0 0 inf 0 0 0 400", "line 2, Y = inf: not a finite number."},
        {"a label for X'", "26 30 26 0 0 EMPTY 0 0 0 0 0 400", "line 2, X' = EMPTY: not a finite number."},
        {"a number with a unit", "26 30 26 1.5mm 0 0 0 0 0 0 0 400", "line 2, X = 1.5mm: not a finite number."},
        {"a word for the optional time", "26 30 26 0 0 0 0 0 0 0 0 400 0 soon",
         "line 2, t = soon: not a finite number."},
        {"infinite slope", "26 30 26 0 0 1e400 0 0 0 0 0 400", "line 2, X' = 1e400: not a finite number."},
        {"infinite optional time", "26 30 26 0 0 0 0 0 0 0 0 400 0 -1e999", "line 2, t = -1e999: not a finite number."},
        {"zero energy", "26 30 26 0 0 0 0 0 0 0 0 0", "line 2, E = 0: the energy must be above 0 MeV/u."},
        {"negative energy", "26 30 26 0 0 0 0 0 0 0 0 -5", "line 2, E = -5: the energy must be above 0 MeV/u."},
        {"a word for the energy", "26 30 26 0 0 0 0 0 0 0 0 EMPTY", "line 2, E = EMPTY: not a finite number."},
        {"a long word is named by its start", "26 30 26 0 0 0 0 0 0 0 0 abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         "line 2, E = abcdefghijklmnopqrstuvwxyzabcdefghijklmn...: not a finite number."},
        {"Z out of range", "201 30 26 0 0 0 0 0 0 0 0 400",
         "line 2, Z = 201: Z must be a whole number from 1 to 200."},
        {"a symbol for Z", "Fe 30 26 0 0 0 0 0 0 0 0 400",
         "line 2, Z = Fe: Z must be a whole number from 1 to 200."},
        // Each value is its whole token, or the whole part of it before a comment mark: white space that is
        // no separator gave E = 5 in front of "5!" and was refused behind it. What cannot be seen is shown.
        {"a vertical tab in front of the energy and a comment", "26 30 26 0 0 0 0 0 0 0 0 \v5!",
         "line 2, E = ?5: not a finite number."},
        {"a vertical tab in front of the energy", "26 30 26 0 0 0 0 0 0 0 0 \v5", "line 2, E = ?5: not a finite number."},
        {"a vertical tab behind the energy and a comment", "26 30 26 0 0 0 0 0 0 0 0 5\v!",
         "line 2, E = 5?: not a finite number."},
        {"a form feed in front of Z", "\f26 30 26 0 0 0 0 0 0 0 0 400",
         "line 2, Z = ?26: Z must be a whole number from 1 to 200."},
        {"a word before a comment is named without it", "26 30 26 0 0 0 0 0 0 0 0 400 0 soon!later",
         "line 2, t = soon: not a finite number."},
        {"a negative energy before a comment", "26 30 26 0 0 0 0 0 0 0 0 -5;", "line 2, E = -5: the energy must be above 0"},
        {"too few values", "26 30 26 0 0", "line 2: fewer than the 12 values"},
        {"a comment before the energy", "26 30 26 0 0 0 0 0 0 0 ! 400", "line 2: fewer than the 12 values"},
    };
    test::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_InputRay ray;
        EXPECT_EQ(readLine(row.line, ray), kInputRayEnd);
        test::WriteFile(dir / "rays.inrays", std::string("! first\n") + row.line + "\n\n26 30 26 0 0 0 0 0 0 0 0 400\n");
        InputRayStatistics stats;
        EXPECT_EQ(CountInputRays(dir / "rays.inrays", stats), 1);
        EXPECT_EQ(stats.refused, 1);   // the blank line is none
        EXPECT_EQ(stats.total, 4);
        EXPECT_TRUE(stats.firstRefused.starts_with(row.named)) << stats.firstRefused;
    }
}

// Z, N and q are numbers of whole value, each its whole token, and no ion carries more charges than
// protons. Read as the token's leading digits, "2O" (letter O) was Z = 2 and its q of 20 went with it,
// "2.8e1" was N = 2, "Ar" N = 0, "4294967316" wrapped to Z = 20, and the rays file the program writes in the
// input-rays layout ("2.600000e+01") read back as Z = 2.
TEST(InputRays, ZNAndQAreWholeNumbersOfTheirColumn)
{
    struct Row {
        const char* what;
        const char* line;
        const char* named;                  // empty: a ray of the nucleus and charge below
        std::array<int, 3> nucleus{};       // Z, N, q
    };
    const Row rows[] = {
        {"the letter O for a zero", "2O 28 20 0 0 0 0 0 0 0 0 400",
         "line 2, Z = 2O: Z must be a whole number from 1 to 200."},
        {"a fraction", "20 28.5 20 0 0 0 0 0 0 0 0 400",
         "line 2, N = 28.5: N must be a whole number from 0 to 500."},
        {"past 2^32", "4294967316 28 20 0 0 0 0 0 0 0 0 400",
         "line 2, Z = 4294967316: Z must be a whole number from 1 to 200."},
        {"past a long", "20 28 18446744073709551636 0 0 0 0 0 0 0 0 400",
         "line 2, q = 18446744073709551636: q must be a whole number from 1 to 200."},
        {"a symbol for N", "18 Ar 18 0 0 0 0 0 0 0 0 400",
         "line 2, N = Ar: N must be a whole number from 0 to 500."},
        {"a letter behind the digits", "20x 28 20 0 0 0 0 0 0 0 0 400",
         "line 2, Z = 20x: Z must be a whole number from 1 to 200."},
        {"a charge above Z", "20 28 21 0 0 0 0 0 0 0 0 400", "line 2, q = 21: q must not exceed Z."},
        {"a comment behind q", "20 28 20; 0 0 0 0 0 0 0 0 400", "line 2: fewer than the 12 values"},
        {"fully stripped", "20 28 20 0 0 0 0 0 0 0 0 400", "", {20, 28, 20}},
        {"signs and leading zeros", "+20 028 +007 0 0 0 0 0 0 0 0 400", "", {20, 28, 7}},
        {"an exponent", "20 2.8e1 20 0 0 0 0 0 0 0 0 400", "", {20, 28, 20}},
        {"as a rays file of the input-rays layout writes them",
         "5.000000e+01\t7.400000e+01\t4.800000e+01\t0.000000e+00\t0.000000e+00\t0.000000e+00\t0.000000e+00\t"
         "0.000000e+00\t0.000000e+00\t0.000000e+00\t0.000000e+00\t4.000000e+02\t0.000000e+00\t1.250000e+02\t"
         "0.000000e+00",
         "", {50, 74, 48}},
    };
    test::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const bool ray = *row.named == '\0';
        s_InputRay read;
        ASSERT_EQ(readLine(row.line, read), ray ? kInputRayRead : kInputRayEnd);
        if (ray) {
            EXPECT_EQ((std::array<int, 3>{read.Z, read.N, read.q}), row.nucleus);
        }
        test::WriteFile(dir / "rays.inrays", std::string("! first\n") + row.line + "\n");
        InputRayStatistics stats;
        EXPECT_EQ(CountInputRays(dir / "rays.inrays", stats), ray ? 1 : 0);
        EXPECT_EQ(stats.refused, ray ? 0 : 1);
        EXPECT_TRUE(stats.firstRefused.starts_with(row.named)) << stats.firstRefused;
    }
}

// Only a regular file holds rays: a folder or a FIFO is refused at once (a FIFO would hold the open until
// some program writes to it).
TEST(InputRays, OpensOnlyARegularFile)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.inrays");
    ASSERT_EQ(::mkfifo((dir / "pipe.inrays").c_str(), 0600), 0);
    for (const char* name : {"folder.inrays", "pipe.inrays"}) {
        SCOPED_TRACE(name);
        InputRayStatistics stats;
        EXPECT_EQ(CountInputRays(dir / name, stats), -1);
        InputRayReader reader;
        EXPECT_FALSE(reader.Open(dir / name));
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

    // A comment after the energy ends the values: the optional ones stay as they were (a word of the comment
    // was read as -777 for t and dt).
    const struct {
        const char* line;
        double E;
    } commented[] = {{"28 32 28 0 0 0 0 0 0 0 0 403 ! a comment after the values", 403},
                     {"28 32 28 0 0 0 0 0 0 0 0 403;comment", 403},
                     {"28 32 28 0 0 0 0 0 0 0 0 403 2 ; t and dt left out", 403}};
    for (const auto& row : commented) {
        SCOPED_TRACE(row.line);
        ASSERT_EQ(readLine(row.line, ray), 1);
        EXPECT_EQ(ray.E, row.E);
        EXPECT_EQ(ray.t, 0.0);
        EXPECT_EQ(ray.dt, 0.0);
    }
}

TEST(InputRays, CountGivesTheLineStatistics)
{
    InputRayStatistics stats;
    EXPECT_EQ(CountInputRays(kFiveRays, stats), 5);
    EXPECT_EQ(stats, (InputRayStatistics{3, 5, 8, 0, {}}));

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
        if (row.sixth == 1) {
            EXPECT_EQ(ray.Z, row.sixthZ);
        }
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

// Lines are read whole whatever ends them and however long they are, and byte-order marks are no part of
// the first line; what is counted is what the reads give. CR-only line ends gave one ray of three, the tail
// of a comment past 5000 bytes was read as a ray, and a byte-order mark refused the first ray.
TEST(InputRays, ReadsWholeLinesOfAnyEnd)
{
    const std::string ray26 = "26 30 26 0 0 0 0 0 0 0 0 400";
    const std::string ray27 = "27 31 27 0 0 0 0 0 0 0 0 400";
    const std::string ray28 = "28 32 28 0 0 0 0 0 0 0 0 400";
    struct Row {
        const char* what;
        std::string text;
        InputRayStatistics expected;
        std::vector<int> rays;   // Z of each ray read, then the first again after rewinding
    };
    const Row rows[] = {
        {"LF", ray26 + "\n" + ray27 + "\n" + ray28 + "\n", {0, 3, 3, 0, {}}, {26, 27, 28, 26}},
        {"CR alone", ray26 + "\r" + ray27 + "\r" + ray28 + "\r", {0, 3, 3, 0, {}}, {26, 27, 28, 26}},
        {"CR LF, the last line without an end", ray26 + "\r\n" + ray27 + "\r\n" + ray28, {0, 3, 3, 0, {}},
         {26, 27, 28, 26}},
        {"a byte-order mark", "\xEF\xBB\xBF" + ray26 + "\n" + ray27 + "\n", {0, 2, 2, 0, {}}, {26, 27, 26}},
        {"a byte-order mark before a comment", "\xEF\xBB\xBF! rays\r" + ray27 + "\r", {1, 1, 2, 0, {}}, {27, 27}},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + ray26 + "\n" + ray27 + "\n", {0, 2, 2, 0, {}}, {26, 27, 26}},
        // A file of a mark alone is as empty as an empty file: it counted one line, the empty file none.
        {"an empty file", "", {0, 0, 0, 0, {}}, {}},
        {"a byte-order mark alone", "\xEF\xBB\xBF", {0, 0, 0, 0, {}}, {}},
        {"a byte-order mark and a line end", "\xEF\xBB\xBF\n", {0, 0, 1, 0, {}}, {}},
        {"a comment of 6000 bytes ending in a ray's text", "!" + std::string(5990, ' ') + ray26 + "\n" + ray27 + "\n",
         {1, 1, 2, 0, {}}, {27, 27}},
        {"a ray with a comment of 6000 bytes behind it", ray26 + " !" + std::string(6000, 'x') + "\n" + ray27 + "\n",
         {0, 2, 2, 0, {}}, {26, 27, 26}},
        {"a ray behind 6000 blanks", std::string(6000, ' ') + ray28 + "\n", {0, 1, 1, 0, {}}, {28, 28}},
        // Two files joined, each saved with a mark: the second ray was refused with the mark unseen in the
        // message.
        {"a byte-order mark in front of a later line", ray26 + "\n\xEF\xBB\xBF" + ray27 + "\r\n\xEF\xBB\xBF! end\n",
         {1, 2, 3, 0, {}}, {26, 27, 26}},
        {"a byte-order mark inside a line is named", ray26 + "\n27 \xEF\xBB\xBF" "31 27 0 0 0 0 0 0 0 0 400\n",
         {0, 1, 2, 1, "line 2, N = <byte-order mark>31: N must be a whole number from 0 to 500."}, {26, 26}},
    };
    test::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(dir / "rays.inrays", row.text);
        InputRayStatistics stats;
        EXPECT_EQ(CountInputRays(dir / "rays.inrays", stats), row.expected.data);
        EXPECT_EQ(stats, row.expected);
        EXPECT_EQ(raysReadOf(dir / "rays.inrays"), row.rays);
    }
}

// A file that cannot be read to its end does not pass for the rays read before the failure.
TEST(InputRays, AReadFailureIsCounted)
{
    // The process's own memory reads as a regular file whose first read fails.
    InputRayStatistics stats;
    ASSERT_EQ(CountInputRays("/proc/self/mem", stats), 0);
    EXPECT_EQ(stats, (InputRayStatistics{0, 0, 1, 1, "line 1: the file could not be read on from here."}));
}
