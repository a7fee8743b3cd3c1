/*
 * Checks what the panel of a beam-line block shows, how tall it is and whether it is listed, and
 * that a BlockRef notices when the line has changed. Each test opens its own ScopedSession, whose
 * line already holds a target and a stripper, and appends further blocks at the tail. Settings go
 * in through the concrete block type, and the results are read from free functions that take the
 * block by its base type. Depending on the block's kind, the texts arrive as three fixed lines or
 * as a list of labelled rows.
 */
#include "beamline/line_in_force.h"
#include "views/block_panel_text.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BLOCK_Shift.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

using namespace zefo;

namespace {

// Passes no name for the block. The pointer is raw, and deleting it takes the block off the line
// again, which the table test and the BlockRef test rely on.
BLOCK* add(LineSetup& setup, int kind) { return CreateBlock(kind, nullptr, setup.line->tail()); }

} // namespace

TEST(BlockPanelText, MainSettingOfEachKind)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    using Lines = std::array<std::string, 3>;
    struct Row {
        const char* what;
        int kind;
        // Casts the block down without a check, so the concrete type in it must fit the kind of
        // the same row.
        std::function<void(BLOCK&)> set;
        Lines lines;
        // Equals the block's kind in these rows, except for the zero-length drift, which is drawn
        // as slits with glyph 20.
        int glyph;
    };
    // Strings are compared whole, so the blanks in " cm", " = 0" and the " " of an empty shift
    // line count. Shifts of zero are left out and the others move up. The Y shift of 0.25 is a tie
    // when rounded to one decimal, and the text expected is +0.2, not +0.3.
    const Row rows[] = {
        {"dipole at 2.2 Tm", blockkind::kDipole, [](BLOCK& b) { static_cast<BLOCK_D&>(b).SetRigidity(2.2); },
         {"Brho", "2.2000", "Tm"}, blockkind::kDipole},
        {"standard drift of 2.5 m", blockkind::kDrift,
         [](BLOCK& b) {
             auto& d = static_cast<BLOCK_Drift&>(b);
             d.SetKind(BLOCK_Drift::kPlainDrift);
             d.SetLength(2.5, false);
             d.SetSetupDisplay(0);
         },
         {"standard", "2.5", "m"}, blockkind::kDrift},
        {"short drift in cm", blockkind::kDrift,
         [](BLOCK& b) {
             auto& d = static_cast<BLOCK_Drift&>(b);
             d.SetKind(BLOCK_Drift::kPlainDrift);
             // Lengths are set in metres: 0.25 is shown as 25 cm, while the 2.5 and 1.5 of the
             // other rows stay in metres.
             d.SetLength(0.25, false);
         },
         {"standard", "25", " cm"}, blockkind::kDrift},
        {"zero-length drift", blockkind::kDrift,
         [](BLOCK& b) { static_cast<BLOCK_Drift&>(b).SetLength(0.0, false); }, {"slits", "", ""}, 20},
        {"field choice of a standard drift falls back to its length", blockkind::kDrift,
         [](BLOCK& b) {
             auto& d = static_cast<BLOCK_Drift&>(b);
             d.SetKind(BLOCK_Drift::kPlainDrift);
             d.SetLength(1.5, false);
             d.SetSetupDisplay(2);
         },
         {"standard", "1.5", "m"}, blockkind::kDrift},
        {"X shift 1.5 mm", blockkind::kShift,
         [](BLOCK& b) { static_cast<BLOCK_Shift&>(b).SetShift(1.5, 0, 0, 0); }, {"d X = +1.5 mm", " ", " "},
         blockkind::kShift},
        {"shifts in X angle and Y", blockkind::kShift,
         [](BLOCK& b) { static_cast<BLOCK_Shift&>(b).SetShift(0, -2, 0.25, 0); },
         {"d T = -2.0 mrad", "d Y = +0.2 mm", " "}, blockkind::kShift},
        {"no shift", blockkind::kShift, [](BLOCK& b) { static_cast<BLOCK_Shift&>(b).SetShift(0, 0, 0, 0); },
         {"   no shifts", " ", " "}, blockkind::kShift},
        {"fit of element 5", blockkind::kFit,
         [](BLOCK& b) {
             auto& f = static_cast<BLOCK_Fit&>(b);
             f.SetConstraint(5);
             f.SetOperand(BLOCK_Fit::kEqual);
             f.SetValue(0);
         },
         {"constraint", "R 16", " = 0"}, blockkind::kFit},
        {"fit of beam size 37", blockkind::kFit,
         [](BLOCK& b) {
             auto& f = static_cast<BLOCK_Fit&>(b);
             f.SetConstraint(37);
             f.SetOperand(BLOCK_Fit::kLess);
             f.SetValue(2.5);
         },
         {"constraint", "s T", " < 2.5"}, blockkind::kFit},
        {"Faraday cup", blockkind::kFaradayCup, [](BLOCK&) {}, {" ", "enable", " "}, blockkind::kFaradayCup},
        {"rotation", blockkind::kRotate, [](BLOCK&) {}, {"Angle", "0", "deg"}, blockkind::kRotate},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BLOCK* block = add(setup, row.kind);
        row.set(*block);
        const BlockPanelTexts t = BlockPanelText(*block);
        EXPECT_EQ(t.lines, row.lines);
        EXPECT_EQ(t.glyph, row.glyph);
        EXPECT_TRUE(t.rows.empty());
        // Each row thus starts from a line without the blocks of earlier rows. The checks above
        // are EXPECTs, so a mismatch does not skip this.
        delete block;
    }
}

TEST(BlockPanelText, ThreeRowKindsAndMarks)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* wien = add(setup, blockkind::kWien);
    const BlockPanelTexts w = BlockPanelText(*wien);
    // An ASSERT, because the lines below index the rows.
    ASSERT_EQ(w.rows.size(), 3u);
    EXPECT_EQ(w.rows[0].label, "E");
    EXPECT_EQ(w.rows[1].unit, "G");
    EXPECT_EQ(w.rows[2].unit, "mm/%");
    BLOCK* kicker = add(setup, blockkind::kRFsepar);
    const BlockPanelTexts k = BlockPanelText(*kicker);
    // This kind has two rows, not three.
    ASSERT_EQ(k.rows.size(), 2u);
    EXPECT_EQ(k.rows[1].label, "Ph");

    // A rotation by an angle is marked; a target of one element shows the element and its thickness.
    BLOCK* rotation = add(setup, blockkind::kRotate);
    static_cast<BLOCK_Rotate&>(*rotation).SetAngle(90.0);
    EXPECT_TRUE(BlockPanelText(*rotation).rotationMark);
    const BlockPanelTexts target = BlockPanelText(*setup.line->TargetBlock());
    EXPECT_EQ(target.lines[0], "Be");
    EXPECT_EQ(target.lines[2], "mg/cm2");
    // Looks for the digits only, so the number format of the thickness is left open.
    EXPECT_NE(target.lines[1].find("1800"), std::string::npos) << target.lines[1];
    EXPECT_FALSE(target.chargeStateMark);   // the target is the only production target
}

TEST(BlockPanelHeight, DisabledSlitsAndFontRows)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    // In the order of the fonts named below: 13 is font 2, 16 is font 3 and 14 is font 4. The
    // last, 11, sets the height of the slit bars.
    const BlockPanelFontHeights fonts{13, 16, 14, 11};
    BLOCK* dipole = add(setup, blockkind::kDipole);   // slits in both planes
    ASSERT_TRUE(BlockPanelHasSlitBar(*dipole, 0));
    ASSERT_TRUE(BlockPanelHasSlitBar(*dipole, 1));
    // 25 + 16 + 12 = 53 with both bars.
    EXPECT_EQ(BlockPanelHeight(*dipole, fonts), 25 + (11 + 5) + (11 + 1));
    dipole->Plane(0).Slit().SetUsed(false);
    // The bar left is that of plane 1, yet it takes 11 + 5, giving 41: the larger margin belongs
    // to the first bar shown, not to plane 0.
    EXPECT_EQ(BlockPanelHeight(*dipole, fonts), 25 + (11 + 5));
    dipole->SetEnabled(false);
    // The slit of plane 1 is still in use but adds nothing once the block is disabled.
    EXPECT_EQ(BlockPanelHeight(*dipole, fonts), 26);

    BLOCK* drift = add(setup, blockkind::kDrift);   // no slits: font 3 + font 4 when that is more than 25
    EXPECT_EQ(BlockPanelHeight(*drift, fonts), 30);
    // 10 + 10 = 20 is below the minimum of 25.
    EXPECT_EQ(BlockPanelHeight(*drift, BlockPanelFontHeights{13, 10, 10, 11}), 25);
    BLOCK* wien = add(setup, blockkind::kWien);     // three rows of a tall font 2
    // Without slit bars the height comes from the rows alone: 3 * 20 = 60.
    wien->Plane(0).Slit().SetUsed(false);
    wien->Plane(1).Slit().SetUsed(false);
    EXPECT_EQ(BlockPanelHeight(*wien, BlockPanelFontHeights{20, 10, 10, 11}), 60);
}

TEST(BlockPanelListed, UnusedFitBlocksHaveNoPanel)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    auto& fit = static_cast<BLOCK_Fit&>(*add(setup, blockkind::kFit));
    fit.SetActive(true);
    EXPECT_TRUE(BlockPanelListed(fit, true));
    EXPECT_FALSE(BlockPanelListed(fit, false));
    fit.SetActive(false);
    // An inactive fit block stays unlisted even with the flag that lists an active one; the target
    // below is listed without it.
    EXPECT_FALSE(BlockPanelListed(fit, true));
    EXPECT_TRUE(BlockPanelListed(*setup.line->TargetBlock(), false));
}

TEST(BlockRef, GoesStaleWhenTheLineChanges)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* dipole = add(setup, blockkind::kDipole);
    const BlockRef ref(setup, dipole);
    EXPECT_EQ(ref.get(), dipole);
    dipole->SetEnabled(false);   // settings do not change the line's make-up
    EXPECT_EQ(ref.get(), dipole);

    // A block added and removed again (as a temporary Faraday cup is) leaves the reference stale.
    delete add(setup, blockkind::kFaradayCup);
    // The dipole itself still exists: the reference follows the make-up of the whole line, not the
    // life of its block.
    EXPECT_TRUE(ref.stale());
    EXPECT_EQ(ref.get(), nullptr);

    // A new reference is needed, as the first one is already stale and would give null whatever
    // the swap did.
    const BlockRef swapped(setup, dipole);
    setup.line->SwapBlocks(dipole, setup.line->StripperAsBlock());
    EXPECT_EQ(swapped.get(), nullptr);

    // A line that replaces the old one does not take up its numbers again.
    const BlockRef beforeReset(setup, setup.line->TargetBlock());
    setup.line = std::make_unique<BeamLine>(&setup);
    // Gives the new line its permanent blocks as well, so the null below does not come from an
    // empty line.
    setup.line->CreatePermanentBlocks();
    EXPECT_EQ(beforeReset.get(), nullptr);
    EXPECT_EQ(BlockRef().get(), nullptr);
}
