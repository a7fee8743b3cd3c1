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
