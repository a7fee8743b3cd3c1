#include "base/file_support.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(PathRoutines, MakeFullPath)
{
    struct Row { const char* path; const char* folder; const char* result; int returned; } rows[] = {
        {"data.txt", "C:\\x", "C:\\x\\data.txt", -1},
        {"D:\\y\\data.txt", "C:\\x", "D:\\y\\data.txt", -1},
        {"\\\\server\\data.txt", "C:\\x", "\\\\server\\data.txt", -1},
        {"data.txt", "/home/u/files", "/home/u/files/data.txt", -1},
        {"data.txt", "/home/u/files/", "/home/u/files/data.txt", -1},
        {"/abs/data.txt", "/home/u", "/abs/data.txt", -1},
        {"c:\\a.txt\nrest", "C:\\x", "c:\\a.txtrest", 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        std::string path = row.path;
        EXPECT_EQ(MakeFullPath(path, row.folder), row.returned);
        EXPECT_EQ(path, row.result);
    }
}

TEST(PathRoutines, ANameInsideTheFolderIsKeptRelativeToIt)
{
    // An empty folder or a bare separator must not strip an absolute path's leading '/'.
    const struct { const char* path; const char* folder; const char* result; } rows[] = {
        {"/data/results/a.txt", "/data/results/", "a.txt"},
        {"/data/results/a.txt", "/data/results", "a.txt"},
        {"C:\\Res\\a.txt", "c:\\res\\", "a.txt"},
        {"/elsewhere/a.txt", "/data/results/", "/elsewhere/a.txt"},
        {"/data/results2/a.txt", "/data/results", "/data/results2/a.txt"},
        {"/data/a.txt", "", "/data/a.txt"},
        {"/data/a.txt", "/", "/data/a.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " in " + row.folder);
        std::string path = row.path;
        RemovePathPrefix(path, row.folder);
        EXPECT_EQ(path, row.result);
    }
}

TEST(PathRoutines, PrefixesExtensionsAndNames)
{
    std::string text = "c:\\work\\a\\b.txt";
    EXPECT_EQ(RemovePathPrefix(text, "C:\\Work"), 8);
    EXPECT_EQ(text, "a\\b.txt");
    text = "c:\\work\\a\\b.txt";
    EXPECT_EQ(RemovePathPrefix(text, "C:\\Wor"), -1);
    EXPECT_EQ(text, "c:\\work\\a\\b.txt");

    struct Row { const char* path; int returned; const char* result; } rows[] = {
        {"C:\\a.b\\file", 0, "C:\\a.b\\file"}, {".profile", 0, ".profile"},
        {"C:\\dir\\name.ext", 15, "C:\\dir\\name"}, {"/home/u/x.tar.gz", 16, "/home/u/x.tar"},
        {"c:x", 0, "c:x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        std::string path = row.path;
        EXPECT_EQ(RemoveExtension(path), row.returned);
        EXPECT_EQ(path, row.result);
    }

    EXPECT_EQ(StripPathAndExtension("C:\\dir\\name.ext", 0), "name");
    EXPECT_EQ(StripPathAndExtension("C:\\dir\\name.ext", 1), "name.ext");
    EXPECT_EQ(StripPathAndExtension("/home/u/spectrum.spa", 0), "spectrum");

    std::string ext = "untouched";
    EXPECT_EQ(ExtensionOf("doc.zpp", ext), 3);
    EXPECT_EQ(ext, "zpp");
    EXPECT_EQ(ExtensionOf("noext", ext), 0);
    EXPECT_EQ(ext, "noext");
    ext = "untouched";
    EXPECT_EQ(ExtensionOf("a." + std::string(30, 'x'), ext), 0);
    EXPECT_EQ(ext, "untouched");

    FileDialogData data;
    SplitFileNameAndFolder("/home/u/files", "config/line.zcn", data);
    EXPECT_EQ(data.fileName, "line.zcn");
    EXPECT_EQ(data.initialDir, "/home/u/files/config");

    std::string folderFiles = "/home/u";
    StoreFolderOfPath("C:\\work\\results\\fit.log", folderFiles);
    EXPECT_EQ(folderFiles, "C:\\work\\results");
    StoreFolderOfPath("/home/u/results/fit.log", folderFiles);
    EXPECT_EQ(folderFiles, "/home/u/results");
    StoreFolderOfPath("bare.txt", folderFiles);   // no folder of its own: the last-used one stays
    EXPECT_EQ(folderFiles, "/home/u/results");
}

// Long texts shortened to a number of characters: the middle gives way to "...", and a path keeps its file
// name (with what follows it) whole while its folders give way; multi-byte characters stay whole.
TEST(PathRoutines, ShortenedTextsKeepWhatTellsThemApart)
{
    const auto atMost = [](std::size_t n) { return [n](std::string_view t) { return t.size() <= n; }; };
    struct Row {
        const char* text;
        std::size_t most;
        bool keepName;
        const char* shortened;
    } rows[] = {
        {"short.zpp", 20, true, "short.zpp"},
        {"/home/physicist/runs/2026/deep/folder/run17.zpp", 30, true, "/home/...deep/folder/run17.zpp"},
        {" Z E F O ++  [C:\\runs\\a\\b\\c\\d\\48Ca.zpp]", 32, true, " Z E F ...runs\\a\\b\\c\\d\\48Ca.zpp]"},
        {"/a/b/c/a_name_longer_than_the_room.zpp", 20, true, "/a/b/c...he_room.zpp"},
        {"no folders in this long text", 16, true, "no fo...ong text"},
        {"/home/physicist/runs/2026/deep/folder/run17.zpp", 30, false, "/home/phys.../folder/run17.zpp"},
        {"abcdef", 2, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::string shortened = row.keepName ? ShortenedKeepingFileName(row.text, atMost(row.most))
                                                   : ShortenedInTheMiddle(row.text, atMost(row.most));
        EXPECT_LE(shortened.size(), row.most);
        EXPECT_EQ(shortened, row.shortened);
    }
    // Two-byte characters (UTF-8) of the folders are dropped whole, never a byte of one.
    const std::string umlauts = "/home/m\xC3\xBCller/\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC/run.zpp";
    for (std::size_t most = 12; most < umlauts.size(); ++most) {
        const std::string s = ShortenedKeepingFileName(umlauts, atMost(most));
        EXPECT_LE(s.size(), most);
        EXPECT_EQ(s.substr(s.size() - 8), "/run.zpp");
        const std::size_t dots = s.find("...");
        ASSERT_NE(dots, std::string::npos) << most;
        for (const std::size_t edge : {dots, dots + 3})
            EXPECT_NE(static_cast<unsigned char>(s[edge]) & 0xC0, 0x80u) << most << ": " << s;
    }
}

TEST(TimeStamps, ElapsedTimeSplitsTheDifference)
{
    TimeStamp a, b, out;
    a.totalSeconds = 10000.25;
    b.totalSeconds = 10000.25 + 3725.5;
    ElapsedTime(a, b, out);
    EXPECT_EQ(out.hour, 1);
    EXPECT_EQ(out.minute, 2);
    EXPECT_EQ(out.second, 5);
    EXPECT_EQ(out.hundredths, 50);
    EXPECT_DOUBLE_EQ(out.totalSeconds, 3725.5);

    TimeStamp days;
    days.totalSeconds = 400.0 * 86400.0;   // 400 days: 13 months of 365/12 days, 1 year 1 month
    ElapsedTime(days, TimeStamp{}, out);
    EXPECT_EQ(out.year, 1);
    EXPECT_EQ(out.month, 1);

    TimeStamp now;
    TakeTimeStamp(now);
    EXPECT_GE(now.year, 2024);
    EXPECT_DOUBLE_EQ(now.totalSeconds, TimeStampSeconds(now));
    TimeStamp fixed{2026, 12, 12, 13, 0, 0, 0, 0.0};
    TimeStamp later = fixed;
    later.second = 30;
    later.hundredths = 25;
    EXPECT_DOUBLE_EQ(TimeStampSeconds(later) - TimeStampSeconds(fixed), 30.25);
}
