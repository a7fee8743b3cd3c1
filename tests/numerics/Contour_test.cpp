#include "numerics/Contour.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>
#include <utility>
#include <vector>

using namespace zefo;

namespace {

Contour Polygon(std::initializer_list<std::pair<double, double>> vertices)
{
    Contour c;
    for (const auto& [x, y] : vertices)
        c.AddPoint(x, y, 0);
    return c;
}

struct InsideRow {
    const char* what;
    double x, y;
    bool inside;
};

void ExpectInside(const Contour& c, std::initializer_list<InsideRow> rows)
{
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(c.Contains(row.x, row.y), row.inside);
    }
}

} // namespace

TEST(ContourContains, SquareInsideOutsideAndOnTheBoundary)
{
    const Contour square = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ExpectInside(square, {
        {"centre", 5, 5, true},
        {"right of it", 15, 5, false},
        {"left of it", -1, 5, false},
        {"on the bottom edge", 5, 0, true},
        {"on the right edge", 10, 5, true},
        {"on a corner", 10, 10, true},
        {"above: two crossings below, none above", 5, 20, false},
        {"below", 5, -3, false},
        {"on the line of the left edge, above it", 0, 12, false},
        {"just inside a corner", 0.001, 9.999, true},
    });
}

TEST(ContourContains, VerticesOnTheVerticalLineCountByTheDirectionOfTheirEdges)
{
    // Apex: both sides run in +x, so the apex is a crossing above the point.
    ExpectInside(Polygon({{0, 0}, {5, 5}, {10, 0}}), {
        {"under the apex", 5, 3, true},
        {"over the apex", 5, 7, false},
    });
    // The edges meeting at (10, 5) run in +x and -x: a touch, not a crossing.
    ExpectInside(Polygon({{0, 5}, {5, 0}, {10, 5}, {5, 10}}), {
        {"below the right corner", 10, 2, false},
        {"above the right corner", 10, 8, false},
        {"centre", 5, 5, true},
    });
    // A vertical edge on the line between the two edges that reach it: the vertex pair counts as one
    // crossing (both neighbours run in +x).
    ExpectInside(Polygon({{0, 0}, {4, 0}, {4, 2}, {8, 2}, {8, 10}, {0, 10}}), {
        {"above the step", 4, 5, true},
        {"below the step", 4, -1, false},
        {"on the vertical edge of the step", 4, 1, true},
    });
}

TEST(ContourContains, AVertexOnTheLineIsJudgedAlsoWhereTheOutlineCloses)
{
    // The first vertex is the tip of a spike that touches the line x = 5 from the left; the point under it
    // lies in the body. Counting the first and the last edge separately would take the touch for a
    // crossing and put the point outside.
    const Contour spike = Polygon({{5, 8}, {0, 7.5}, {0, 0}, {10, 0}, {10, 6}, {1, 6.5}});
    ExpectInside(spike, {
        {"in the body under the tip", 5, 5, true},
        {"in the notch between body and spike", 5, 7, false},
        {"above the tip", 5, 9, false},
    });
    // The same outline started at another vertex gives the same answers.
    const Contour rotated = Polygon({{10, 6}, {1, 6.5}, {5, 8}, {0, 7.5}, {0, 0}, {10, 0}});
    ExpectInside(rotated, {
        {"rotated: body", 5, 5, true},
        {"rotated: notch", 5, 7, false},
    });
}

TEST(ContourContains, DegenerateOutlines)
{
    EXPECT_FALSE(Contour().Contains(0, 0));
    const Contour point = Polygon({{1, 1}});
    EXPECT_TRUE(point.Contains(1, 1));
    EXPECT_FALSE(point.Contains(1, 2));
    const Contour vertical = Polygon({{2, 0}, {2, 4}});
    EXPECT_TRUE(vertical.Contains(2, 3));
    EXPECT_FALSE(vertical.Contains(2, 5));
}

TEST(Contour, HoldsAtMost99VerticesAndZeroesStatisticsOnChange)
{
    Contour c;
    for (int i = 0; i < 99; ++i)
        c.AddPoint(i, -i, 0);
    c.Statistics()[3] = 7.0;
    c.AddPoint(500, 500, 0);   // the 100th is dropped
    EXPECT_EQ(c.GetCount(), 99);
    EXPECT_EQ(c.GetPointX(98), 98.0);
    EXPECT_EQ(c.Statistics()[3], 7.0);   // nothing changed, nothing zeroed

    Contour d = Polygon({{1, 2}, {3, 4}});
    d.Statistics()[0] = 5.0;
    d.SetPoint(1, 30, 40, 1);
    EXPECT_EQ(d.Statistics()[0], 5.0);   // moving a vertex keeps the statistics
    EXPECT_EQ(d.GetPointY(1), 40.0);
    EXPECT_EQ(d.GetPoint(1)->flag, 1);
    d.SetPoint(2, 9, 9, 1);              // beyond the count: nothing
    EXPECT_EQ(d.GetCount(), 2);
    EXPECT_EQ(d.GetPointX(2), 0.0);
    EXPECT_EQ(d.GetPointX(-1), 0.0);
    d.AddPoint(5, 6, 0);
    EXPECT_EQ(d.Statistics()[0], 0.0);
    d.Statistics()[9] = 1.0;
    d.ClearCache();
    EXPECT_EQ(d.Statistics()[9], 0.0);
}

TEST(Contour, CopiesTakeVerticesFlagsAndNameButNotStatistics)
{
    Contour c = Polygon({{0, 0}, {1, 0}, {1, 1}});
    c.SetClosed(true);
    c.Statistics()[1] = 3.0;
    Contour unnamed(c);
    EXPECT_EQ(unnamed.GetCount(), 3);
    EXPECT_TRUE(unnamed.IsClosed());
    EXPECT_FALSE(unnamed.IsNamed());
    EXPECT_EQ(unnamed.Statistics()[1], 0.0);

    test::TempDir dir;
    ASSERT_EQ(c.Write((dir / "gate.contour").c_str(), nullptr), 1);
    Contour named(c);
    EXPECT_TRUE(named.IsNamed());
    EXPECT_EQ(named.GetFileName(), "gate");
    Contour assigned;
    assigned = named;
    EXPECT_EQ(assigned.GetPointX(1), 1.0);
    EXPECT_TRUE(assigned.IsNamed());
}

TEST(ContourFile, ReadsVerticesAndCommentsAndSkipsOtherLines)
{
    test::TempDir dir;
    const auto path = dir / "run12.contour";
    test::WriteFile(path, "! run 12\r\n1 2\r\n3 4\r\nword here\r\n\r\n7\r\n5, 6");
    std::string comment;
    const Contour c(path.c_str(), &comment);
    EXPECT_EQ(c.GetCount(), 3);
    EXPECT_TRUE(c.IsClosed());
    EXPECT_TRUE(c.IsNamed());
    EXPECT_EQ(c.GetFileName(), "run12");
    EXPECT_EQ(c.GetPointX(2), 5.0);
    EXPECT_EQ(c.GetPointY(2), 6.0);
    EXPECT_EQ(c.GetPoint(0)->flag, 1);
    EXPECT_EQ(comment, " run 12  ");   // the closing CR LF of the last comment line become blanks

    // Several comment lines, LF line ends: every line ends in CR LF in the buffer but the last.
    test::WriteFile(path, "!first\n!second\n0 0\n");
    std::string two;
    const Contour single(path.c_str(), &two);
    EXPECT_EQ(two, "first\r\nsecond  ");
    EXPECT_EQ(single.GetCount(), 1);
    EXPECT_FALSE(single.IsClosed());   // one vertex is not a closed gate

    const Contour noBuffer(path.c_str(), nullptr);
    EXPECT_EQ(noBuffer.GetCount(), 1);
}

TEST(ContourFile, ReadFailuresLeaveAStatusAndAnEmptyContour)
{
    test::TempDir dir;
    std::string error;
    const Contour noPath(nullptr, nullptr, &error);
    EXPECT_EQ(noPath.GetCount(), Contour::kNoPath);
    EXPECT_FALSE(noPath.IsNamed());

    const Contour missing((dir / "none.contour").c_str(), nullptr, &error);
    EXPECT_EQ(missing.GetCount(), Contour::kCannotOpen);
    EXPECT_FALSE(missing.IsNamed());
    EXPECT_NE(error.find("none.contour"), std::string::npos);
}

TEST(ContourFile, ALineLongerThanTheLimitIsAnErrorNotAnOverflow)
{
    test::TempDir dir;
    const auto path = dir / "long.contour";
    const std::string longest(Contour::kMaxLineLength, 'x');
    const std::string body = longest.substr(1);   // after a '!', the line is exactly the longest allowed
    // Texts are built with append: GCC 12 warns falsely on a literal + std::string temporary.
    const auto join = [](std::initializer_list<std::string_view> parts) {
        std::string text;
        for (std::string_view part : parts)
            text.append(part);
        return text;
    };
    struct Row { const char* what; std::string text; int count; } rows[] = {
        {"longest comment line", join({"!", body, "\r\n1 1\n2 2"}), 2},
        {"longest number line", join({"1 1", std::string(Contour::kMaxLineLength - 3, ' '), "\n2 2"}), 2},
        {"longest line last, no line end", join({"1 1\n!", body}), 1},
        {"a comment line one longer", join({"!comment\n1 1\n!", longest, "\n2 2"}), Contour::kLineTooLong},
        {"a huge comment line", join({"!", std::string(100000, 'c'), "\n1 1"}), Contour::kLineTooLong},
        {"a huge line without line end", std::string(5000, '7'), Contour::kLineTooLong},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(path, row.text);
        std::string comment = "kept";
        std::string error;
        const Contour c(path.c_str(), &comment, &error);
        EXPECT_EQ(c.GetCount(), row.count);
        if (row.count < 0) {
            EXPECT_EQ(comment, "kept");   // nothing half-read is left in the caller's buffer
            EXPECT_EQ(c.GetPointX(0), 0.0);
            EXPECT_FALSE(c.IsNamed());
            EXPECT_NE(error.find("longer than 999"), std::string::npos) << error;
        }
    }
}

TEST(ContourFile, WritesCommentLinesAndVerticesInTheFileFormat)
{
    test::TempDir dir;
    const auto path = dir / "sub" / "..";   // not a file: cannot be written
    Contour c = Polygon({{1.5, -2}, {123456.7, 2.5e-7}});
    std::string error;
    EXPECT_EQ(c.Write(path.c_str(), nullptr, &error), -2);
    EXPECT_FALSE(c.IsNamed());
    EXPECT_EQ(c.Write(nullptr, nullptr), -1);

    const auto file = dir / "gate.contour";
    ASSERT_EQ(c.Write(file.c_str(), "first line\r\n!second\nthird"), 1);
    EXPECT_EQ(test::ReadFile(file),
              "!first line\r\n!!second\n!third\n"
              "1.5        -2        \n"
              "1.2346e+05 2.5e-07   ");
    EXPECT_TRUE(c.IsNamed());
    EXPECT_EQ(c.GetFileName(), "gate");

    // What was written reads back: the same vertices (to 5 digits) and the comment.
    std::string comment;
    const Contour back(file.c_str(), &comment);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetPointX(0), 1.5);
    EXPECT_DOUBLE_EQ(back.GetPointX(1), 1.2346e5);
    EXPECT_EQ(comment, "first line\r\n!second\r\nthird  ");

    // A failed write leaves the old file as it was.
    ASSERT_EQ(Polygon({{9, 9}}).Write((dir / "gate.contour" / "x").c_str(), nullptr), -2);
    EXPECT_EQ(Contour(file.c_str(), nullptr).GetCount(), 2);

    // No comment: the vertex lines alone; an empty comment: one empty line first.
    ASSERT_EQ(Polygon({{1, 2}}).Write(file.c_str(), nullptr), 1);
    EXPECT_EQ(test::ReadFile(file), "1          2         ");
    ASSERT_EQ(Polygon({{1, 2}}).Write(file.c_str(), ""), 1);
    EXPECT_EQ(test::ReadFile(file), "\n1          2         ");
}

TEST(ContourFile, ReadsEveryLineEndAndRefusesWhatIsNoContour)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.contour");
    struct Row { const char* what; std::string bytes; int count; const char* comment; const char* error; };
    const Row rows[] = {
        {"LF", "!c\n1 2\n3 4\n5 6", 3, "c  ", nullptr},
        {"CR LF", "!c\r\n1 2\r\n3 4\r\n5 6\r\n", 3, "c  ", nullptr},
        {"CR alone (old Mac OS)", "!c\r1 2\r3 4\r5 6\r", 3, "c  ", nullptr},
        {"a NUL byte", std::string("1 2\n3\0 4\n5 6", 11), Contour::kNotText, "", "Line 2"},
        {"a number too large for a double", "1 2\n1e400 4\n5 6", Contour::kBadNumber, "", "Line 2"},
        {"minus infinity", "1 2\n3 4\n5 -inf", Contour::kBadNumber, "", "Line 3"},
        {"minus not-a-number", "1 2\n-nan 4\n5 6", Contour::kBadNumber, "", "Line 2"},
    };
    const auto path = dir / "gate.contour";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(path, row.bytes);
        std::string comment;
        std::string error;
        const Contour c(path.c_str(), &comment, &error);
        EXPECT_EQ(c.GetCount(), row.count);
        EXPECT_EQ(comment, row.comment);
        if (row.error) {
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
            EXPECT_EQ(error.find("longer than"), std::string::npos) << error;
            EXPECT_EQ(c.GetPointX(0), 0.0);
        }
    }
    std::string error;
    const Contour folder((dir / "folder.contour").c_str(), nullptr, &error);
    EXPECT_EQ(folder.GetCount(), Contour::kCannotOpen);
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

TEST(ContourFile, TheLargestNumbersAreSavedSoThatTheyReadBack)
{
    test::TempDir dir;
    const auto path = dir / "gate.contour";
    const double largest = std::numeric_limits<double>::max();
    Contour c = Polygon({{largest, 1.0}, {-largest, -largest}, {2.0, 3.0}});
    ASSERT_EQ(c.Write(path.c_str(), nullptr), 1);
    std::string error;
    const Contour back(path.c_str(), nullptr, &error);
    ASSERT_EQ(back.GetCount(), 3) << error;
    EXPECT_EQ(back.GetPointX(0), largest);
    EXPECT_EQ(back.GetPointY(1), -largest);
    EXPECT_EQ(back.GetPointX(2), 2.0);
}

TEST(ContourFile, SavingAndLoadingKeepsTheComment)
{
    test::TempDir dir;
    const auto path = dir / "gate.contour";
    Contour c = Polygon({{1, 2}, {3, 4}, {5, 0}});
    // A line that begins with '!' keeps it, an empty line stays.
    std::string comment = "!run 12\r\n\r\nsecond line";
    std::string firstFile;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(c.Write(path.c_str(), comment.c_str()), 1);
        if (round == 0)
            firstFile = test::ReadFile(path);
        EXPECT_EQ(test::ReadFile(path), firstFile);
        comment.clear();
        c = Contour(path.c_str(), &comment);
        ASSERT_EQ(c.GetCount(), 3);
        EXPECT_EQ(comment, "!run 12\r\n\r\nsecond line  ");
    }
}
