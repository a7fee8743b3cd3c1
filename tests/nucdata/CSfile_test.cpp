#include "nucdata/CSfile.h"

#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/test_support.h"

#include "damaged_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>


using namespace zefo;

namespace {

// A fresh state whose user folder holds an empty "CrossSections" folder and whose program folder has a
// "bin" folder; message boxes are scripted (silent default: the default button).
struct CrossSectionState {
    ScopedSession state;
    test::TempDir user;
    test::TempDir program;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    CrossSectionState()
    {
        InitPathRecord(state.state().options.paths, program.path().string(), user.path().string());
        std::filesystem::create_directories(folder());
        std::filesystem::create_directories(program / "bin");
    }
    std::filesystem::path folder() const { return user / "CrossSections"; }
    // Writes text as <user>/CrossSections/<name> and reads it into a new file object.
    int read(CSfile& file, const char* name, std::string_view text, int mode = 1) const
    {
        test::WriteFile(folder() / name, text);
        file.SetFileNameAndComment(name, nullptr);
        return file.Read(mode);
    }
};

const Celement kCarbon12(6, 6, 0, 0);
const Celement kOxygen16(8, 8, 0, 0);

const Celement kNitrogen14(7, 7, 0, 0);

// 12C kind 0, 16O kind 0, 12C kind 1, 14N kind 0, in this order.
CSfile FourItems()
{
    CSfile file;
    file.AddOrUpdate(kCarbon12, 1.0, 0.0, 0);
    file.AddOrUpdate(kOxygen16, 2.0, 0.0, 0);
    file.AddOrUpdate(kCarbon12, 3.0, 0.0, 1);
    file.AddOrUpdate(kNitrogen14, 4.0, 0.0, 0);
    return file;
}

} // namespace

TEST(CSfile, ReadsAnItemAndWritesItBackInTheFileFormat)
{
    CrossSectionState s;
    CSfile file;
    ASSERT_EQ(s.read(file, "c.cs", "6 6 12.5 R0\n"), 1);
    ASSERT_EQ(file.Count(), 1);
    EXPECT_EQ(file.GetItemZ(0), 6);
    EXPECT_EQ(file.GetItemN(0), 6);
    EXPECT_EQ(file.GetCrossSection(0), 12.5);
    EXPECT_EQ(file.GetSecondValue(0), 0.0);   // the kind is no second value
    EXPECT_EQ(file.GetKind(0), 0);
    EXPECT_EQ(file.ItemName(0), "12C ");

    ASSERT_EQ(file.Write(nullptr, nullptr), 1);
    EXPECT_EQ(test::ReadFile(s.folder() / "c.cs"), "6 6     12.5 R0");
}

TEST(CSfile, DataLineRules)
{
    CrossSectionState s;
    s.state.state().options.option.Mechanism_Reaction = 3;
    struct Case { const char* what; const char* line; int count; double value, second; int kind; };
    const Case cases[] = {
        {"no kind: the current mechanism", "6 6 12.5", 1, 12.5, 0.0, 3},
        {"a second value and a lower-case kind", "6, 6, 12.5, 0.7 r5", 1, 12.5, 0.7, 5},
        {"the kind may stand anywhere", "R2 6 6 12.5", 0, 0, 0, 0},   // "R2" is read as Z = -777
        {"kind after the numbers", "6 6 12.5 0.25 R7", 1, 12.5, 0.25, 7},
        {"a kind digit above 7 is the current mechanism", "6 6 12.5 R8", 1, 12.5, 0.0, 3},
        {"Z and N are truncated", "6.9 6.2 1e-3 R1", 1, 1e-3, 0.0, 1},
        {"negative value", "6 6 -1", 0, 0, 0, 0},
        {"Z = 0", "0 6 1", 0, 0, 0, 0},
        {"negative N", "6 -1 1", 0, 0, 0, 0},
        {"Z beyond the element table", "201 6 1", 0, 0, 0, 0},
        {"N beyond the grids", "6 501 1", 0, 0, 0, 0},
        {"huge Z", "1e300 6 1", 0, 0, 0, 0},
        {"a word", "six 6 1", 0, 0, 0, 0},
        {"value missing", "6 6", 0, 0, 0, 0},
        {"empty line", "", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSfile file;
        ASSERT_EQ(s.read(file, "rules.cs", std::string(c.line) + "\n"), 1);
        ASSERT_EQ(file.Count(), c.count);
        if (c.count == 1) {
            EXPECT_EQ(file.GetItemZ(0), 6);
            EXPECT_EQ(file.GetItemN(0), 6);
            EXPECT_DOUBLE_EQ(file.GetCrossSection(0), c.value);
            EXPECT_DOUBLE_EQ(file.GetSecondValue(0), c.second);
            EXPECT_EQ(file.GetKind(0), c.kind);
        }
    }
}

TEST(CSfile, ReadingModeTwoTakesTwoExtraValuesAfterTheKind)
{
    CrossSectionState s;
    CSfile file;
    ASSERT_EQ(s.read(file, "m2.cs", "6 6 12.5 R2 0.5 0.7\n8 8 3 R1\n7 7 2 R1 0.1\n9 10 4\n", 2), 1);
    ASSERT_EQ(file.Count(), 3);   // 16O has the kind but no extra values: skipped
    EXPECT_EQ(file.ItemAt(0)->GetExtra1(), 0.5);
    EXPECT_EQ(file.ItemAt(0)->GetExtra2(), 0.7);
    EXPECT_EQ(file.ItemAt(1)->GetZ(), 7);
    EXPECT_EQ(file.ItemAt(1)->GetExtra1(), 0.1);
    EXPECT_EQ(file.ItemAt(1)->GetExtra2(), 0.0);
    EXPECT_EQ(file.ItemAt(2)->GetZ(), 9);   // no kind: no extra values needed
    EXPECT_EQ(file.ItemAt(2)->GetExtra1(), 0.0);

    CSfile modeOne;
    ASSERT_EQ(s.read(modeOne, "m2.cs", "8 8 3 R1\n", 1), 1);
    EXPECT_EQ(modeOne.Count(), 1);
}

TEST(CSfile, RepeatedNucleusAndKind)
{
    CrossSectionState s;
    const char* text = "6 6 1 R0\n8 8 2 R0\n6 6 3 R0\n6 6 4 R1\n";
    CSfile replacing;   // the later line wins and the item moves to the end
    ASSERT_EQ(s.read(replacing, "twice.cs", text), 1);
    ASSERT_EQ(replacing.Count(), 3);
    EXPECT_EQ(replacing.GetItemZ(0), 8);
    EXPECT_EQ(replacing.GetCrossSection(1), 3.0);
    EXPECT_EQ(replacing.GetKind(2), 1);

    CSfile updating;    // without the replace switch the later line updates the item in place
    updating.AppendOverwrite = 0;
    ASSERT_EQ(s.read(updating, "twice.cs", text), 1);
    ASSERT_EQ(updating.Count(), 3);
    EXPECT_EQ(updating.GetCrossSection(0), 3.0);
    EXPECT_EQ(updating.GetItemZ(1), 8);

    // Reading adds to the items already held.
    ASSERT_EQ(s.read(updating, "more.cs", "7 7 5 R0\n6 6 9 R0\n"), 1);
    EXPECT_EQ(updating.Count(), 4);
    EXPECT_EQ(updating.CrossSectionOf(kCarbon12, 0), 9.0);
}

TEST(CSfile, CommentsAreKeptAndWrittenAsCommentLines)
{
    CrossSectionState s;
    CSfile file;
    const char* text = "! measured at 140 MeV/u\r\n!second line\r\n6 6 12.5 R0\r\n8 8 1.5 0.2 R1\r\n";
    ASSERT_EQ(s.read(file, "comment.cs", text), 1);
    EXPECT_EQ(file.GetComment(), "! measured at 140 MeV/u\r\n!second line  ");
    ASSERT_EQ(file.Write(nullptr, nullptr), 1);
    const std::string written = test::ReadFile(s.folder() / "comment.cs");
    EXPECT_EQ(written, "! measured at 140 MeV/u\n!second line\n6 6     12.5 R0\n8 8      1.5      0.2 R1");

    // Reading and writing again changes nothing.
    CSfile again;
    ASSERT_EQ(s.read(again, "comment.cs", written), 1);
    ASSERT_EQ(again.Write(nullptr, nullptr), 1);
    EXPECT_EQ(test::ReadFile(s.folder() / "comment.cs"), written);

    // A comment given with a name: lines without '!' get one.
    ASSERT_EQ(file.Write("other.cs", "first\nsecond\r\n!third"), 1);
    EXPECT_EQ(test::ReadFile(s.folder() / "other.cs"),
              "!first\n!second\n!third\n6 6     12.5 R0\n8 8      1.5      0.2 R1");
    ASSERT_EQ(file.Write("none.cs", nullptr), 1);
    EXPECT_EQ(test::ReadFile(s.folder() / "none.cs"), "6 6     12.5 R0\n8 8      1.5      0.2 R1");
}

TEST(CSfile, LookupsByNucleusAndKind)
{
    CSfile file;
    EXPECT_EQ(file.AddOrUpdate(kCarbon12, 12.5, 0.5, 2), 1);
    EXPECT_EQ(file.AddOrUpdate(kOxygen16, 3.0, 0.0, 0), 2);
    EXPECT_EQ(file.AddOrUpdate(kCarbon12, 7.0, 0.0, 0), 3);
    EXPECT_EQ(file.AddOrUpdate(kCarbon12, 8.0, 0.1, 2), 0);   // updated in place

    const Celement carbon13(6, 7, 0, 0);
    struct Case { const char* what; const Celement& nucleus; int kind, find, other; double cs, second; };
    const Case cases[] = {
        {"any kind", kCarbon12, -1, 0, 0, 8.0, 0.1},
        {"kind 0", kCarbon12, 0, 2, 0, 7.0, 0.0},
        {"kind 2", kCarbon12, 2, 0, 2, 8.0, 0.1},
        {"absent kind", kCarbon12, 5, -777, 0, -777, -777},
        {"only one kind held", kOxygen16, 0, 1, -777, 3.0, 0.0},
        {"absent nucleus", carbon13, -1, -777, -777, -777, -777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(file.Find(c.nucleus, c.kind), c.find);
        EXPECT_EQ(file.FindOtherKind(c.nucleus, c.kind), c.other);
        EXPECT_EQ(file.CrossSectionOf(c.nucleus, c.kind), c.cs);
        EXPECT_EQ(file.SecondValueOf(c.nucleus, c.kind), c.second);
        EXPECT_EQ(file.KindOf(c.nucleus, c.kind), c.find < 0 ? -777 : file.GetKind(c.find));
    }

    EXPECT_EQ(file.Count(-1, 0), 3);
    EXPECT_EQ(file.Count(0, 0), 2);
    EXPECT_EQ(file.Count(-1, 1), 3);
    EXPECT_EQ(file.Count(-1, 2), 0);
    EXPECT_EQ(file.Count(2, 1), 1);
}

TEST(CSfile, IndexAccessorsOutsideTheItems)
{
    CSfile file;
    file.AddOrUpdate(kCarbon12, 12.5, 0.5, 2);
    for (int i : {-1, 1, 10000}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.CrossSectionAt(i), -777.0);
        EXPECT_EQ(file.GetCrossSection(i), 0.0);
        EXPECT_EQ(file.GetSecondValue(i), 0.0);
        EXPECT_EQ(file.GetKind(i), -1);
        EXPECT_EQ(file.GetDataKind(i), -1);
        EXPECT_EQ(file.GetItemZ(i), 0);
        EXPECT_EQ(file.GetItemN(i), 0);
        EXPECT_EQ(file.ItemName(i), "null");
        EXPECT_EQ(file.ItemAt(i), nullptr);
    }
    EXPECT_EQ(file.CrossSectionAt(0), 12.5);
    EXPECT_EQ(file.GetDataKind(0), 1);
}

TEST(CSfile, RemoveMovesTheLastItemIntoTheGap)
{
    CSfile file = FourItems();

    EXPECT_FALSE(file.Remove(kCarbon12, 5));
    ASSERT_TRUE(file.Remove(kCarbon12, 0));
    ASSERT_EQ(file.Count(), 3);
    EXPECT_EQ(file.GetItemZ(0), 7);   // the last item took the gap
    EXPECT_EQ(file.CrossSectionOf(kCarbon12, -1), 3.0);

    file.AddOrUpdate(kCarbon12, 5.0, 0.0, 2);
    ASSERT_TRUE(file.Remove(kCarbon12, -1));   // every kind
    EXPECT_EQ(file.Count(), 2);
    EXPECT_EQ(file.Find(kCarbon12, -1), -777);
    file.Clear();
    EXPECT_EQ(file.Count(), 0);
}

TEST(CSfile, AFullFileRefusesNewItems)
{
    CrossSectionState s;
    CSfile file;
    for (int i = 0; i < CSfile::kMaxItems; ++i)
        ASSERT_EQ(file.AddOrUpdate(Celement(1 + i / 400, i % 400, 0, 0), 1.0, 0.0, 0), i + 1);
    EXPECT_EQ(file.AddOrUpdate(Celement(90, 150, 0, 0), 1.0, 0.0, 0), -2);
    EXPECT_EQ(file.AddOrUpdate(Celement(1, 5, 0, 0), 2.0, 0.0, 0), 5);   // an update still works
    EXPECT_EQ(file.GetCrossSection(5), 2.0);

    // Reading keeps every item of the file, also beyond the limit, so that a save loses none.
    ASSERT_EQ(s.read(file, "more.cs", "90 150 1 R0\n1 5 3 R1\n"), 1);
    EXPECT_EQ(file.Count(), CSfile::kMaxItems + 2);
    EXPECT_EQ(file.CrossSectionOf(Celement(90, 150, 0, 0), 0), 1.0);
    EXPECT_EQ(file.CrossSectionOf(Celement(1, 5, 0, 0), 1), 3.0);
}

TEST(CSfile, AFileWithMoreItemsThanTheLimitIsReadAndWrittenWhole)
{
    CrossSectionState s;
    std::string text;
    const int items = CSfile::kMaxItems + 2001;
    for (int i = 0; i < items; ++i)
        text += std::to_string(1 + i / 400) + " " + std::to_string(i % 400) + " 1.5 R0\n";
    CSfile file;
    ASSERT_EQ(s.read(file, "big.cs", text), 1);
    EXPECT_EQ(file.Count(), items);
    ASSERT_EQ(file.Write(nullptr, nullptr), 1);
    CSfile again;
    again.SetFileNameAndComment("big.cs", nullptr);
    ASSERT_EQ(again.Read(1), 1);
    EXPECT_EQ(again.Count(), items);
}

// A file of every nucleus the reader takes (Z 1..200, N 0..500), given twice with new values the second
// time, reads to the same items as the second half alone: in the file's order when the repeats update their
// items in place, as the same set when they replace them. Every item is found where it is.
TEST(CSfile, AFileOfEveryNucleusWithEachGivenTwiceReadsLikeItsSecondHalf)
{
    CrossSectionState s;
    std::string first, second;
    for (int Z = 1; Z <= 200; ++Z)
        for (int N = 0; N <= 500; ++N) {
            first += std::to_string(Z) + " " + std::to_string(N) + " " + std::to_string(Z + N) + " R0\n";
            second += std::to_string(Z) + " " + std::to_string(N) + " " + std::to_string(Z * 1000 + N) + " R0\n";
        }
    constexpr int kItems = 200 * 501;
    CSfile alone;
    ASSERT_EQ(s.read(alone, "second.cs", second), 1);
    ASSERT_EQ(alone.Count(), kItems);
    ASSERT_EQ(alone.Write(nullptr, nullptr), 1);
    const std::string expected = test::ReadFile(s.folder() / "second.cs");

    const auto sortedLines = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    for (const int overwrite : {0, 1}) {
        SCOPED_TRACE(overwrite);
        CSfile twice;
        twice.AppendOverwrite = overwrite;
        ASSERT_EQ(s.read(twice, "twice.cs", first + second), 1);
        ASSERT_EQ(twice.Count(), kItems);
        for (int i = 0; i < kItems; ++i) {
            const Celement nucleus(twice.GetItemZ(i), twice.GetItemN(i), 0, 0);
            ASSERT_EQ(twice.Find(nucleus, 0), i);
            ASSERT_EQ(twice.GetCrossSection(i), nucleus.GetZ() * 1000.0 + nucleus.GetN());
        }
        ASSERT_EQ(twice.Write(nullptr, nullptr), 1);
        const std::string written = test::ReadFile(s.folder() / "twice.cs");
        if (overwrite == 0)
            EXPECT_EQ(written, expected);
        else
            EXPECT_EQ(sortedLines(written), sortedLines(expected));
    }
}

// The look-ups by nucleus and kind follow every change of the items: updates that change an item's kind,
// removals that move the last item into the gap, clearing.
TEST(CSfile, LookupsFollowEveryChangeOfTheItems)
{
    CSfile file = FourItems();
    EXPECT_EQ(file.Find(kCarbon12, 1), 2);

    EXPECT_EQ(file.AddOrUpdate(kCarbon12, 5.0, 0.0, -1), 0);   // any kind: the first item takes kind -1
    EXPECT_EQ(file.Find(kCarbon12, 0), -777);
    EXPECT_EQ(file.Find(kCarbon12, 1), 2);
    EXPECT_EQ(file.AddOrUpdate(kCarbon12, 6.0, 0.0, 0), 5);    // kind 0 again is a new item
    EXPECT_EQ(file.Find(kCarbon12, 0), 4);

    ASSERT_TRUE(file.Remove(kOxygen16, 0));   // the new carbon item takes the gap
    EXPECT_EQ(file.Find(kOxygen16, 0), -777);
    EXPECT_EQ(file.Find(kCarbon12, 0), 1);
    EXPECT_EQ(file.CrossSectionOf(kCarbon12, 0), 6.0);
    EXPECT_EQ(file.Find(kNitrogen14, 0), 3);

    ASSERT_TRUE(file.Remove(kCarbon12, -1));
    EXPECT_EQ(file.Count(), 1);
    EXPECT_EQ(file.Find(kNitrogen14, 0), 0);
    EXPECT_EQ(file.Find(kCarbon12, 1), -777);

    file.Clear();
    EXPECT_EQ(file.Find(kNitrogen14, 0), -777);
    EXPECT_EQ(file.AddOrUpdate(kNitrogen14, 7.0, 0.0, 0), 1);
    EXPECT_EQ(file.Find(kNitrogen14, 0), 0);
}

TEST(CSfile, TheLargestCrossSectionsAreSavedSoThatTheyReadBack)
{
    CrossSectionState s;
    const double largest = std::numeric_limits<double>::max();
    CSfile file;
    file.AddOrUpdate(kCarbon12, largest, largest, 0);
    file.AddOrUpdate(kOxygen16, 1212.6, 0.0, 1);
    ASSERT_EQ(file.Write("big.cs", nullptr), 1);
    CSfile back;
    back.SetFileNameAndComment("big.cs", nullptr);
    std::string error;
    ASSERT_EQ(back.Read(1, &error), 1) << error;
    EXPECT_EQ(back.CrossSectionOf(kCarbon12, 0), largest);
    EXPECT_EQ(back.SecondValueOf(kCarbon12, 0), largest);
    EXPECT_EQ(back.CrossSectionOf(kOxygen16, 1), 1213.0);   // four significant digits, as ever
}

TEST(CSfile, ReadsEveryLineEndAndRefusesNumbersTooLargeForADouble)
{
    CrossSectionState s;
    struct Row { const char* what; const char* text; int mode; int result; const char* error; };
    const Row rows[] = {
        {"LF", "!c\n6 6 12.5 R0\n8 8 3 R1", 1, 1, nullptr},
        {"CR LF", "!c\r\n6 6 12.5 R0\r\n8 8 3 R1\r\n", 1, 1, nullptr},
        {"CR alone (old Mac OS)", "!c\r6 6 12.5 R0\r8 8 3 R1\r", 1, 1, nullptr},
        {"a value too large", "!c\n6 6 12.5 R0\n8 8 1e400 R1\n", 1, CSfile::kMalformed, "line 3"},
        {"a second value too large", "!c\n6 6 12.5 1e999 R0\n8 8 3 R1\n", 1, CSfile::kMalformed, "line 2"},
        {"minus infinity", "!c\n6 6 -1e999 R0\n8 8 3 R1\n", 1, CSfile::kMalformed, "line 2"},
        {"an extra value too large", "!c\n6 6 12.5 R0 1 1e400\n8 8 3 R1 1 2\n", 2, CSfile::kMalformed, "line 2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CSfile file;
        file.AddOrUpdate(kOxygen16, 7.0, 0.0, 4);
        test::WriteFile(s.folder() / "lines.cs", row.text);
        file.SetFileNameAndComment("lines.cs", "!kept");
        std::string error;
        EXPECT_EQ(file.Read(row.mode, &error), row.result);
        if (row.result == 1) {
            EXPECT_EQ(file.Count(), 3);
            EXPECT_EQ(file.CrossSectionOf(kCarbon12, 0), 12.5);
            EXPECT_EQ(file.CrossSectionOf(kOxygen16, 1), 3.0);
            EXPECT_EQ(file.GetComment(), "!c  ");
        } else {
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
            EXPECT_EQ(file.Count(), 1);   // nothing changed
            EXPECT_EQ(file.GetComment(), "!kept");
        }
    }
}

TEST(CSfile, FailuresAreReportedAndChangeNothing)
{
    CrossSectionState s;
    CSfile file;
    EXPECT_EQ(file.Read(1), -1);
    EXPECT_EQ(file.Write(nullptr, nullptr), -1);

    ASSERT_EQ(s.read(file, "good.cs", "!kept\n6 6 12.5 R0\n"), 1);
    std::string error;
    const std::string longLine = "8 8 1 R0 " + std::string(CSfile::kMaxLineLength, ' ') + "\n";
    test::WriteFile(s.folder() / "long.cs", "!other\n7 7 1 R0\n" + longLine);
    file.SetFileNameAndComment("long.cs", "!kept  ");
    EXPECT_EQ(file.Read(1, &error), CSfile::kMalformed);
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_EQ(file.Count(), 1);
    EXPECT_EQ(file.GetComment(), "!kept  ");

    file.SetFileNameAndComment("missing.cs", nullptr);
    EXPECT_EQ(file.Read(1, &error), -2);
    EXPECT_NE(error.find("missing.cs"), std::string::npos);

    // A write that cannot finish keeps the old file: here the target is a folder.
    std::filesystem::create_directories(s.folder() / "taken.cs" / "x");
    EXPECT_EQ(file.Write("taken.cs", nullptr, &error), -2);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(s.folder() / "taken.cs" / "x"));
    EXPECT_TRUE(s.hooks.messages.empty());
}

TEST(CSfile, PathsOutsideTheUserFolderNeedConsent)
{
    CrossSectionState s;
    const std::filesystem::path elsewhere = s.user / "elsewhere.cs";
    test::WriteFile(elsewhere, "precious");
    CSfile file;
    file.AddOrUpdate(kCarbon12, 12.5, 0.0, 0);

    struct Case { const char* what; std::string name; };
    const Case cases[] = {
        {"absolute path", elsewhere.string()},
        {"relative path leaving the folder", "../elsewhere.cs"},
        {"Windows separators", "..\\elsewhere.cs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.hooks.messages.clear();
        file.SetFileNameAndComment(c.name.c_str(), nullptr);
        // The silent answer is the default button, No: a document cannot overwrite the file unasked.
        EXPECT_EQ(file.Write(nullptr, nullptr), CSfile::kDeclined);
        EXPECT_EQ(file.Read(1), CSfile::kDeclined);
        ASSERT_EQ(s.hooks.messages.size(), 2u);
        EXPECT_EQ(s.hooks.messages[0].caption, "Cross-section file");
        EXPECT_NE(s.hooks.messages[0].text.find("elsewhere.cs"), std::string::npos);
        EXPECT_EQ(s.hooks.messages[0].style & MB_BUTTONMASK, MB_YESNO);
        EXPECT_EQ(test::ReadFile(elsewhere), "precious");
    }
    EXPECT_EQ(file.Count(), 1);

    // Yes writes, and the answer holds for that file.
    s.hooks.messages.clear();
    s.hooks.answers = {IDYES};
    file.SetFileNameAndComment(elsewhere.string().c_str(), nullptr);
    EXPECT_EQ(file.Write(nullptr, nullptr), 1);
    EXPECT_EQ(file.Read(1), 1);
    EXPECT_EQ(s.hooks.messages.size(), 1u);
    EXPECT_EQ(test::ReadFile(elsewhere), "6 6     12.5 R0");
}

TEST(CSfile, FilesTheProgramOrTheUserChoseNeedNoQuestion)
{
    CrossSectionState s;
    CSfile file;
    file.AddOrUpdate(kCarbon12, 12.5, 0.0, 0);
    file.SetFileNameAndComment("sub/inside.cs", nullptr);
    std::filesystem::create_directories(s.folder() / "sub");
    EXPECT_EQ(file.Write(nullptr, nullptr), 1);
    EXPECT_EQ(file.Read(1), 1);

    // Installation rate files are read without a question, never written.
    test::WriteFile(s.program / "bin" / "rates" / "r.cs", "6 6 1e-3 R0\n");
    const std::string rates = (s.program / "bin" / "rates" / "r.cs").string();
    file.SetFileNameAndComment(rates.c_str(), nullptr);
    EXPECT_EQ(file.Read(1), 1);
    EXPECT_TRUE(s.hooks.messages.empty());
    EXPECT_EQ(file.Write(nullptr, nullptr), CSfile::kDeclined);
    EXPECT_EQ(s.hooks.messages.size(), 1u);

    // A name from a file dialog.
    s.hooks.messages.clear();
    const std::string chosen = (s.user / "export" / "mine.cs").string();
    std::filesystem::create_directories(s.user / "export");
    file.ApprovePath(chosen);
    EXPECT_EQ(file.Write(chosen.c_str(), "!exported"), 1);
    EXPECT_TRUE(s.hooks.messages.empty());
}

TEST(CSfile, FullPathAddsOrRemovesTheUserFolder)
{
    CrossSectionState s;
    CSfile file;
    EXPECT_EQ(file.FullPath(true), "");
    file.SetFileNameAndComment("beam\\o16.cs\nrest", "!c");
    EXPECT_EQ(file.GetFileName(), "beam\\o16.cs");
    const std::string folder = s.state.state().options.paths.folderCrossSections;
    EXPECT_EQ(file.FullPath(true), folder + "/beam\\o16.cs");
    EXPECT_EQ(file.FullPath(false), "beam\\o16.cs");
    file.SetFileNameAndComment((folder + "/x.cs").c_str(), nullptr);
    EXPECT_EQ(file.FullPath(false), "x.cs");
    EXPECT_EQ(file.GetComment(), "");
    file.SetFileNameAndComment(nullptr, "!lost");
    EXPECT_EQ(file.GetFileName(), "");
    EXPECT_EQ(file.GetComment(), "");
}

TEST(CSfile, TruncatedAndGarbageFilesNeverCrashTheReader)
{
    CrossSectionState s;
    const std::string valid = "! rates\n6 6 12.5 0.5 R0\n8 8 1e-3 R2 0.1 0.2\n20 28 140 r7 9\n92 146 1.5e2\n";
    int round = 0;
    for (const test::DamagedText& damaged : test::DamagedTexts(valid, "0123456789 .eE+-Rr!\n\t,;", 106, 200)) {
        SCOPED_TRACE("round " + std::to_string(round++));
        for (int mode : {1, 2}) {
            CSfile file;
            const int result = s.read(file, "fuzz.cs", damaged.text, mode);
            EXPECT_TRUE(result == 1 || result == CSfile::kMalformed);
            for (int i = 0; i < file.Count(); ++i) {
                EXPECT_GE(file.GetItemZ(i), 1);
                EXPECT_LE(file.GetItemZ(i), 200);
                EXPECT_GE(file.GetCrossSection(i), 0.0);
            }
            EXPECT_EQ(file.Write(nullptr, nullptr), 1);
        }
    }
}

TEST(MarkReachableUnknownNuclei, MarksUnknownNucleiWithEnoughRate)
{
    CrossSectionState s;
    // Row Z = 30: N 40..43 unknown, N 44 beta- (known).
    std::string rows = "0\n";
    for (int Z = 1; Z < 30; ++Z)
        rows += "0\n";
    rows += std::string(40, '0') + "@@@@3\n";
    test::WriteFile(s.user / "bin" / "table2016.iso", rows);
    ASSERT_EQ(ReadIsotopeTableFile(), 1);
    // 1e-6 pps over 30 days of 86400 s gives 2.592 nuclei; 1e-7 pps gives 0.26.
    test::WriteFile(s.program / "bin" / "rates" / "DURM_rate108.cs",
                    "! rates in pps\n30 40 1e-6\n30 41 1e-7\n30 42 1e-6 R3\n30 44 1.0\n");

    EXPECT_EQ(MarkReachableUnknownNuclei(30.0, 1), 4);
    EXPECT_EQ(RateGridStatusAt(30, 40), kStatusReachable);
    EXPECT_EQ(RateGridStatusAt(30, 41), kStatusUnknown);
    EXPECT_EQ(RateGridStatusAt(30, 42), kStatusReachable);
    EXPECT_EQ(RateGridStatusAt(30, 43), kStatusUnknown);   // no rate
    EXPECT_EQ(RateGridStatusAt(30, 44), kStatusBetam);     // known nuclei are copied as they are
    EXPECT_EQ(IsotopeStatusAt(30, 40), kStatusUnknown);    // the status grid is not changed

    // Rates per 3 units of time: 30 days / 3 gives 0.86 nuclei at 1e-6 pps; a divisor of 0 counts as 1.
    EXPECT_EQ(MarkReachableUnknownNuclei(30.0, 3), 4);
    EXPECT_EQ(RateGridStatusAt(30, 40), kStatusUnknown);
    EXPECT_EQ(MarkReachableUnknownNuclei(30.0, 0), 4);
    EXPECT_EQ(RateGridStatusAt(30, 40), kStatusReachable);
    EXPECT_TRUE(s.hooks.messages.empty());

    std::filesystem::remove(s.program / "bin" / "rates" / "DURM_rate108.cs");
    EXPECT_EQ(MarkReachableUnknownNuclei(30.0, 1), -1);   // a missing file is not an empty one
    EXPECT_EQ(RateGridStatusAt(30, 40), kStatusUnknown);
    EXPECT_EQ(RateGridStatusAt(30, 44), kStatusBetam);
}
