// The delay block, its efficiency structures and the efficiency files.
#include "beamline/BLOCK_Delay.h"

#include "beamline/EfficiensyRegionFile.h"
#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution2.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zefo;
using test::Append;

namespace {
// Checks the delay block, the three-region efficiency structures it holds and the tables those
// regions read from text files. The block tests append a delay to the line of a fresh session, set
// factors or a charge state, and read back the transmission, its output columns or the rigidity.
// The file tests write small tables into a temporary folder, load them through SetFileName or
// Load, which answer with a status code, and then ask for the efficiency at a yield. Where no
// table is held, the efficiency expected is 1.0, so a failed load means no loss.
BLOCK_Delay* appendDelay() { return static_cast<BLOCK_Delay*>(Append(blockkind::kDelay)); }

// Three rows of log10 yields: efficiency 0.2 at 10 pps, 0.5 at 100 pps, 0.9 at 1000 pps.
constexpr const char* kLogYieldFile = "3 1 0\n1 0.2\n2 0.5 comment after the numbers\n3 0.9\n";
} // namespace

TEST(BLOCK_Delay, NewBlockIsOffWithItsDefaults)
{
    ScopedSession state;
    BLOCK_Delay* delay = appendDelay();
    struct Row {
        const char* what;
        // A reference, so each row looks at the block's own structure and not at a copy.
        const EfficiensyStruct& factor;
        double value;
    };
    const Row rows[] = {{"time", delay->TimeStruct(), 1e-6},
                        {"rate", delay->RateStruct(), 100.0},
                        {"efficiency", delay->EfficiencyStruct(), 100.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(row.factor.IsUsed());
        // The limits are the same for all three factors; only the region values differ. The array
        // needs an entry for each of the kRegions regions, because the loop indexes it by region.
        const int limits[] = {50, 150, 500};
        for (int i = 0; i < EfficiensyStruct::kRegions; ++i) {
            EXPECT_EQ(row.factor.GetRegion(i).GetLimit(), limits[i]);
            EXPECT_EQ(row.factor.GetRegion(i).GetValue(), row.value);
            EXPECT_EQ(row.factor.GetRegion(i).File().Table(), nullptr);
        }
    }
    EXPECT_EQ(delay->GetSurvivalFactor(), 1.0);
    EXPECT_EQ(delay->GetRegularEfficiencyFactor(), 1.0);
    EXPECT_EQ(delay->GetRateEfficiencyFactor(), 1.0);
}

TEST(BLOCK_Delay, TransmissionMultipliesTheFactorsAndFillsItsColumns)
{
    ScopedSession state;
    BLOCK_Delay* delay = appendDelay();
    delay->SetSurvivalFactor(0.5);
    delay->SetRegularEfficiencyFactor(0.8);
    delay->SetRateEfficiencyFactor(0.9);
    // 0.5 * 0.8 * 0.9 = 0.36. With a null row the product is still returned and no columns are
    // filled.
    EXPECT_DOUBLE_EQ(delay->Transmission(nullptr), 0.36);

    // The block's run of eight columns starts at column 9; the neighbours must stay untouched.
    double row[20];
    // No factor or product here is negative, so a column still at -1 was not written.
    for (double& v : row)
        v = -1.0;
    // The run covers columns 9 to 16: the product goes to the first, and the survival, regular and
    // rate factors to the last three, 14 to 16. Columns 8 and 17 lie just outside it.
    delay->SetColumns(9, 8);
    EXPECT_DOUBLE_EQ(delay->Transmission(row), 0.36);
    EXPECT_DOUBLE_EQ(row[9], 0.36);
    EXPECT_EQ(row[14], 0.5);
    EXPECT_EQ(row[15], 0.8);
    EXPECT_EQ(row[16], 0.9);
    EXPECT_EQ(row[8], -1.0);
    EXPECT_EQ(row[17], -1.0);

    // A block laid out with only its plane columns gets no factor columns.
    for (double& v : row)
        v = -1.0;
    // Five columns end at 13, so a factor written to 14 would land in whatever follows the block.
    delay->SetColumns(9, 5);
    delay->Transmission(row);
    EXPECT_DOUBLE_EQ(row[9], 0.36);
    EXPECT_EQ(row[14], -1.0);

    // The reset puts the product back to 1, undoing the three factors set above.
    delay->ResetTransmission();
    EXPECT_EQ(delay->Transmission(nullptr), 1.0);
}

TEST(BLOCK_Delay, RigidityAtItsOwnChargeStateStays)
{
    ScopedSession state;
    // Static storage lets the lambda read the variable without a capture, and keeps it alive if
    // the line calls the function after this scope ends.
    static double momentum = 0.0;
    CurrentBeamLine().SetReferenceMomentumCalculation([] { return momentum; });
    momentum = 4000.0;
    BLOCK_Delay* delay = appendDelay();
    // The charge state counts the electrons left on the ion, Z - Q, so 2 means a charge of Z - 2.
    delay->SetChargeState(2);
    Creglage& fragment = *Global().lineSetup.settingFragment;
    const int q = fragment.GetZ() - 2;
    // Momentum in MeV/c over 299.792458 and the charge gives Tm. For Z = 20 the charge is 18 and
    // the rigidity about 0.7413 Tm.
    const double expected = 4000.0 / 299.792458 / q;
    EXPECT_NEAR(delay->GetRigidity(), expected, 1e-7 * expected);
    // Read after GetRigidity, to show that the call leaves the setting fragment at the block's
    // charge state.
    EXPECT_EQ(fragment.GetQ(), q);
}

TEST(EfficiensyStruct, CopiesCarryRegionsAndTables)
{
    ScopedSession state;
    test::TempDir dir;
    test::WriteFile(dir / "rate.eff", kLogYieldFile);
    EfficiensyStruct source;
    source.SetUsed(true);
    source.GetRegion(EfficiensyStruct::kMedium).SetLimit(120);
    source.GetRegion(EfficiensyStruct::kMedium).SetValue(42.0);
    // The expected 1 is the value of kLoaded. The table sits in a different region from the
    // changed limit and value, so the copy has to carry more than one region.
    ASSERT_EQ(source.GetRegion(EfficiensyStruct::kHeavy).File().SetFileName((dir / "rate.eff").c_str(), true), 1);

    // The dialog edits a copy and writes it back into the block's existing structure.
    EfficiensyStruct edited(source);
    // Starts with defaults, so whatever the checks below find in it came through CopyTo.
    EfficiensyStruct target;
    EfficiensyStruct::CopyTo(target, edited);
    EXPECT_TRUE(target.IsUsed());
    EXPECT_EQ(target.GetRegion(EfficiensyStruct::kMedium).GetLimit(), 120);
    EXPECT_EQ(target.GetRegion(EfficiensyStruct::kMedium).GetValue(), 42.0);
    EfficiensyRegionFile& file = target.GetRegion(EfficiensyStruct::kHeavy).File();
    // Stops the test here if the table is missing, since the lines below depend on it.
    ASSERT_NE(file.Table(), nullptr);
    EXPECT_NE(file.Table(), source.GetRegion(EfficiensyStruct::kHeavy).File().Table());   // a copy
    EXPECT_NEAR(file.Efficiency(1000.0), 0.9, 1e-12);

    // Copies do not read the file again: the table survives the file's removal.
    std::filesystem::remove(dir / "rate.eff");
    EfficiensyRegionFile copy(file);
    EXPECT_NEAR(copy.Efficiency(1000.0), 0.9, 1e-12);
    EXPECT_STREQ(copy.GetFileName(), file.GetFileName());
}

TEST(EfficiensyRegionFile, EfficiencyOverALogarithmicYieldTable)
{
    ScopedSession state;
    test::TempDir dir;
    test::WriteFile(dir / "rate.eff", kLogYieldFile);
    EfficiensyRegionFile file;
    ASSERT_EQ(file.SetFileName((dir / "rate.eff").c_str(), true), EfficiensyRegionFile::kLoaded);
    // The header "3 1 0" gives the row count, then the x scale and the y scale, where 1 means
    // log10 values. The words after the second row's numbers must not disturb the reading.
    EXPECT_EQ(file.GetPointCount(), 3);
    EXPECT_EQ(file.GetXScale(), 1);
    EXPECT_EQ(file.GetYScale(), 0);
    struct Row {
        double yield_pps, efficiency;
    };
    const Row rows[] = {
        {1000.0, 0.9},   // the last point: log10 1000 = 3
        {5.0, 0.2},      // below the first point
        {1e6, 0.9},      // beyond the last point
        {100.0, 0.5},    // on a middle point
        {0.0, 1.0},      // no yield: no loss
        {-3.0, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yield_pps);
        // Yields outside the table take the nearest end value instead of being extrapolated: 5 pps
        // has log10 of about 0.7, below the first x of 1, and gives 0.2.
        EXPECT_NEAR(file.Efficiency(row.yield_pps), row.efficiency, 1e-12);
    }
    // Between the points the table's own interpolation, which passes through them.
    const double between = file.Efficiency(std::pow(10.0, 1.5));
    // 10^1.5 is about 31.6 pps, halfway between the first two points in log10. Just the bounds are
    // checked, so the test does not depend on the shape of the curve.
    EXPECT_GT(between, 0.2);
    EXPECT_LT(between, 0.5);
}

TEST(EfficiensyRegionFile, LogarithmicEfficienciesAreRaisedToPowersOfTen)
{
    ScopedSession state;
    test::TempDir dir;
    // Lines starting with "!" are skipped before the header and between rows, and commas, tabs and
    // spaces all separate numbers. The header "2,0,1" means two rows, linear x and log10
    // efficiency.
    test::WriteFile(dir / "log.eff", "! efficiency of the breeder\n2,0,1\n10\t-1\n! measured\n20 0\n");
    EfficiensyRegionFile file;
    ASSERT_EQ(file.SetFileName((dir / "log.eff").c_str(), true), EfficiensyRegionFile::kLoaded);
    // Below the first x of 10 the end value -1 holds, and 10^-1 = 0.1.
    EXPECT_NEAR(file.Efficiency(5.0), 0.1, 1e-12);
    EXPECT_NEAR(file.Efficiency(25.0), 1.0, 1e-12);
    // Halfway, the interpolated logarithm is -0.5, which gives about 0.316. Interpolating the
    // efficiencies themselves would give 0.55.
    EXPECT_NEAR(file.Efficiency(15.0), std::pow(10.0, -0.5), 1e-9);   // two points: the straight line
}

TEST(EfficiensyRegionFile, MalformedFilesGiveTheirCodesAndNoTable)
{
    ScopedSession state;
    test::TempDir dir;
    struct Row {
        const char* what;
        const char* text;
        int code;
    };
    // A blank first line is not skipped as a "!" line is, and a word read as the count falls under
    // the same code as too small a count. The announced count is not taken at its word: two
    // thousand million rows with one held must end as a short file.
    const Row rows[] = {
        {"empty file", "", EfficiensyRegionFile::kNoRowCount},
        {"blank first line", "\n1 2\n", EfficiensyRegionFile::kNoRowCount},
        {"row count only", "3\n1 2\n", EfficiensyRegionFile::kNoXScale},
        {"one row announced", "1 0 0\n1 0.5\n", EfficiensyRegionFile::kTooFewRows},
        {"a word as the row count", "rows 0 0\n1 0.5\n", EfficiensyRegionFile::kTooFewRows},
        {"five rows announced, three held", "5 0 0\n1 0.1\n2 0.2\n3 0.3\n", EfficiensyRegionFile::kFileTooShort},
        {"a huge count announced", "2000000000 0 0\n1 0.1\n", EfficiensyRegionFile::kFileTooShort},
        {"a blank data line", "3 0 0\n1 0.1\n\n3 0.3\n", EfficiensyRegionFile::kNoXValue},
        {"separators only", "2 0 0\n1 0.1\n ,\t\n", EfficiensyRegionFile::kNoXValue},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(dir / "bad.eff", row.text);
        // A new object for each case, so no table or name is left from the one before.
        EfficiensyRegionFile file;
        EXPECT_EQ(file.SetFileName((dir / "bad.eff").c_str(), true), row.code);
        EXPECT_EQ(file.Table(), nullptr);
        EXPECT_EQ(file.Efficiency(1000.0), 1.0);
    }

    EfficiensyRegionFile missing;
    EXPECT_EQ(missing.SetFileName((dir / "absent.eff").c_str(), true), EfficiensyRegionFile::kCannotOpen);
    // The name is kept after the failed open, so Load tries the same path again and gives the same
    // code.
    EXPECT_EQ(missing.Load(), EfficiensyRegionFile::kCannotOpen);
}

TEST(EfficiensyRegionFile, ReadsEveryLineEndAndRefusesWhatIsNoTable)
{
    ScopedSession state;
    test::TempDir dir;
    // A folder with a table's name: some systems let a directory be opened for reading, so a
    // successful open alone does not prove there is a file.
    std::filesystem::create_directories(dir / "folder.eff");
    struct Row { const char* what; const char* text; int code; };
    const Row rows[] = {
        {"LF", "! yields\n3 1 0\n1 0.2\n2 0.5\n3 0.9\n", EfficiensyRegionFile::kLoaded},
        {"CR LF", "! yields\r\n3 1 0\r\n1 0.2\r\n2 0.5\r\n3 0.9\r\n", EfficiensyRegionFile::kLoaded},
        {"CR alone (old Mac OS)", "! yields\r3 1 0\r1 0.2\r2 0.5\r3 0.9\r", EfficiensyRegionFile::kLoaded},
        {"a yield too large for a double", "3 1 0\n1 0.2\n1e400 0.5\n3 0.9\n", EfficiensyRegionFile::kNotFinite},
        {"an efficiency that is no number", "3 1 0\n1 0.2\n2 -nan\n3 0.9\n", EfficiensyRegionFile::kNotFinite},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::WriteFile(dir / "rate.eff", row.text);
        EfficiensyRegionFile file;
        EXPECT_EQ(file.SetFileName((dir / "rate.eff").c_str(), true), row.code);
        // 100 pps has log10 of 2, exactly the middle row, so 0.5 is compared without a tolerance.
        // In both rows that are not finite the bad number stands in that same middle row, and the
        // whole table is refused, not just the row.
        EXPECT_EQ(file.Efficiency(100.0), row.code == EfficiensyRegionFile::kLoaded ? 0.5 : 1.0);
    }
    EfficiensyRegionFile folder;
    EXPECT_EQ(folder.SetFileName((dir / "folder.eff").c_str(), true), EfficiensyRegionFile::kCannotOpen);
}

TEST(EfficiensyRegionFile, NamesAndReloading)
{
    ScopedSession state;
    test::TempDir dir;
    test::WriteFile(dir / "rate.eff", kLogYieldFile);
    EfficiensyRegionFile file;
    // The name ends at its first line feed; without the load flag nothing is read.
    const std::string name = (dir / "rate.eff").string() + "\nleft over";
    EXPECT_EQ(file.SetFileName(name.c_str(), false), 1);
    EXPECT_EQ(file.GetFileName(), (dir / "rate.eff").string());
    EXPECT_EQ(file.Table(), nullptr);
    // Reads from the name stored earlier, already cut at the line feed.
    EXPECT_EQ(file.Load(), 1);
    EXPECT_NE(file.Table(), nullptr);

    // A failed reload drops the old table.
    test::WriteFile(dir / "rate.eff", "4 0 0\n1 1\n");
    EXPECT_EQ(file.Load(), EfficiensyRegionFile::kFileTooShort);
    EXPECT_EQ(file.Table(), nullptr);

    // A null name clears the stored one and counts as success, even with the load flag set.
    EXPECT_EQ(file.SetFileName(nullptr, true), 1);
    EXPECT_EQ(file.GetFileName(), nullptr);

    // A relative name is taken in the program folder.
    Global().options.paths.programFolder = dir.path().string() + "/";
    test::WriteFile(dir / "eff" / "rel.eff", kLogYieldFile);
    EXPECT_EQ(file.SetFileName("eff/rel.eff", true), 1);
}

// The folder given to the reader is where a relative name is taken, whatever the program folder in force;
// an absolute name ignores it.
TEST(EfficiensyRegionFile, RelativeNamesInTheFolderGiven)
{
    ScopedSession state;
    test::TempDir given;
    test::TempDir elsewhere;
    // The program folder points to a place without the file, so the first load can succeed only
    // through the folder passed in.
    Global().options.paths.programFolder = elsewhere.path().string() + "/";
    test::WriteFile(given / "eff" / "rel.eff", kLogYieldFile);
    const std::string folder = given.path().string() + "/";

    EfficiensyRegionFile file;
    EXPECT_EQ(file.SetFileName(folder, "eff/rel.eff", true), EfficiensyRegionFile::kLoaded);
    EXPECT_EQ(file.GetPointCount(), 3);
    // The folder has to be passed on each call. SetFileName does not remember it, as the plain
    // Load below goes back to the program folder and fails.
    EXPECT_EQ(file.Load(folder), EfficiensyRegionFile::kLoaded);
    EXPECT_EQ(file.Load(), EfficiensyRegionFile::kCannotOpen);   // not in the program folder
    EXPECT_EQ(file.Table(), nullptr);
    EXPECT_EQ(file.Load(elsewhere.path().string() + "/"), EfficiensyRegionFile::kCannotOpen);

    const std::string absolute = (given / "eff" / "rel.eff").string();
    // The folder passed here does not hold the file, so success shows that the absolute name was
    // used as it stands. It also loads a table again after the failures above dropped it.
    EXPECT_EQ(file.SetFileName(elsewhere.path().string() + "/", absolute.c_str(), true),
              EfficiensyRegionFile::kLoaded);
}
