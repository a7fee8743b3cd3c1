#include "views/RecentFilesList.h"

#include "platform/ProfileFile.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zefo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::vector<std::string> names(const RecentFilesList& list)
{
    std::vector<std::string> out;
    for (const RecentFilesList::Item& item : list.items())
        out.push_back(item.name);
    return out;
}

std::string run(int i) { return "/runs/r" + std::to_string(i) + ".zpp"; }

TEST(RecentFilesList, SetProfileWritesTheCapacityAndKeepsTheRestOfTheFile)
{
    TempDir dir;
    const fs::path settings = dir / "zefopp.ini";
    const std::string before = "; the user's own remark\r\n[Display]\r\n3d-animation = 1\r\n\r\n[Mine]\r\nx=\"quoted\"\r\n";
    test::WriteFile(settings, before);

    RecentFilesList list(12);   // at most ten
    EXPECT_EQ(list.capacity(), 10);
    ASSERT_TRUE(list.SetProfile(settings));
    EXPECT_EQ(GetPrivateProfileInt("MRU", "Count", 0, settings), 10);
    const auto written = std::filesystem::last_write_time(settings);
    ASSERT_TRUE(list.SetProfile(settings));   // the file says so already: not written again
    EXPECT_EQ(std::filesystem::last_write_time(settings), written);
    ASSERT_TRUE(list.SaveMenuChoice("/runs/a.zpp"));
    ASSERT_TRUE(list.SaveMenuChoice("/runs/b.zpp"));

    // The other sections stand as they were, byte for byte, before the list's section.
    const std::string after = test::ReadFile(settings);
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(GetPrivateProfileString("MRU", "MRU0", "", settings), "/runs/b.zpp");
}

TEST(RecentFilesList, NewestFirstTheOldestDropsAndAKnownFileMovesUp)
{
    TempDir dir;
    RecentFilesList list(10);
    ASSERT_TRUE(list.SetProfile(dir / "zefopp.ini"));
    for (int i = 1; i <= 11; ++i)
        ASSERT_TRUE(list.SaveMenuChoice(run(i)));
    std::vector<std::string> expected;
    for (int i = 11; i >= 2; --i)
        expected.push_back(run(i));
    EXPECT_EQ(names(list), expected);   // r1 dropped off

    // A file already listed goes to the top; the entries above its old place move down one.
    ASSERT_TRUE(list.SaveMenuChoice(run(5)));
    const std::vector<std::string> moved = names(list);
    ASSERT_EQ(moved.size(), 10u);
    EXPECT_EQ(moved[0], run(5));
    EXPECT_EQ(moved[1], run(11));
    EXPECT_EQ(moved[7], run(4));   // below the old place nothing moved
    EXPECT_EQ(list.indexOf(run(5)), 0);
    EXPECT_EQ(list.indexOf(run(1)), -1);
}

TEST(RecentFilesList, NamesAreTheSameFileOnlyWhenTheirCanonicalPathsAre)
{
    TempDir dir;
    fs::create_directories(dir / "data");
    test::WriteFile(dir / "data" / "Run.zpp", "");
    fs::create_directory_symlink(dir / "data", dir / "link");
    const std::string real = (dir / "data" / "Run.zpp").string();

    struct Row {
        const char* what;
        std::string other;
        bool same;
    };
    const Row rows[] = {
        {"letter case differs: two files on Linux", (dir / "data" / "run.zpp").string(), false},
        {"missing files, case differs", "/a/run.zpp", false},
        {"dot segments", (dir / "data" / "." / "Run.zpp").string(), true},
        {"through a folder link", (dir / "link" / "Run.zpp").string(), true},
        {"another file", (dir / "data" / "Run2.zpp").string(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SameDocumentFile(real, row.other), row.same);
    }

    RecentFilesList list(10);
    ASSERT_TRUE(list.SetProfile(dir / "zefopp.ini"));
    ASSERT_TRUE(list.SaveMenuChoice("/a/Run.zpp"));
    ASSERT_TRUE(list.SaveMenuChoice("/a/run.zpp"));
    EXPECT_EQ(names(list), (std::vector<std::string>{"/a/run.zpp", "/a/Run.zpp"}));
    ASSERT_TRUE(list.SaveMenuChoice(real));
    ASSERT_TRUE(list.SaveMenuChoice((dir / "link" / "Run.zpp").string()));
    EXPECT_EQ(names(list).size(), 3u);   // the link named the same file: it moved up, the newer name kept
}

TEST(RecentFilesList, EmptySlotsAndMenuTexts)
{
    TempDir dir;
    const fs::path settings = dir / "zefopp.ini";
    // Slot 1 says "Default", slot 2 is empty, slot 3 is missing, slots 4 and 6 hold files.
    test::WriteFile(settings, "[MRU]\r\nCount=5\r\nMRU0=/a/zero.zpp\r\nMRU1=Default\r\nMRU2=\r\nMRU4=/a/four.zpp\r\n"
                              "MRU6=/a/six.zpp\r\n");
    RecentFilesList list(5);
    ASSERT_TRUE(list.SetProfile(settings));
    EXPECT_EQ(list.items(), (std::vector<RecentFilesList::Item>{{0, "/a/zero.zpp"}, {4, "/a/four.zpp"}}));

    struct Row {
        int id;
        const char* text;
    };
    const Row rows[] = {
        {31990, "/a/zero.zpp"}, {31991, ""}, {31992, ""}, {31993, ""}, {31994, "/a/four.zpp"},
        {31995, ""},   // slot 5 lies beyond a capacity of 5
        {31996, ""},   // slot 6 holds a file, but lies outside the list
        {31989, ""}, {0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(list.GetMenuText(row.id), row.text);
    }

    // Adding moves the holes down with the files: no file stands in two slots.
    ASSERT_TRUE(list.add("/a/new.zpp"));
    EXPECT_EQ(list.items(), (std::vector<RecentFilesList::Item>{{0, "/a/new.zpp"}, {1, "/a/zero.zpp"}}));
    // four.zpp was in the last slot and dropped off.
    EXPECT_EQ(list.indexOf("/a/four.zpp"), -1);
}

TEST(RecentFilesList, RemoveShiftsUpAndEmptiesTheLastSlot)
{
    TempDir dir;
    RecentFilesList list(4);
    ASSERT_TRUE(list.SetProfile(dir / "zefopp.ini"));
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(list.add(run(i)));   // r4, r3, r2, r1
    ASSERT_TRUE(list.remove(1));
    EXPECT_EQ(names(list), (std::vector<std::string>{run(4), run(2), run(1)}));
    EXPECT_EQ(GetPrivateProfileString("MRU", "MRU3", "(missing)", dir / "zefopp.ini"), "");
    const std::string before = test::ReadFile(dir / "zefopp.ini");
    for (int k : {-1, 4, 99}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(list.remove(k));   // outside the list: nothing changes
        EXPECT_EQ(test::ReadFile(dir / "zefopp.ini"), before);
    }
}

TEST(RecentFilesList, AnUnreadableSettingsFileIsLeftAlone)
{
    TempDir dir;
    const fs::path folder = dir / "zefopp.ini";
    fs::create_directories(folder);   // a folder where the file should be
    RecentFilesList list(10);
    EXPECT_FALSE(list.SetProfile(folder));
    EXPECT_FALSE(list.SaveMenuChoice("/a/b.zpp"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(list.items().empty());
    EXPECT_EQ(list.GetMenuText(31990), "");

    // Without a profile, or with nothing to add, nothing is written anywhere.
    RecentFilesList none(10);
    EXPECT_FALSE(none.SaveMenuChoice("/a/b.zpp"));
    EXPECT_EQ(none.entry(0), "");
    RecentFilesList list2(10);
    ASSERT_TRUE(list2.SetProfile(dir / "other.ini"));
    EXPECT_FALSE(list2.SaveMenuChoice(""));
    EXPECT_TRUE(list2.items().empty());
}

} // namespace
} // namespace zefo
