#include "platform/ProfileFile.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>
#include <vector>

using namespace zefo;

namespace {
const char* const kSample =
    "; settings written by hand\r\n"
    "[Display]\r\n"
    "sound = 1\r\n"
    "ShowUnknown=0 \r\n"
    "Name = \"quoted value\"\r\n"
    "\r\n"
    "[Mechanism]\r\n"
    "Reaction=3\n"           // LF only
    "EnergyLoss=12.7\r"      // CR only
    "Hex=0x10\r\n"
    "Word=abc\r\n"
    "Negative=-3\r\n"
    "[display]\r\n"          // a second section of the same name: never consulted
    "sound=5\r\n";
} // namespace

TEST(ProfileFile, ReadsValuesWithWindowsRules)
{
    ProfileFile profile;
    profile.setText(kSample);
    struct Row { const char* section; const char* key; int expected; } rows[] = {
        {"Display", "sound", 1},        {"DISPLAY", "SOUND", 1},          {"display", "ShowUnknown", 0},
        {"Mechanism", "Reaction", 3},   {"Mechanism", "EnergyLoss", 12},  {"Mechanism", "Hex", 16},
        {"Mechanism", "Word", 0},       {"Mechanism", "Negative", -3},    {"Mechanism", "Missing", 42},
        {"NoSuchSection", "sound", 42},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        EXPECT_EQ(profile.getInt(row.section, row.key, 42), row.expected);
    }
    EXPECT_EQ(profile.getString("Display", "Name", ""), "quoted value");
    EXPECT_EQ(profile.getString("Display", "missing", "default"), "default");
    EXPECT_DOUBLE_EQ(profile.getDouble("Mechanism", "EnergyLoss", 0.0), 12.7);
    EXPECT_DOUBLE_EQ(profile.getDouble("Mechanism", "Word", -1.0), -1.0);
}

TEST(ProfileFile, NumbersIgnoreTheCLocale)
{
    // The GUI may switch the C locale to one with a decimal comma; option files always use the point.
    ProfileFile profile;
    profile.setText(kSample);
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const double value = profile.getDouble("Mechanism", "EnergyLoss", 0.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_DOUBLE_EQ(value, 12.7);
    if (!switched)
        GTEST_SKIP() << "no German locale installed; checked in the C locale only";
}

TEST(ProfileFile, WritesKeepEveryOtherLine)
{
    ProfileFile profile;
    profile.setText(kSample);
    profile.setString("display", "SOUND", "0");           // replaced in place, first section only
    profile.setString("Display", "NewKey", "new");        // appended after the section's last line
    profile.setString("Plot", "NP_fusion_plot", "32");    // new section at the end
    const std::string text = profile.text();
    EXPECT_EQ(text,
              "; settings written by hand\r\n"
              "[Display]\r\n"
              "SOUND=0\r\n"
              "ShowUnknown=0 \r\n"
              "Name = \"quoted value\"\r\n"
              "NewKey=new\r\n"
              "\r\n"
              "[Mechanism]\r\n"
              "Reaction=3\r\n"
              "EnergyLoss=12.7\r\n"
              "Hex=0x10\r\n"
              "Word=abc\r\n"
              "Negative=-3\r\n"
              "[display]\r\n"
              "sound=5\r\n"
              "[Plot]\r\n"
              "NP_fusion_plot=32\r\n");
}

TEST(ProfileFile, RemovesKeysAndSections)
{
    ProfileFile profile;
    profile.setText("[A]\nx=1\ny=2\n[B]\nz=3\n");
    profile.removeKey("a", "X");
    profile.removeSection("b");
    EXPECT_EQ(profile.text(), "[A]\r\ny=2\r\n");
    EXPECT_EQ(profile.sectionNames(), std::vector<std::string>{"A"});
    EXPECT_EQ(profile.keyNames("A"), std::vector<std::string>{"y"});
}

TEST(ProfileFile, KeepsLatin1Bytes)
{
    ProfileFile profile;
    const std::string latin1 = "\xB5m \xE9t\xE9";   // "µm été" in Latin-1
    profile.setText("[Units]\r\nThickness=" + latin1 + "\r\n");
    EXPECT_EQ(profile.getString("Units", "Thickness", ""), latin1);
}

// Every line end, with or without UTF-8 byte-order marks in front (an editor's "UTF-8 with BOM", which
// hid the first section's header) or in front of a later line; no mark is written back. Of two marks one
// was skipped: the second hid the first section until a save, and each save dropped one.
TEST(ProfileFile, ReadsEveryLineEndAndNoFolder)
{
    test::TempDir dir;
    for (const char* mark : {"", "\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF"})
        for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
            SCOPED_TRACE(lineEnd[0] == '\n' ? "LF" : lineEnd[1] ? "CR LF" : "CR alone (old Mac OS)");
            SCOPED_TRACE(std::string_view(mark).size() / 3);   // the marks
            test::WriteFile(dir / "zefopp.ini", std::string(mark).append("[Display]").append(lineEnd).append("sound=1")
                                                    .append(lineEnd).append("[Version]").append(lineEnd).append("ZEFO=10"));
            ProfileFile profile;
            ASSERT_TRUE(profile.load(dir / "zefopp.ini"));
            EXPECT_EQ(profile.getInt("Display", "sound", 7), 1);
            EXPECT_EQ(profile.getString("Version", "ZEFO", ""), "10");
            EXPECT_EQ(profile.sectionNames(), (std::vector<std::string>{"Display", "Version"}));
            EXPECT_EQ(profile.text(), "[Display]\r\nsound=1\r\n[Version]\r\nZEFO=10\r\n");
        }
    // In front of a later line too (two files joined, each saved with a mark), where one kept hid [B]
    // without a word; a last line of marks alone is none. Inside a line the bytes are text like any other.
    ProfileFile joined;
    joined.setText("[A]\r\n\xEF\xBB\xBF[B]\r\nkey=a\xEF\xBB\xBF" "b\r\n\xEF\xBB\xBF");
    EXPECT_EQ(joined.sectionNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(joined.getString("B", "key", ""), "a\xEF\xBB\xBF" "b");
    EXPECT_EQ(joined.text(), "[A]\r\n[B]\r\nkey=a\xEF\xBB\xBF" "b\r\n");
    std::filesystem::create_directories(dir / "folder.ini" / "inside");
    ProfileFile profile;
    EXPECT_FALSE(profile.load(dir / "folder.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Display", "sound", "1", dir / "folder.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini" / "inside"));
}

// A settings or option file saved by an editor as "Unicode" (UTF-16, either byte order, with or without
// its mark, behind a UTF-8 mark too): read byte by byte it gave no key and said nothing, and the next save
// split each two-byte line end (CR 0 LF 0 became CR LF 0 CR LF), so the file was broken. Nothing is taken
// from it, and no save, direct or through the one-call form, writes over it.
TEST(ProfileFile, Utf16FileIsNotReadAndNeverWrittenOver)
{
    const std::string_view text = "[Display]\r\nsound=1\r\n";
    struct Row {
        const char* what;
        std::string bytes;
    };
    const Row rows[] = {
        {"little-endian with its mark", test::Utf16Text(text, false, true)},
        {"big-endian with its mark", test::Utf16Text(text, true, true)},
        {"little-endian without a mark", test::Utf16Text(text, false, false)},
        {"big-endian without a mark", test::Utf16Text(text, true, false)},
        {"behind a UTF-8 mark", "\xEF\xBB\xBF" + test::Utf16Text(text, false, true)},
    };
    test::TempDir dir;
    const auto file = dir / "zefopp.ini";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(file, row.bytes);
        ProfileFile profile;
        EXPECT_FALSE(profile.load(file));
        EXPECT_TRUE(profile.sectionNames().empty());
        EXPECT_EQ(GetPrivateProfileInt("Display", "sound", 7, file), 7);
        profile.setInt("Display", "sound", 2);
        std::string error;
        EXPECT_FALSE(profile.save(file, &error));
        EXPECT_NE(error.find("UTF-16"), std::string::npos) << error;
        EXPECT_FALSE(WritePrivateProfileString("Display", "sound", "2", file));
        EXPECT_EQ(test::ReadFile(file), row.bytes);
        // Text set in memory is judged alike: a save of it writes nothing.
        ProfileFile set;
        set.setText(row.bytes);
        EXPECT_TRUE(set.sectionNames().empty());
        EXPECT_FALSE(set.save(dir / "other.ini"));
        EXPECT_FALSE(std::filesystem::exists(dir / "other.ini"));
    }
    // Latin-1 and UTF-8 text with a letter of two bytes, and a NUL inside a line, are 8-bit text as before.
    for (const std::string& bytes : {std::string("[A]\r\nkey=\xE9t\xE9\r\n"), std::string("[A]\r\nkey=\xC3\xA9\r\n"),
                                     std::string("[A]\r\nk") + '\0' + "y=1\r\n"}) {
        ProfileFile profile;
        profile.setText(bytes);
        EXPECT_EQ(profile.sectionNames(), (std::vector<std::string>{"A"}));
        EXPECT_TRUE(profile.save(dir / "latin.ini"));
    }
}

TEST(ProfileFile, OneCallFormsReadAndWriteFiles)
{
    test::TempDir dir;
    const auto file = dir / "zefopp.ini";
    EXPECT_EQ(GetPrivateProfileInt("Display", "sound", 7, file), 7);   // missing file: default
    ASSERT_TRUE(WritePrivateProfileString("Display", "sound", "1", file));
    ASSERT_TRUE(WritePrivateProfileString("Version", "ZEFO", "10.1.71", file));
    EXPECT_EQ(GetPrivateProfileInt("display", "Sound", 7, file), 1);
    EXPECT_EQ(GetPrivateProfileString("Version", "ZEFO", "", file), "10.1.71");
    EXPECT_EQ(test::ReadFile(file), "[Display]\r\nsound=1\r\n[Version]\r\nZEFO=10.1.71\r\n");
}

TEST(ProfileFile, LeadingIntegerRules)
{
    struct Row { const char* text; int expected; } rows[] = {
        {"12.7", 12}, {"abc", 0}, {"0x10", 16}, {"0X1f", 31}, {"  -8 ", -8}, {"+5", 5}, {"", 0}, {"7abc", 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ProfileLeadingInt(row.text), row.expected);
    }
}
