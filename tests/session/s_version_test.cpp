#include "session/s_version.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(s_version, ParsesMajorMinorAndBuild)
{
    struct Row { const char* text; int major, minor, build, number; } rows[] = {
        {"10.1.71", 10, 1, 71, 1001071},
        {"10.1", 10, 1, 0, 1001000},
        {"10", 10, 0, 0, 1000000},
        {"", 0, 0, 0, 0},
        {"9.8.10 beta", 9, 8, 10, 908010},
        {"v10.1", 0, 1, 0, 1000},          // the major number is the text's leading number: none
        {" 7.6.13", 7, 6, 13, 706013},
        // Numbers beyond an int: the parts and the number stay within its range (no overflow), so that a
        // damaged or foreign version counts as newer than any file.
        {"21475.0.0", 21475, 0, 0, 2147483647},
        {"99999999999.99999999999.99999999999", 2147483647, 2147483647, 2147483647, 2147483647},
        {"18446744073709551617.1", 2147483647, 1, 0, 2147483647},
        {"-99999999999", -2147483647 - 1, 0, 0, -2147483647 - 1},
        {"21474.99999.999", 21474, 99999, 999, 2147483647},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const s_version v(row.text);
        EXPECT_EQ(v, (s_version{row.major, row.minor, row.build}));
        EXPECT_EQ(v.Number(), row.number);
    }
    EXPECT_EQ(s_version("21475.1.1").NumberWithoutBuild(), 2147483647);
    EXPECT_EQ(s_version("-21475.1").NumberWithoutBuild(), -2147483647 - 1);
}

TEST(s_version, ComparesWithOrWithoutTheBuild)
{
    EXPECT_EQ(s_version("10.1.5").NumberWithoutBuild(), s_version(kProgramVersion).NumberWithoutBuild());
    EXPECT_LT(s_version("10.0.99").NumberWithoutBuild(), s_version(kProgramVersion).NumberWithoutBuild());
    EXPECT_LT(s_version("10.1.5").Number(), s_version(kProgramVersion).Number());
    s_version v;
    v.SetFromNumber(706013);
    EXPECT_EQ(v, (s_version{7, 6, 13}));
    v.Parse("1.2");   // parsing starts afresh
    EXPECT_EQ(v, (s_version{1, 2, 0}));
}
