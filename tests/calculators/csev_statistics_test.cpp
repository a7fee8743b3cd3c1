// The statistics of an evaporation input list as the list-file dialog shows them: which rows count, the
// sums and means, the files that hold no row and those that cannot be read.
#include "calculators/csev_statistics.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

TEST(CsevStatistics, CountsTheRowsThatTheListRulesAccept)
{
    const test::TempDir dir;
    test::WriteFile(dir / "list.csev",
                    "! 48Ca(50.0 MeV/u) + Be -> pickup\n"
                    "! Z\tN\tCS\tdCS\tShape\tExLow\tExHigh\n"
                    "21\t28\t30\t0\tR0\t10.000\t20.000\n"
                    "22\t27\t10\t0\t1\t30\t50\r\n"
                    "23\t26\t5\t0\tR0\t20\n"          // ends after its sixth value
                    "24\t-1\t5\t0\tR0\t20\t30\n"      // N = -1
                    "24\t25\t-5\t0\tR0\t20\t30\n"     // negative CS
                    "\n"
                    "19\t30\t10\t0\tR0\t20 \n");      // Upper missing after a separator: window 0 .. 20
    const CsevListStatistics read = CsevStatistics(dir / "list.csev");
    ASSERT_TRUE(read.read);
    const s_pickup_statistics& s = read.statistics;
    EXPECT_EQ(s.count, 3);
    EXPECT_DOUBLE_EQ(s.sum, 50.0);
    EXPECT_EQ(s.maxZ, 22);
    EXPECT_EQ(s.minZ, 19);
    EXPECT_EQ(s.maxN, 30);
    EXPECT_EQ(s.minN, 27);
    EXPECT_DOUBLE_EQ(s.meanZ, (30 * 21 + 10 * 22 + 10 * 19) / 50.0);
    EXPECT_DOUBLE_EQ(s.meanN, (30 * 28 + 10 * 27 + 10 * 30) / 50.0);
    EXPECT_DOUBLE_EQ(s.meanEx, (30 * 15.0 + 10 * 40.0 + 10 * 10.0) / 50.0);
    ASSERT_EQ(read.problems.size(), 3u);
    EXPECT_EQ(read.problems[0].rfind("line 5: ", 0), 0u) << read.problems[0];
    EXPECT_EQ(read.problems[1].rfind("line 6: ", 0), 0u) << read.problems[1];
    EXPECT_EQ(read.problems[2].rfind("line 7: ", 0), 0u) << read.problems[2];
}

TEST(CsevStatistics, EmptyAndUnreadableFiles)
{
    const test::TempDir dir;
    test::WriteFile(dir / "comments.csev", "! nothing but comments\n!\n");
    const CsevListStatistics comments = CsevStatistics(dir / "comments.csev");
    EXPECT_TRUE(comments.read);
    EXPECT_EQ(comments.statistics, s_pickup_statistics{});

    for (const char* name : {"missing.csev", ""}) {
        SCOPED_TRACE(name);
        const CsevListStatistics none = CsevStatistics(dir / name);   // "" names the folder itself
        EXPECT_FALSE(none.read);
        EXPECT_NE(none.error.find(dir.path().string()), std::string::npos) << none.error;
        EXPECT_EQ(none.statistics, s_pickup_statistics{});
    }
}
