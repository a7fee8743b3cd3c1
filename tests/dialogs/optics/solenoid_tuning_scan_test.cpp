// The solenoid's tuning plot on a solenoid behind D2 of the fragment separator: the field range, the three
// groups of tuning parameters with their plots and curves, the margins, and the field given back exactly.
#include "dialogs/optics/solenoid_tuning_scan.h"

#include "nucdata/Creglage.h"

#include "buncher_solenoid_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace zefo;
using namespace zefo::test;

namespace {

// The members depend on their order: the solenoid is added to the line, the drift is looked up
// behind the solenoid, and the constructor then fills E, which the tests hand to the scans.
struct SolenoidScanTest : ::testing::Test {
    SeparatorFixture line;
    BLOCK_Sol& solenoid = AddSolenoid(line);
    BLOCK* drift = NextEnabledBlock(&solenoid);
    double E = 0.0, dE = 0.0, P = 0.0, dP = 0.0;

    SolenoidScanTest() { solenoid.PrepareInputBeams(E, dE, P, dP); }
    Creglage& fragment() { return *line.state().lineSetup.line->SettingFragment(); }
    SolenoidTuningScanResult scan(int parameter)
    {
        // The scan reads the chosen parameter from the block, so the option is set first. The
        // empty hooks leave this scan without an escape or progress callback.
        solenoid.SetTuningOption(parameter);
        return SolenoidTuningScan(solenoid, fragment(), E, drift, ScanHooks{});
    }
};

} // namespace

TEST(SolenoidTuningRange, ScansAroundThePresentField)
{
    struct Case {
        double B0, min, max;
    };
    // The scan runs from B0/5 to 4 B0, held between 0.1 T and 5 T. For 0.3 T the lower end 0.06
    // becomes 0.1; for 2 T the upper end 8 becomes 5.
    for (const Case c : {Case{2.0, 0.4, 5.0}, Case{0.3, 0.1, 1.2}, Case{0.5, 0.1, 2.0}, Case{0.6, 0.12, 2.4},
                         Case{1.25, 0.25, 5.0}, Case{8.0, 1.6, 5.0}}) {
        const SolenoidTuningRange r = SolenoidTuningRangeFor(c.B0);
        EXPECT_DOUBLE_EQ(r.min_T, c.min) << c.B0;
        EXPECT_DOUBLE_EQ(r.max_T, c.max) << c.B0;
    }
}

TEST(SolenoidTuningItems, NameTheTwentyEightParametersAndPlaceEachMatrixElement)
{
    struct Case {
        int index;
        const char* text;
    };
    // The number shown is the index plus one. Matrix elements start at index 12 and run row by row
    // in the order X, T, Y, P, so T/X is 12 + 4 * 1 + 0 = 16.
    for (const Case c : {Case{0, "01. beam sigma: X"}, Case{4, "05. beam sigma: R (X&Y)"}, Case{9, "10. beam ray: P (Y')"},
                         Case{11, "12. beam ray: A (P&T)"}, Case{12, "13. matrix: X/X"}, Case{13, "14. matrix: X/T"},
                         Case{16, "17. matrix: T/X"}, Case{27, "28. matrix: P/P"}})
        EXPECT_EQ(SolenoidTuningItemText(c.index), c.text);
    // Every plot of the matrix group holds four elements; plot 0 the diagonal.
    std::array<int, 4> perPlot{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            ++perPlot[static_cast<std::size_t>(SolenoidMatrixPlot(row, column))];
    EXPECT_EQ(perPlot, (std::array<int, 4>{4, 4, 4, 4}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SolenoidMatrixPlot(i, i), 0);
    EXPECT_EQ(SolenoidMatrixPlot(0, 1), 1);
    EXPECT_EQ(SolenoidMatrixPlot(1, 0), 2);
    EXPECT_EQ(SolenoidMatrixPlot(0, 2), 3);
}

TEST(SolenoidTuningYRange, MarginsAndAPositiveCurveFromZero)
{
    struct Case {
        double min, max, yMin, yMax;
    };
    // The margin is 5 % of the span: 2 to 12 gives 0.5 on either side. A flat curve has no span
    // and gets 0.1 instead. The curve from 0.05 to 1 starts at 0 and ends a tenth above its
    // maximum.
    for (const Case c : {Case{0.05, 1.0, 0.0, 1.1}, Case{-1.0, 1.0, -1.1, 1.1}, Case{0.0, 10.0, -0.5, 10.5},
                         Case{2.0, 12.0, 1.5, 12.5}, Case{3.0, 3.0, 2.9, 3.1}}) {
        double yMin = 0, yMax = 0;
        SolenoidTuningYRange(c.min, c.max, yMin, yMax);
        EXPECT_NEAR(yMin, c.yMin, 1e-12) << c.min << " " << c.max;
        EXPECT_NEAR(yMax, c.yMax, 1e-12) << c.min << " " << c.max;
    }
}

TEST_F(SolenoidScanTest, RayParameterGivesThreePlotsWithTheChosenRowInTheMiddle)
{
    solenoid.BfieldMax = 2.0;
    solenoid.ComputeField();
    // Index 9 lies in the ray group, which starts at index 6, hence k = 9 - 6 = 3.
    const SolenoidTuningScanResult r = scan(9);
    EXPECT_EQ(r.group, 1);
    EXPECT_EQ(r.k, 3);
    EXPECT_DOUBLE_EQ(r.range.min_T, 0.4);
    EXPECT_DOUBLE_EQ(r.range.max_T, 5.0);
    ASSERT_EQ(r.plots.size(), 3u);
    // The middle plot holds the chosen parameter alone; the outer ones hold three curves apiece,
    // positions in plot 0 and angles in plot 2.
    const std::size_t counts[] = {3, 1, 3};
    for (std::size_t p = 0; p < 3; ++p) {
        ASSERT_EQ(r.plots[p].curves.size(), counts[p]) << p;
        EXPECT_EQ(r.plots[p].curves[0].GetNumberOfBins(), 256);
        EXPECT_LT(r.plots[p].yMin, r.plots[p].yMax);
    }
    EXPECT_EQ(r.plots[1].yTitle, "mrad");
    EXPECT_EQ(r.plots[1].title, "10. beam ray: P (Y')");
    EXPECT_EQ(r.plots[0].names, (std::vector<std::string>{"07. beam ray: X", "09. beam ray: Y", "11. beam ray: R (X&Y)"}));
    EXPECT_EQ(r.plots[2].yTitle, "mrad");
    EXPECT_EQ(r.plots[1].place, (std::array<double, 4>{100, 500, 900, 0}));
    // Index 8 is the ray's Y, a position, so the middle axis changes from mrad to mm.
    EXPECT_EQ(scan(8).plots[1].yTitle, "mm");

    // A point of a curve is the ray after the drift at that field.
    const double field = r.plots[0].curves[2].GetX(100);
    solenoid.BfieldMax = field;
    // State 0 makes BfieldMax the given quantity rather than the current, so the transport below
    // uses the field just set.
    solenoid.state = 0;
    // The ion is a copy, which keeps this check from working on the line's own setting fragment.
    Creglage ion(fragment());
    solenoid.TransportToReference(ion, E, true, drift);
    // Row 3 of the centroids is P, the chosen parameter. Row 4 is R, the third curve of plot 0.
    EXPECT_DOUBLE_EQ(r.plots[1].curves[0].GetBin(100), solenoid.OutputCentroids()(3, 0));
    EXPECT_DOUBLE_EQ(r.plots[0].curves[2].GetBin(100), solenoid.OutputCentroids()(4, 0));
}

TEST_F(SolenoidScanTest, MatrixParameterGivesSixteenElementsInFourPlots)
{
    // Index 27 is the last matrix element: k = 27 - 12 = 15.
    const SolenoidTuningScanResult r = scan(27);
    EXPECT_EQ(r.group, 2);
    EXPECT_EQ(r.k, 15);
    ASSERT_EQ(r.plots.size(), 4u);
    std::set<std::string> names;
    for (const SolenoidTuningPlot& p : r.plots) {
        ASSERT_EQ(p.curves.size(), 4u);
        names.insert(p.names.begin(), p.names.end());
    }
    // Sixteen different names over four plots of four curves mean that no element is drawn twice
    // or left out.
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(r.plots[0].names[0], "matr \"X/X\"    ");
    EXPECT_EQ(r.plots[1].names, (std::vector<std::string>{"matr \"X/T\"    ", "matr \"X/P\"    ", "matr \"Y/T\"    ",
                                                          "matr \"P/Y\"    "}));
    EXPECT_EQ(r.plots[2].title, "T/X [mrad/mm]");
    // Curves of one plot are lifted apart by 0.001 per place: (y|y), third in plot 0, against the system.
    const double field = r.plots[0].curves[2].GetX(40);
    solenoid.BfieldMax = field;
    solenoid.state = 0;
    Creglage ion(fragment());
    solenoid.TransportToReference(ion, E, true, drift);
    EXPECT_DOUBLE_EQ(r.plots[0].curves[2].GetBin(40), solenoid.SystemMatrix()(2, 2) + 0.002);
    // The first curve has place 0 and so no lift.
    EXPECT_DOUBLE_EQ(r.plots[0].curves[0].GetBin(40), solenoid.SystemMatrix()(0, 0));
}

TEST_F(SolenoidScanTest, FieldAndCurrentComeBackBitForBit)
{
    struct Case {
        int state;
        double value;   // the given quantity: B0 (T) or I (A)
    };
    for (const Case c : {Case{0, 0.3}, Case{1, 37.123456789}, Case{0, 2.718281828}}) {
        solenoid.state = c.state;
        (c.state ? solenoid.Current : solenoid.BfieldMax) = c.value;
        solenoid.ComputeField();
        // The three values are taken after ComputeField, when the given quantity and those derived
        // from it agree.
        const double B0 = solenoid.BfieldMax, I = solenoid.Current, Binf = solenoid.B_inf;
        // The solenoid isn't reset between the two passes, so the escaped scan starts from what
        // the whole scan left behind.
        for (bool escape : {false, true}) {
            SCOPED_TRACE(escape ? "escape" : "whole scan");
            ScanHooks hooks;
            int polls = 0;
            // The poll count rises only in the escape pass. Saying yes at the 100th poll stops the
            // scan while the solenoid holds a scanned field.
            hooks.escapePressed = [&] { return escape && ++polls == 100; };
            const SolenoidTuningScanResult r = SolenoidTuningScan(solenoid, fragment(), E, drift, hooks);
            EXPECT_EQ(r.stopped, escape);
            EXPECT_EQ(r.plots.empty(), escape);
            // Comparing bytes rules out a field recomputed from the current, which could differ in
            // its last bits.
            EXPECT_EQ(std::memcmp(&solenoid.BfieldMax, &B0, sizeof B0), 0);
            EXPECT_EQ(std::memcmp(&solenoid.Current, &I, sizeof I), 0);
            EXPECT_EQ(std::memcmp(&solenoid.B_inf, &Binf, sizeof Binf), 0);
            EXPECT_EQ(solenoid.state, c.state);
        }
    }
}

TEST_F(SolenoidScanTest, HeaderLinesNameTheParameterTheBlockAndTheSolenoid)
{
    solenoid.SetTuningOption(13);
    solenoid.SetPolarity(-1);
    const std::array<std::string, 3> lines = SolenoidTuningLabels(solenoid, fragment(), E, "F1");
    EXPECT_EQ(lines[0], "Tuning Parameter is  <Matrix coefficients>: \"14. matrix: X/T\";       Tuning is after the \"F1\" block");
    EXPECT_NE(lines[1].find("(E="), std::string::npos);
    EXPECT_NE(lines[1].find("    Init.Ray:"), std::string::npos);
    // Searching backwards from position 0 is a test for a prefix: the line must begin with this
    // text, and what follows it is left open.
    EXPECT_EQ(lines[2].rfind("SOLENOID: L1=0.297m L2=0.297m Coil=0.594m Eff.R=0.21m B0=2.000T  EdgeCorrect=\"Yes\"  "
                             "Direction=\"-\"",
                             0),
              0u)
        << lines[2];
}
