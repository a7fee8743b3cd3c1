// The result-column layout of the line: column counts per block, titles and the states that say which
// columns apply to the current line.
#include "beamline/CalcBlock.h"

#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Delay.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BeamLine.h"
#include "line_fixture.h"
#include "session/Session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zefo;
using test::BuildLine;
using ::testing::ElementsAreArray;

namespace {

// Typed as int so that they can be mixed with the values of GetState in vectors and compared by
// the matchers without a cast.
constexpr int kApplies = CalcBlock::kApplies;
constexpr int kNotApplied = CalcBlock::kNotApplied;
constexpr int kTotal = CalcBlock::kBlockTotal;

// Goes through Global() on each call instead of keeping a reference, so a test reaches the layout
// of the session it has just opened and not that of an earlier one.
CalcBlock& Layout() { return *Global().lineSetup.calcBlock; }

// The states of a block's group, in column order.
std::vector<int> States(const BLOCK* block)
{
    // A disabled block reports a column count of -1, so the loop below does not run and the result
    // is an empty vector, not a vector of kNotApplied.
    std::vector<int> states;
    for (int k = 0; k < block->GetColumnCount(); ++k)
        states.push_back(Layout().GetState(block->GetFirstColumn() + k));
    return states;
}

// k counts from the start of the block's group: k = 6 on a block whose first column is 26 reads
// column 32. The block must have columns; with a first column of -1 the sum would land in another
// group.
int StateOf(const BLOCK* block, int k) { return Layout().GetState(block->GetFirstColumn() + k); }

void SetThickness(BLOCK* block, double mgcm2)
{
    // The cast is unchecked, so callers may pass only blocks derived from BLOCK_Compound. The
    // tests below use it for the stripper and for the blocks of the letters M and W.
    static_cast<BLOCK_Compound*>(block)->Material().SetThickness(mgcm2, 3);
}

void SetSlitsUsed(BLOCK* block, bool x, bool y)
{
    // Plane 0 is x and plane 1 is y. Both are set on each call, so a test does not depend on the
    // slit state a new block starts with.
    block->Plane(0).Slit().SetUsed(x);
    block->Plane(1).Slit().SetUsed(y);
}

} // namespace

TEST(CalcBlock, ColumnsPerBlockFollowTheKind)
{
    // Each letter of the line text adds one block behind the target and stripper. For "D" the row
    // is 9 global columns, 9 for the target, 8 for the stripper and 5 for the dipole, 31 in all,
    // and the first columns are the running sums 9, 18 and 26.
    struct Row {
        const char* line;
        int count;
        std::vector<int> perBlock;   // entry 0: the global columns
        // May be shorter than the line or empty: only the blocks with an entry here have their
        // position compared, as in the twelve-letter row, which checks the counts alone.
        std::vector<int> firstColumns;
        // A column number, not a block index, and -1 without a cup. In "WMAD" it is 9 + 9 + 8 + 8
        // + 8 = 42.
        int firstCup;
    };
    const Row rows[] = {
        {"", 26, {9, 9, 8}, {9, 18}, -1},
        {"D", 31, {9, 9, 8, 5}, {9, 18, 26}, -1},   // target + stripper + one dipole
        {"WMAD", 49, {9, 9, 8, 8, 8, 2, 5}, {9, 18, 26, 34, 42, 44}, 42},
        {"GZKNSOHECBLF", 9 + 9 + 8 + 8 + 8 + 10 * 5, {9, 9, 8, 8, 8, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {}, -1},
        {"ADA", 9 + 9 + 8 + 2 + 5 + 2, {9, 9, 8, 2, 5, 2}, {9, 18, 26, 28, 33}, 26},   // the first cup counts
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Opened anew for each row, so that BuildLine starts from a line of target and stripper;
        // blocks left from the row before would shift the columns.
        ScopedSession state;
        const std::vector<BLOCK*> blocks = BuildLine(row.line);
        EXPECT_EQ(Layout().LineChanged(), 1);
        EXPECT_EQ(Layout().GetCount(), row.count);
        // The stored counts begin with the entry for the global columns, which is not a block,
        // hence the subtraction of one.
        EXPECT_EQ(Layout().GetBlockCount(), static_cast<int>(row.perBlock.size()) - 1);
        EXPECT_EQ(Layout().GetFirstCupColumn(), row.firstCup);
        // The layout keeps the counts as bytes. They are widened to int so that they compare with
        // the row's integers and a failure prints numbers, not characters.
        const std::vector<std::uint8_t>& stored = Layout().GetBlockColumnCounts();
        const std::vector<int> counts(stored.begin(), stored.end());
        EXPECT_THAT(counts, ElementsAreArray(row.perBlock));
        for (std::size_t i = 0; i < row.firstColumns.size(); ++i) {
            EXPECT_EQ(blocks[i]->GetFirstColumn(), row.firstColumns[i]) << "block " << i;
            EXPECT_EQ(blocks[i]->GetColumnCount(), row.perBlock[i + 1]) << "block " << i;
        }
    }
}

TEST(CalcBlock, StartUpLayoutIsTheTargetAndStripper)
{
    ScopedSession state;
    // 9 global columns, 9 for the target and 8 for the stripper. The head of the line is the
    // target, whose group starts right behind the global columns, at 9.
    EXPECT_EQ(Layout().GetCount(), 26);
    EXPECT_EQ(state.state().lineSetup.line->head()->GetFirstColumn(), 9);
    // Without a line the row holds the global columns only.
    CalcBlock empty;
    EXPECT_EQ(empty.GetCount(), CalcBlock::kGlobalColumns);
    EXPECT_EQ(empty.GetBlockCount(), 0);
    EXPECT_EQ(empty.GetFirstCupColumn(), -1);
}

TEST(CalcBlock, DisabledBlocksGetNoColumns)
{
    ScopedSession state;
    // A lower-case letter builds the same kind of block, but disabled.
    const std::vector<BLOCK*> b = BuildLine("DdD");   // T R D1 D2(disabled) D3
    Layout().LineChanged();
    EXPECT_EQ(b[3]->GetFirstColumn(), -1);
    // D1 takes 26 to 30 and the disabled D2 nothing, so D3 follows at 31 and the row ends at 31 +
    // 5 = 36.
    EXPECT_EQ(b[4]->GetFirstColumn(), 31);
    EXPECT_EQ(Layout().GetCount(), 36);

    // Enabled again, it takes its place and pushes the next block on.
    b[3]->SetEnabled(true);
    Layout().LineChanged();
    EXPECT_EQ(b[3]->GetFirstColumn(), 31);
    EXPECT_EQ(b[4]->GetFirstColumn(), 36);
    // Disabled again, its old run is not left behind to be written into.
    b[3]->SetEnabled(false);
    Layout().LineChanged();
    EXPECT_EQ(b[3]->GetFirstColumn(), -1);
    // The count is reset to -1 together with the first column, so a loop over the block's columns
    // does nothing instead of writing into the run that now belongs to D3.
    EXPECT_EQ(b[3]->GetColumnCount(), -1);
}

TEST(CalcBlock, TitlesFormatsAndFlags)
{
    ScopedSession state;
    const std::vector<BLOCK*> b = BuildLine("ZD");
    Layout().LineChanged();
    // The number is the absolute column. The flags are independent of each other: the energy
    // columns 7 and 8 have neither, the rates have the second one only, and the percentages have
    // both.
    struct Row { int column; const char* title; const char* format; int percent; int secondFlag; };
    const Row rows[] = {
        {0, "Ion Production Rate    (pps)", "%.2e", 0, 1},
        {1, "Total: this reaction   (pps)", "%.2e", 0, 1},
        {2, "Reaction", "%s", 0, 1},
        {3, "Total: All reactions   (pps)", "%.2e", 0, 1},
        {4, "X-Section in target    (mb)", "%.2e", 0, 1},
        {5, "X-Section in stripper  (mb)", "%.2e", 0, 1},
        {6, "Total ion transmission (%)", "%.3f", 1, 1},
        {7, "Energy After Target   (MeV/u)", "%.2f", 0, 0},
        {8, "Energy deviation      (MeV/u)", "%.2f", 0, 0},
        // The target's group: all nine block titles.
        {9, "Block transmission     (%)", "%.2f", 1, 1},
        {10, "X space transmission   (%)", "%.2f", 1, 1},
        {11, "Y space transmission   (%)", "%.2f", 1, 1},
        {12, "X angular transmission (%)", "%.2f", 1, 1},
        {13, "Y angular transmission (%)", "%.2f", 1, 1},
        {14, "Unreacted in material  (%)", "%.2f", 1, 1},
        {15, "Q (Charge) ratio       (%)", "%.2f", 1, 1},
        {16, "Unstopped in material  (%)", "%.2f", 1, 1},
        {17, "Secondary Reactions    (coef)", "%.2f", 0, 1},
        // The delay block (first column 26): its own three titles in place of the material ones.
        {26 + 4, "Y angular transmission (%)", "%.2f", 1, 1},
        {26 + 5, "Surviver coefficient   (%)", "%.2f", 1, 1},
        {26 + 6, "Regular Efficiency     (%)", "%.2f", 1, 1},
        {26 + 7, "Efficiency from Rate   (%)", "%.2f", 1, 1},
    };
    // The last rows of the table are written as 26 + k and mean something only if the delay block
    // really starts there, so the test stops here otherwise.
    ASSERT_EQ(b[2]->GetFirstColumn(), 26);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.column);
        const CalcBlock::Column& column = Layout().GetColumn(row.column);
        EXPECT_STREQ(column.title, row.title);
        EXPECT_STREQ(column.format, row.format);
        EXPECT_EQ(column.percent, row.percent);
        EXPECT_EQ(column.secondFlag, row.secondFlag);
    }
    // Column 2 carries the name of a reaction, printed with %s, so its state marks it as text and
    // not as a number.
    EXPECT_EQ(Layout().GetState(2), CalcBlock::kText);
    EXPECT_EQ(Layout().GetColumn(4).BlockName(), nullptr);
    EXPECT_STREQ(Layout().GetColumn(9).BlockName(), "Target");
    // Columns refer to the block's name, so a renamed block shows its new name.
    b[3]->SetName("D-main", true);
    // The delay block has 8 columns from 26, so 34 is the first column of the dipole. No
    // LineChanged stands between the renaming and this read.
    EXPECT_STREQ(Layout().GetColumn(34).BlockName(), "D-main");
}

TEST(CalcBlock, GlobalStatesFollowTheSettings)
{
    // In these rows column 1 follows the charge-state setting alone, while column 5 needs both a
    // stripper with thickness and mechanism 0: 20 mg/cm2 with mechanism 1 leaves it off.
    struct Row { const char* what; double stripper_mgcm2; int mechanism; int chargeStates; int col1, col5; };
    const Row rows[] = {
        {"no stripper, fragmentation", 0.0, 0, 0, kNotApplied, kNotApplied},
        {"stripper, fragmentation", 20.0, 0, 0, kNotApplied, kApplies},
        {"stripper, fusion", 20.0, 1, 0, kNotApplied, kNotApplied},
        {"charge states", 0.0, 0, 1, kApplies, kNotApplied},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedSession state;
        // Options and thickness are set before LineChanged because the states are decided in that
        // pass.
        state.state().options.option.Mechanism_Reaction = row.mechanism;
        state.state().options.option.Display_ChargeState = row.chargeStates;
        SetThickness(state.state().lineSetup.line->StripperAsBlock(), row.stripper_mgcm2);
        Layout().LineChanged();
        EXPECT_EQ(Layout().GetState(1), row.col1);
        EXPECT_EQ(Layout().GetState(5), row.col5);
        // The remaining numeric global columns keep the same state in all four rows; column 2 is
        // left out because it holds text.
        for (int c : {0, 3, 4, 6, 7, 8})
            EXPECT_EQ(Layout().GetState(c), CalcBlock::kGlobalValue) << c;
    }
}

TEST(CalcBlock, SlitsAndAcceptancesDecideThePlaneColumns)
{
    ScopedSession state;
    const std::vector<BLOCK*> b = BuildLine("DD");
    // The two dipoles are set up as mirror images, x slit with y acceptance against y slit with x
    // acceptance. Swapping the planes, or slits for acceptances, would therefore fail. After the
    // total, the columns run x space, y space, x angle, y angle.
    SetSlitsUsed(b[2], true, false);
    b[2]->Plane(1).SetAngularAcceptanceUsed(true);
    SetSlitsUsed(b[3], false, true);
    b[3]->Plane(0).SetAngularAcceptanceUsed(true);
    Layout().LineChanged();
    EXPECT_THAT(States(b[2]), ElementsAreArray({kTotal, kApplies, kNotApplied, kNotApplied, kApplies}));
    EXPECT_THAT(States(b[3]), ElementsAreArray({kTotal, kNotApplied, kApplies, kApplies, kNotApplied}));
}

TEST(CalcBlock, MaterialColumns)
{
    ScopedSession state;
    const std::vector<BLOCK*> b = BuildLine("MMWAD");   // T R M1 M2 W A(cup) D
    SetThickness(b[2], 0.0);
    SetSlitsUsed(b[2], false, false);   // no thickness, no slits: the block does nothing to the beam
    SetThickness(b[3], 0.0);
    SetSlitsUsed(b[3], true, false);    // no thickness, but its slits cut
    SetThickness(b[4], 100.0);
    Layout().LineChanged();

    // Even the block total is hidden for a block that does nothing, whereas the next block shows
    // its total and x slit column because its slits still cut.
    EXPECT_THAT(States(b[2]), ElementsAreArray(std::vector<int>(8, kNotApplied)));
    EXPECT_THAT(States(b[3]), ElementsAreArray({kTotal, kApplies, kNotApplied, kNotApplied, kNotApplied,
                                                kNotApplied, kNotApplied, kNotApplied}));
    // Thickness alone turns on columns 5 and 7, the unreacted and unstopped fractions. Column 6,
    // the charge ratio, stays off because this test does not ask for charge states.
    EXPECT_THAT(States(b[4]), ElementsAreArray({kTotal, kNotApplied, kNotApplied, kNotApplied, kNotApplied,
                                                kApplies, kNotApplied, kApplies}));
    // The target is never transparent; its thickness shows its material factors.
    EXPECT_THAT(States(b[0]), ElementsAreArray({kTotal, kNotApplied, kNotApplied, kNotApplied, kNotApplied,
                                                kApplies, kNotApplied, kApplies, kNotApplied}));
    // The stripper of the start-up line has no thickness and no slits.
    EXPECT_THAT(States(b[1]), ElementsAreArray(std::vector<int>(8, kNotApplied)));

    // The secondary-reaction coefficient is the ninth column, which only the target's group has.
    // It was off in the pass above, and the option takes effect with the next LineChanged.
    state.state().options.values.SecReactions_SecondaryReactions = 1;
    Layout().LineChanged();
    EXPECT_EQ(StateOf(b[0], 8), kApplies);
}

// The filling gas is the separator's layer, whether or not the filling is on; the separator selects the
// charge state behind it.
TEST(CalcBlock, GasFilledSeparatorReportsItsGas)
{
    ScopedSession state;
    // Without charge states column 6 would stay off and the test could not tell whether the gas
    // counts as the layer that sets the charge.
    state.state().options.option.Display_ChargeState = 1;
    const std::vector<BLOCK*> b = BuildLine("G");
    auto* separator = static_cast<BLOCK_GFS*>(b[2]);
    SetSlitsUsed(separator, false, false);
    separator->SetChargeMode(0);
    Layout().LineChanged();
    EXPECT_THAT(States(separator), ElementsAreArray({kTotal, kNotApplied, kNotApplied, kNotApplied,
                                                     kNotApplied, kApplies, kApplies, kApplies}));

    separator->SetChargeMode(1);
    separator->SetAutoCalculate(0);
    separator->SetGasLength(0.0);   // no gas in its way
    separator->GasThickness();
    Layout().LineChanged();
    // The comparison starts at column 5 of the group, so it covers the three material columns and
    // leaves the total and the plane columns open.
    const std::vector<int> states = States(separator);
    EXPECT_EQ(std::vector<int>(states.begin() + 5, states.end()),
              (std::vector<int>{kNotApplied, kNotApplied, kNotApplied}));
}

TEST(CalcBlock, DelayColumnsFollowItsEfficiencyStructures)
{
    ScopedSession state;
    const std::vector<BLOCK*> b = BuildLine("Z");
    auto* delay = static_cast<BLOCK_Delay*>(b[2]);
    // The flags are in the order time, rate, efficiency, but the columns run time (5), efficiency
    // (6), rate (7), so the last two are crossed in the expected values.
    struct Row { bool time, rate, efficiency; std::vector<int> columns5to7; };
    const Row rows[] = {
        {false, false, false, {kNotApplied, kNotApplied, kNotApplied}},
        {true, false, false, {kApplies, kNotApplied, kNotApplied}},
        {false, false, true, {kNotApplied, kApplies, kNotApplied}},   // regular efficiency: column 6
        {false, true, false, {kNotApplied, kNotApplied, kApplies}},   // efficiency from the rate: column 7
    };
    for (const Row& row : rows) {
        // All three structures are set for each row because the same delay block serves the whole
        // table; a flag left from the row before would turn on a second column.
        delay->TimeStruct().SetUsed(row.time);
        delay->RateStruct().SetUsed(row.rate);
        delay->EfficiencyStruct().SetUsed(row.efficiency);
        Layout().LineChanged();
        const std::vector<int> states = States(delay);
        EXPECT_EQ(std::vector<int>(states.begin() + 5, states.end()), row.columns5to7);
    }
}

TEST(CalcBlock, FaradayCupEndsTheStatePass)
{
    ScopedSession state;
    const std::vector<BLOCK*> b = BuildLine("DADH");   // T R D A(cup) D H
    // With their slits off, blocks visited by the state pass must lose their plane columns. The
    // dipole before the cup does; those behind it still show kApplies, which proves that the pass
    // did not reach them.
    for (BLOCK* block : {b[2], b[4], b[5]})
        SetSlitsUsed(block, false, false);
    Layout().LineChanged();
    EXPECT_EQ(Layout().GetFirstCupColumn(), b[3]->GetFirstColumn());
    EXPECT_THAT(States(b[2]), ElementsAreArray({kTotal, kNotApplied, kNotApplied, kNotApplied, kNotApplied}));
    // The cup's total is shown; its second column and everything behind keep the states they were made with.
    EXPECT_THAT(States(b[3]), ElementsAreArray({kTotal, kApplies}));
    EXPECT_THAT(States(b[4]), ElementsAreArray({kTotal, kApplies, kApplies, kApplies, kApplies}));
    EXPECT_THAT(States(b[5]), ElementsAreArray({kTotal, kApplies, kApplies, kApplies, kApplies}));
}

TEST(CalcBlock, FitBlocksAndADisabledTargetAreHidden)
{
    ScopedSession state;
    const std::vector<BLOCK*> line = BuildLine("DF");   // T R D F(fit)
    BLOCK* fit = line[3];
    line[0]->SetEnabled(false);   // the head is laid out whatever its state
    Layout().LineChanged();
    // A fit block still occupies its 5 columns, but all of them are hidden, the total included.
    // The disabled target likewise keeps its 9 columns, unlike other disabled blocks, which get
    // none.
    EXPECT_THAT(States(fit), ElementsAreArray(std::vector<int>(5, kNotApplied)));
    EXPECT_THAT(States(line[0]), ElementsAreArray(std::vector<int>(9, kNotApplied)));
}

TEST(CalcBlock, ChargeRatioAppliesWhereARigidityBlockSelectsTheChargeState)
{
    // Layers of 100 mg/cm2 unless the line text marks them 0; "-" clears a layer's charge-state flag.
    struct Row {
        const char* what;
        const char* line;
        double stripper_mgcm2;
        bool stripperUsesChargeStates;
        int chargeStates;
        int target, stripper, material;   // states of column 6; material: the first M of the line, if any
    };
    // With a dipole, column 6 goes to the nearest layer before it that has thickness and takes
    // part in the charge states: the material in "MD", otherwise the stripper, otherwise the
    // target. Without a rigidity block a later material is passed over: in "M" the stripper has
    // the column although the material is 100 mg/cm2 thick.
    const Row rows[] = {
        {"charge states off", "D", 50.0, true, 0, kNotApplied, kNotApplied, -1},
        {"the stripper selects", "D", 50.0, true, 1, kNotApplied, kApplies, -1},
        {"a stripper out of the charge states passes it on", "D", 50.0, false, 1, kApplies, kNotApplied, -1},
        {"a thin stripper passes it on", "D", 0.0, true, 1, kApplies, kNotApplied, -1},
        {"a material before the dipole takes it", "MD", 50.0, true, 1, kNotApplied, kNotApplied, kApplies},
        {"a gas-filled separator takes it in its gas", "GD", 50.0, true, 1, kNotApplied, kNotApplied, -1},
        {"no rigidity block: the stripper", "M", 50.0, true, 1, kNotApplied, kApplies, kNotApplied},
        {"no rigidity block and no stripper: the target", "", 0.0, true, 1, kApplies, kNotApplied, -1},
        {"a cup ends the walk as a rigidity block does", "A", 50.0, true, 1, kNotApplied, kApplies, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedSession state;
        state.state().options.option.Display_ChargeState = row.chargeStates;
        const std::vector<BLOCK*> b = BuildLine(row.line);
        SetThickness(b[1], row.stripper_mgcm2);
        static_cast<BLOCK_Compound*>(b[1])->SetState(row.stripperUsesChargeStates ? 1 : 0);
        // Stays null when the line has no material block. The loop sets the thickness of the first
        // one only, and that is the block whose state the row describes.
        BLOCK* material = nullptr;
        for (BLOCK* block : b)
            if (block->GetKind() == blockkind::kMaterial && !material) {
                material = block;
                SetThickness(block, 100.0);
            }
        Layout().LineChanged();
        EXPECT_EQ(StateOf(b[0], 6), row.target);
        // For a stripper of zero thickness the state given in the row is not compared.
        if (row.stripper_mgcm2 > 0.0) {
            EXPECT_EQ(StateOf(b[1], 6), row.stripper);
        }
        // The -1 in rows without a material is a placeholder and not a state, so it must not reach
        // a comparison.
        if (material) {
            EXPECT_EQ(StateOf(material, 6), row.material);
        }
    }
}

TEST(CalcBlock, FrameRotationIsSummedAlongTheLine)
{
    ScopedSession state;
    const std::vector<BLOCK*> b = BuildLine("DOSOoD");   // T R D O1 S O2 o3(disabled) D
    static_cast<BLOCK_Rotate*>(b[3])->SetAngle(10.0);
    static_cast<BLOCK_Rotate*>(b[5])->SetAngle(-25.0);
    // The disabled block gets a large angle so that counting it by mistake would show: the last
    // dipole would then stand at 75 degrees and not at -15.
    static_cast<BLOCK_Rotate*>(b[6])->SetAngle(90.0);
    Layout().LineChanged();
    // A rotating block already includes its own angle: O1 and the S behind it have 10, and O2 has
    // 10 - 25 = -15. The blocks in front of the first rotation stay at 0.
    const double expected[] = {0.0, 0.0, 0.0, 10.0, 10.0, -15.0};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(b[static_cast<std::size_t>(i)]->GetFrameRotation(), expected[i]) << i;
    EXPECT_DOUBLE_EQ(b[7]->GetFrameRotation(), -15.0);
}

TEST(CalcBlock, ColumnsOfADeletedBlockNameNoBlock)
{
    ScopedSession state;
    const std::vector<BLOCK*> b = BuildLine("DD");   // T R D1 D2
    Layout().LineChanged();
    const int first = b[3]->GetFirstColumn();
    // The first column serves as an index from here on, so the test stops if D2 got none. It
    // should be 26 + 5 = 31.
    ASSERT_GT(first, 0);
    EXPECT_STREQ(Layout().GetColumn(first).BlockName(), b[3]->GetName());
    // The pointer in b dangles after this, so the lines below use only the column number saved
    // before.
    delete b[3];   // the layout is not told until the next LineChanged
    // The column itself still exists, but it must answer with null and not read the name of a
    // block that is gone. The next LineChanged then drops the run, leaving 26 + 5 = 31 columns.
    EXPECT_EQ(Layout().GetColumn(first).BlockName(), nullptr);
    Layout().LineChanged();
    EXPECT_EQ(Layout().GetCount(), 31);
}
