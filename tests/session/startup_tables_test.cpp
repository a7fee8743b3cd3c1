#include "nucdata/nuclear_data_in_force.h"
#include "session/startup_tables.h"

#include "nucdata/Celement.h"
#include "nucdata/nuclide_status_grids.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

struct ProgramFolder {
    ScopedSession state;
    test::TempDir dir;
    ProgramFolder() { state.state().options.paths.programFolder = dir.path().string() + "/"; }
    void writeIsomers(std::string_view text) const { test::WriteFile(dir / "bin" / "isomers.txt", text); }
};

} // namespace

TEST(IsomerList, ReadsKeysAndTheNumbersAfterCommas)
{
    ProgramFolder p;
    p.writeIsomers("178Hf,12,3\n180Ta\r\n242Am,7\n");
    ASSERT_EQ(ReadIsomerList(), 3);
    const IsomerList& list = *p.state.state().nuclear.isomerList;
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.records[0], (IsomerListEntry{72 * 1000 + 106, 12, 3}));
    EXPECT_EQ(list.records[1], (IsomerListEntry{73 * 1000 + 107, 0, 0}));
    EXPECT_EQ(list.records[2], (IsomerListEntry{95 * 1000 + 147, 7, 0}));

    EXPECT_EQ(FindInIsomerList(Celement("180Ta")), 1);
    EXPECT_EQ(FindInIsomerList(Celement("242Am")), 2);
    EXPECT_EQ(FindInIsomerList(Celement("181Ta")), -1);
}

TEST(IsomerList, KeepsTheFirst500LinesAndToleratesAMissingFile)
{
    ProgramFolder p;
    EXPECT_EQ(ReadIsomerList(), 0);
    EXPECT_EQ(FindInIsomerList(Celement("12C")), -1);

    std::string text;
    for (int i = 0; i < 520; ++i)
        text += std::to_string(100 + i) + "Sn," + std::to_string(i) + "\n";
    // An over-long line is cut, not read in pieces that would make further entries.
    text.insert(0, "99Sn," + std::string(300, '7') + ",5\n");
    p.writeIsomers(text);
    ASSERT_EQ(ReadIsomerList(), 500);
    const IsomerList& list = *p.state.state().nuclear.isomerList;
    EXPECT_EQ(list.records[0].key, 50 * 1000 + 49);
    EXPECT_EQ(list.records[1].key, 50 * 1000 + 50);
    EXPECT_EQ(list.records[499].key, 50 * 1000 + 548);
    EXPECT_EQ(list.records[499].documentNumber, 498);
    EXPECT_EQ(FindInIsomerList(Celement("598Sn")), 499);
    EXPECT_EQ(FindInIsomerList(Celement("599Sn")), -1);   // line 501 of the file
}

TEST(IsomerList, ReadsEveryLineEndAndNoFolder)
{
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(lineEnd[0] == '\n' ? "LF" : lineEnd[1] ? "CR LF" : "CR alone (old Mac OS)");
        ProgramFolder p;
        p.writeIsomers(std::string("178Hf,12,3").append(lineEnd).append("180Ta").append(lineEnd)
                           .append("242Am,7").append(lineEnd));
        ASSERT_EQ(ReadIsomerList(), 3);
        const IsomerList& list = *p.state.state().nuclear.isomerList;
        EXPECT_EQ(list.records[0], (IsomerListEntry{72 * 1000 + 106, 12, 3}));
        EXPECT_EQ(list.records[1], (IsomerListEntry{73 * 1000 + 107, 0, 0}));
        EXPECT_EQ(list.records[2], (IsomerListEntry{95 * 1000 + 147, 7, 0}));
    }
    // A nucleus with N above 999 has no code of its own: 1001H would be listed as 2He.
    {
        ProgramFolder p;
        p.writeIsomers("1001H,5\n4He,1\n");
        ASSERT_EQ(ReadIsomerList(), 2);
        EXPECT_EQ(FindInIsomerList(Celement("2He")), -1);
        EXPECT_EQ(FindInIsomerList(Celement("4He")), 1);
    }
    ProgramFolder p;
    p.writeIsomers("178Hf,12,3\n");
    ASSERT_EQ(ReadIsomerList(), 1);
    std::filesystem::remove(p.dir / "bin" / "isomers.txt");
    std::filesystem::create_directories(p.dir / "bin" / "isomers.txt");
    EXPECT_EQ(ReadIsomerList(), 0);
    EXPECT_EQ(FindInIsomerList(Celement("178Hf")), -1);
}
