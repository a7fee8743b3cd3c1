/*
 * Checks the grids that hold one status code for each nucleus, 201 rows of Z by 501 columns of N,
 * and the text files they are read from and written to. Three grids are involved: the isotope
 * status and the discovery status, each with its own file in the "bin" folder under the user
 * folder, and a comparison grid filled from a path given by the caller. A test writes a file,
 * calls a reader and looks at single cells through the accessors. A reader reports -1 for a file
 * it cannot open and -2 for bad content.
 */
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"

#include "nucdata/Celement.h"
#include "session/Session.h"
#include "session/startup_tables.h"
#include "support/test_support.h"

#include "damaged_texts.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

constexpr int kRowLength = NuclideStatusGrids::kRowLength;

// A fresh program state whose user folder is a temporary folder with a "bin" sub-folder.
struct GridState {
    ScopedSession state;
    test::TempDir dir;
    GridState()
    {
        state.state().options.paths.userFolder = dir.path().string() + "/";
        // The writers fail when their folder does not exist, so it is made before any test writes.
        std::filesystem::create_directories(dir / "bin");
    }
    std::filesystem::path statusFile() const { return dir / "bin" / "table2016.iso"; }
    std::filesystem::path discoveryFile() const { return dir / "bin" / "discovery.iso"; }
};

// 201 lines of 501 status characters, each cell a code 0..18 that depends on Z and N.
std::string fullGridText()
{
    std::string text;
    // Codes 0..18 become the characters '0'..'B'. Neighbouring cells differ by 3 along a row and
    // by 7 between rows, modulo 19, so a shift by one column or row shows up. The cell (0, 1), for
    // example, holds 3.
    for (int Z = 0; Z <= 200; ++Z) {
        for (int N = 0; N < kRowLength; ++N)
            text += static_cast<char>('0' + (Z * 7 + N * 3) % 19);
        text += '\n';
    }
    return text;
}

} // namespace

TEST(NuclideStatusGrids, ShortLineIsCompletedWithZeros)
{
    GridState s;
    // Rows 0..2, then "0111" as row 3; the file ends there, so rows 4..200 hold nothing.
    test::WriteFile(s.statusFile(), "0\n2\n33333\n0111\n");
    // The reader returns 1 on success. The cells are worth looking at only then, hence ASSERT.
    ASSERT_EQ(ReadIsotopeTableFile(), 1);
    EXPECT_EQ(IsotopeStatusAt(3, 0), 0);
    EXPECT_EQ(IsotopeStatusAt(3, 1), 1);
    EXPECT_EQ(IsotopeStatusAt(3, 2), 1);
    EXPECT_EQ(IsotopeStatusAt(3, 3), 1);
    for (int N = 4; N < kRowLength; ++N)
        ASSERT_EQ(IsotopeStatusAt(3, N), 0) << "N = " << N;
    EXPECT_EQ(IsotopeStatusAt(1, 0), 2);
    // The last character of the five in row 2 is column 4; column 5 is already filled in.
    EXPECT_EQ(IsotopeStatusAt(2, 4), 3);
    EXPECT_EQ(IsotopeStatusAt(2, 5), 0);
    EXPECT_EQ(IsotopeStatusAt(200, 500), 0);
}

TEST(NuclideStatusGrids, LineEndsAndBlankLinesDoNotShiftColumns)
{
    GridState s;
    // Windows line ends; rows are words, so a blank line does not make a row of its own.
    test::WriteFile(s.statusFile(), "0\r\n\r\n15\r\n\t @?  \r\n");
    ASSERT_EQ(ReadIsotopeTableFile(), 1);
    EXPECT_EQ(IsotopeStatusAt(1, 0), 1);
    EXPECT_EQ(IsotopeStatusAt(1, 1), 5);
    EXPECT_EQ(IsotopeStatusAt(1, 2), 0);   // not the CR
    // The tab and the blank before the word are skipped, so '@' is column 0. A character is its
    // code plus '0': '@' is 16 and '?' is 15.
    EXPECT_EQ(IsotopeStatusAt(2, 0), kStatusUnknown);
    EXPECT_EQ(IsotopeStatusAt(2, 1), kStatusUnbound);
}

TEST(NuclideStatusGrids, FullFileIsWrittenBackUnchangedExceptRowZero)
{
    GridState s;
    const std::string original = fullGridText();
    test::WriteFile(s.statusFile(), original);
    ASSERT_EQ(ReadIsotopeTableFile(), 1);
    EXPECT_EQ(IsotopeStatusAt(0, 1), 3);   // row 0 is read like any other
    // With the input gone, the text compared below can come only from the writer.
    std::filesystem::remove(s.statusFile());
    std::string error;
    ASSERT_TRUE(WriteIsotopeStatusFile(&error)) << error;

    std::string expected = original;
    // The writer puts zeros in the row of Z = 0 whatever the grid holds; the other 200 rows must
    // match character for character.
    expected.replace(0, kRowLength, std::string(kRowLength, '0'));
    const std::string written = test::ReadFile(s.statusFile());
    EXPECT_EQ(written.size(), 201u * 502u);
    EXPECT_EQ(written, expected);
}

TEST(NuclideStatusGrids, DiscoveryGridHasItsOwnFile)
{
    GridState s;
    test::WriteFile(s.statusFile(), "0\n1\n");
    test::WriteFile(s.discoveryFile(), "0\n2\n");
    ASSERT_EQ(ReadIsotopeTableFile(), 1);
    ASSERT_EQ(ReadDiscoveryFile(), 1);
    EXPECT_EQ(IsotopeStatusAt(1, 0), 1);
    EXPECT_EQ(DiscoveryStatusAt(1, 0), 2);

    const Celement lithium7(3, 4, 0, 0);
    // The setter returns the neutron number, 4 for 7Li, and not a success flag.
    EXPECT_EQ(SetDiscoveryStatus(lithium7, 1), 4);
    ASSERT_TRUE(WriteDiscoveryFile());
    const std::string written = test::ReadFile(s.discoveryFile());
    // The size is asserted first because the lines below index into the text. A row takes 501
    // characters and a line end, so cell (Z, N) is at Z * 502 + N, and (3, 4) is at 1510.
    ASSERT_EQ(written.size(), 201u * 502u);
    EXPECT_EQ(written[1 * 502], '2');
    EXPECT_EQ(written[3 * 502 + 4], '1');
    EXPECT_EQ(test::ReadFile(s.statusFile()), "0\n1\n");   // the status file was not touched
    EXPECT_EQ(DiscoveryStatus(lithium7), 1);
    // The setter for one grid must leave the same cell of the other alone.
    EXPECT_EQ(IsotopeStatus(lithium7), 0);
}

TEST(NuclideStatusGrids, AccessorsOutsideTheGrid)
{
    GridState s;
    // Every cell of rows 0 and 1 holds 'C', the comparison grid's "reachable" mark.
    const std::string rowOfC(kRowLength, 'C');
    test::WriteFile(s.statusFile(), rowOfC + "\n" + rowOfC + "\n");
    ASSERT_EQ(ReadIsotopeTableFile(), 1);
    // This reader fills the comparison grid and returns a count, here 2 * 501 = 1002, where the
    // other reader returns 1.
    ASSERT_EQ(ReadIsotopeStatusFile(s.statusFile()), 2 * kRowLength);

    struct Case { const char* what; int Z, N, status, comparison; };
    // Cells outside the grid read as 0, and (0, 0) reads as -1 although the file has a character
    // for it. 'C' is code 19: the status grid turns it into 0, the comparison grid keeps it.
    const Case cases[] = {
        {"(0, 0) is not a nucleus", 0, 0, -1, -1},
        {"Z above the grid", 201, 0, 0, 0},
        {"negative Z", -1, 5, 0, 0},
        {"N above the grid", 1, 501, 0, 0},
        {"negative N", 1, -1, 0, 0},
        {"code 19 is capped in the status grid only", 1, 500, 0, kStatusReachable},
        {"the neutron", 0, 1, 0, kStatusReachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsotopeStatusAt(c.Z, c.N), c.status);
        // No discovery file was read in this test, so that grid is empty apart from the special
        // answer for (0, 0).
        EXPECT_EQ(DiscoveryStatusAt(c.Z, c.N), c.Z == 0 && c.N == 0 ? -1 : 0);
        EXPECT_EQ(RateGridStatusAt(c.Z, c.N), c.comparison);
    }
    const Celement proton(1, 0, 0, 0);
    EXPECT_EQ(RateGridStatus(proton), kStatusReachable);
    EXPECT_EQ(IsotopeStatus(proton), 0);
}

TEST(NuclideStatusGrids, SettersIgnoreCellsOutsideTheGridAndNonCodes)
{
    GridState s;
    const Celement carbon12(6, 6, 0, 0);
    EXPECT_EQ(SetIsotopeStatus(carbon12, kStatusStable), 6);
    EXPECT_EQ(IsotopeStatusAt(6, 6), kStatusStable);

    const Celement beyondN(6, 501, 0, 0);   // the grid ends at N = 500; cell (7, 0) follows in memory
    // The setter returns N here too, so the result does not tell that nothing was stored; the
    // cells have to be checked.
    EXPECT_EQ(SetIsotopeStatus(beyondN, kStatusAlpha), 501);
    EXPECT_EQ(IsotopeStatusAt(7, 0), 0);
    EXPECT_EQ(IsotopeStatusAt(6, 500), 0);

    // A code that is no status would be written to the file and make it unreadable at the next start.
    for (int code : {-1, 20, 77}) {
        SCOPED_TRACE(code);
        // A refused code also returns N, and the earlier status stays in place.
        EXPECT_EQ(SetIsotopeStatus(carbon12, code), 6);
        EXPECT_EQ(IsotopeStatusAt(6, 6), kStatusStable);
    }
    // Writing and reading back shows that the refused codes left nothing behind that the reader
    // would reject.
    ASSERT_TRUE(WriteIsotopeStatusFile());
    EXPECT_EQ(ReadIsotopeTableFile(), 1);
    EXPECT_EQ(IsotopeStatusAt(6, 6), kStatusStable);
}

TEST(NuclideStatusGrids, UnreadableFilesLeaveTheGridAsItWas)
{
    GridState s;
    // Column 3 of row 1 is the marker: it is 1 now, and a reader that stored rows before finding
    // the bad one would clear it in the cases where row 1 is shorter.
    test::WriteFile(s.statusFile(), "0\n1111\n");
    ASSERT_EQ(ReadIsotopeTableFile(), 1);

    struct Case { const char* what; std::string text; int result; const char* message; };
    // The control character case needs an explicit length because a plain literal would end at the
    // zero byte. The literal is split after \0 so that the following 1 is not taken as part of the
    // octal escape. Columns in the messages count from 1.
    const Case cases[] = {
        {"a row longer than 501 characters", "0\n" + std::string(502, '1') + "\n", -2, "line 2"},
        {"a character that is no code", "0\n11\n1x1\n", -2, "line 3: character 2 'x'"},
        {"a control character", std::string("0\n1\0" "1\n", 5), -2, "character 2 0x00"},
        {"CR line ends count as lines", "0\r11\r1x1\r", -2, "line 3: character 2 'x'"},
        {"CR LF line ends count once", "0\r\n11\r\n1x1\r\n", -2, "line 3: character 2 'x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFile(s.statusFile(), c.text);
        std::string error;
        EXPECT_EQ(ReadIsotopeTableFile(&error), c.result);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("table2016.iso"), std::string::npos) << error;
        EXPECT_EQ(IsotopeStatusAt(1, 3), 1);
        // The comparison reader applies the same checks and gives the same result code.
        EXPECT_EQ(ReadIsotopeStatusFile(s.statusFile()), c.result);
    }

    std::filesystem::remove(s.statusFile());
    std::string error;
    EXPECT_EQ(ReadIsotopeTableFile(&error), -1);
    EXPECT_NE(error.find("Cannot open"), std::string::npos);
    EXPECT_EQ(ReadDiscoveryFile(), -1);
    EXPECT_EQ(ReadIsotopeStatusFile(s.dir / "none.iso"), -1);
    // Neither the damaged files nor the missing one has changed the grid loaded at the start.
    EXPECT_EQ(IsotopeStatusAt(1, 3), 1);
}

TEST(NuclideStatusGrids, AFolderNamedAsTheFileIsReportedNotThrown)
{
    GridState s;
    std::filesystem::create_directories(s.statusFile());
    std::filesystem::create_directories(s.discoveryFile());
    std::string error;
    // A folder gives the same code as a missing file, and the message tells the two apart.
    EXPECT_EQ(ReadIsotopeTableFile(&error), -1);
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_NE(error.find("table2016.iso"), std::string::npos) << error;
    EXPECT_EQ(ReadDiscoveryFile(), -1);
    EXPECT_EQ(ReadIsotopeStatusFile(s.dir / "bin"), -1);
    // Emptied so that the text checked below must come from the allocation and not from the reader
    // above.
    error.clear();
    EXPECT_EQ(AllocateIsotopeGrids(&error), -1);
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

TEST(NuclideStatusGrids, FailedWriteIsReportedAndKeepsTheOldFile)
{
    GridState s;
    s.state.state().options.paths.userFolder = (s.dir / "no such folder").string() + "/";
    std::string error;
    EXPECT_FALSE(WriteIsotopeStatusFile(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WriteDiscoveryFile());

    // A status file that is a folder cannot be replaced: the writer says so and the folder stays.
    s.state.state().options.paths.userFolder = s.dir.path().string() + "/";
    // The folder is given content because std::filesystem::remove deletes an empty folder, which
    // would let a replacement succeed.
    std::filesystem::create_directories(s.statusFile() / "inside");
    EXPECT_FALSE(WriteIsotopeStatusFile(&error));
    EXPECT_TRUE(std::filesystem::is_directory(s.statusFile() / "inside"));
}

TEST(NuclideStatusGrids, TruncatedAndGarbageFilesNeverCrashTheReaders)
{
    GridState s;
    const std::string valid = fullGridText();
    int round = 0;
    // The characters handed to the damage routine are codes, including 'C', and white space.
    // Damage with them can still make a row too long, or move characters between rows.
    for (const test::DamagedText& damaged : test::DamagedTexts(valid, "0123456789:;<=>?@ABC \n\r\t", 19, 80)) {
        SCOPED_TRACE("round " + std::to_string(round++));
        const std::string& text = damaged.text;
        test::WriteFile(s.statusFile(), text);
        std::string error;
        const int status = ReadIsotopeTableFile(&error);
        // Two outcomes are allowed: success, or bad content with a message. The file exists, so -1
        // would be wrong.
        EXPECT_TRUE(status == 1 || (status == -2 && !error.empty())) << status;
        const int count = ReadIsotopeStatusFile(s.statusFile());
        // Negative results are the error codes; a count cannot exceed the number of cells.
        EXPECT_TRUE(count >= -2 && count <= NuclideStatusGrids::kCells);
        if (damaged.prefixOnly) {   // a cut file is readable; the cut row ends in zeros
            EXPECT_EQ(status, 1);
            // A row with its line end takes 502 characters. A text cut at 1000 characters ends in
            // row 1 with 498 characters kept, so column 497 is the last one read and must hold (7
            // + 497 * 3) % 19 = 16.
            const std::size_t row = text.size() / (kRowLength + 1);
            const std::size_t kept = text.size() % (kRowLength + 1);
            // Leaves out a cut exactly between two rows, which has no partial row, and a row that
            // lost only its line end, whose column 500 is real data and not a filled zero.
            if (row <= 200 && kept > 0 && kept < kRowLength) {
                EXPECT_EQ(IsotopeStatusAt(static_cast<int>(row), static_cast<int>(kept) - 1),
                          (row * 7 + (kept - 1) * 3) % 19);
                EXPECT_EQ(IsotopeStatusAt(static_cast<int>(row), 500), 0);
            }
        }
        for (int Z : {0, 57, 200})
            for (int N : {0, 250, 500}) {
                // The lower bound is -1 because the loops also visit (0, 0), which is not a
                // nucleus.
                const int code = IsotopeStatusAt(Z, N);
                EXPECT_TRUE(code >= -1 && code <= kStatusBetap_p);
            }
    }
}

TEST(NuclideStatusGrids, AllocationReadsBothGridsAndRaisesTheStartUpStage)
{
    GridState s;
    // Set back to 0 so that the stage checked below can only have been raised by the allocation.
    s.state.state().nuclear.SetupStage = 0;
    test::WriteFile(s.statusFile(), "0\n1\n");
    test::WriteFile(s.discoveryFile(), "0\n2\n");
    EXPECT_EQ(AllocateIsotopeGrids(), 1);
    EXPECT_EQ(s.state.state().nuclear.SetupStage, 2);
    EXPECT_EQ(IsotopeStatusAt(1, 0), 1);
    EXPECT_EQ(DiscoveryStatusAt(1, 0), 2);

    // Allocation starts from empty grids; without a status file the discovery file is not read.
    std::filesystem::remove(s.statusFile());
    std::string error;
    EXPECT_EQ(AllocateIsotopeGrids(&error), -1);
    EXPECT_NE(error.find("table2016.iso"), std::string::npos);
    // Unlike the plain reader, which keeps the old grid on failure, a failed allocation leaves
    // both grids empty.
    EXPECT_EQ(IsotopeStatusAt(1, 0), 0);
    EXPECT_EQ(DiscoveryStatusAt(1, 0), 0);
}

TEST(NuclideStatusGrids, StatusKeyNames)
{
    EXPECT_STREQ(NuclideStatusKey(kStatusDoesntexist), "Doesntexist");
    EXPECT_STREQ(NuclideStatusKey(kStatusSpontaneous_fission), "Spontaneous_fission");
    EXPECT_STREQ(NuclideStatusKey(kStatusUnknown), "Unknown");
    EXPECT_STREQ(NuclideStatusKey(kStatusBetap_p), "Betap_p");
    // The "reachable" mark belongs to the comparison grid and has no key. The result is a null
    // pointer, so callers must test it before using it as text.
    EXPECT_EQ(NuclideStatusKey(kStatusReachable), nullptr);
    EXPECT_EQ(NuclideStatusKey(-1), nullptr);
}
