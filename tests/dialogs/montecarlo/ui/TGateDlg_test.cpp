// The gate dialog as the user meets it on the fragment separator: the window is stored ascending, an
// absent gate greys every control, identical START and STOP blocks are refused, and a gate that a file gave
// an unknown kind is repaired as the dialog opens.
#include "dialogs/montecarlo/ui/TGateDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "mc_dialog_driving.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/separator_fixture.h"

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::mckind;
using namespace zefo::test;

namespace {

// Gives each test a fresh separator, a script that records message boxes, and one gate already set
// to accept -1 to 1 on the X component. The tests hand that gate to a dialog, work its controls by
// id, leave through accept or reject, and then read the same gate object back. Member order
// matters: `setup` refers into `separator`, and `installed` takes `hooks`, so both sources must be
// declared first.
struct GateDialogTest : ::testing::Test {
    SeparatorFixture separator;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    LineSetup& setup = separator.state().lineSetup;
    o_gate gate;

    void SetUp() override
    {
        // The same block fills all three slots of the component, so START and STOP begin
        // identical.
        const BlockRef d1(setup, separator.D1);
        gate.SetShown(1);
        gate.SetMode(o_gate::kAcceptInside);
        gate.SetBounds(-1.0, 1.0);
        gate.Component() = TransPlot_component(kX, d1, d1, d1);
    }
};

} // namespace

// The limits are typed in reverse, 5 in the low cell and -3 in the high one, and accept swaps them
// to -3 and 5 without a message. Changing the quantity must leave the block untouched.
TEST_F(GateDialogTest, WindowIsStoredAscending)
{
    TGateDlg dialog(nullptr, gate, setup);
    dialog.show();
    EXPECT_EQ(CellText(&dialog, TGateDlg::kLow), "-1");
    typeInto(dialog, TGateDlg::kLow, "5");
    typeInto(dialog, TGateDlg::kHigh, "-3");
    clickId(dialog, TGateDlg::kFirstQuantity + kDpP);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(gate.Lower(), -3.0);
    EXPECT_DOUBLE_EQ(gate.Upper(), 5.0);
    EXPECT_EQ(gate.Component().kind, kDpP);
    EXPECT_EQ(gate.Component().Block(TransPlot_component::kBlock), separator.D1);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(GateDialogTest, AbsentKeepsQuantityAndWindowWithEveryControlOff)
{
    TGateDlg dialog(nullptr, gate, setup);
    dialog.show();
    clickId(dialog, TGateDlg::kAbsent);
    // The twenty quantity radios have consecutive ids, so offsets 0 to 19 reach each one.
    for (int r = 0; r < 20; ++r)
        EXPECT_FALSE(enabledId(dialog, TGateDlg::kFirstQuantity + r)) << r;
    for (const int id : {TGateDlg::kBlockBox, TGateDlg::kStartBox, TGateDlg::kStopBox, TGateDlg::kRfSignal,
                         TGateDlg::kLow, TGateDlg::kHigh, TGateDlg::kVelocityBox, TGateDlg::kIonBox})
        EXPECT_FALSE(enabledId(dialog, id)) << id;
    dialog.accept();
    // Only the mode records the absence. The kind and the bounds survive, so the gate can be
    // switched on again without retyping them.
    EXPECT_EQ(gate.Mode(), o_gate::kOff);
    EXPECT_EQ(gate.Component().kind, kX);
    EXPECT_DOUBLE_EQ(gate.Lower(), -1.0);
    EXPECT_DOUBLE_EQ(gate.Upper(), 1.0);

    // Back to a condition: the controls return, Envelope and Energy Deposition stay off.
    TGateDlg again(nullptr, gate, setup);
    again.show();
    clickId(again, TGateDlg::kNot);
    EXPECT_TRUE(enabledId(again, TGateDlg::kFirstQuantity + kY));
    EXPECT_TRUE(enabledId(again, TGateDlg::kBlockBox));
    EXPECT_FALSE(enabledId(again, TGateDlg::kEnvelope));
    EXPECT_FALSE(enabledId(again, TGateDlg::kDeposition));
    again.reject();
}

TEST_F(GateDialogTest, TimeOfFlightBetweenOneBlockIsRefused)
{
    TGateDlg dialog(nullptr, gate, setup);
    dialog.show();
    clickId(dialog, TGateDlg::kTimeOfFlight);
    EXPECT_FALSE(enabledId(dialog, TGateDlg::kBlockBox));
    EXPECT_TRUE(enabledId(dialog, TGateDlg::kStartBox));
    EXPECT_TRUE(shownId(dialog, TGateDlg::kRfSignal));
    EXPECT_FALSE(shownId(dialog, TGateDlg::kCaption));
    choose(dialog, TGateDlg::kStartBox, 0);
    choose(dialog, TGateDlg::kStopBox, 0);
    // Taken after the choices on screen but before accept, so the comparison shows that a refused
    // accept writes nothing, not even the new kind.
    const o_gate before = gate;
    dialog.accept();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Check settings!");
    EXPECT_EQ(hooks.messages[0].text, "START and STOP\nare identical blocks!");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(gate, before);

    // The RF signal puts STOP on its first entry and greys it.
    clickId(dialog, TGateDlg::kRfSignal);
    EXPECT_FALSE(enabledId(dialog, TGateDlg::kStopBox));
    const auto matter = entries(dialog, TGateDlg::kStopBox);
    ASSERT_GE(matter.size(), 2u);
    // STOP now rests on entry 0, so START takes the last entry. The size check above guarantees
    // that its index is at least 1, which keeps the two apart.
    choose(dialog, TGateDlg::kStartBox, static_cast<int>(matter.size()) - 1);
    dialog.accept();
    // Still the one message from the earlier refusal; the second accept adds none.
    EXPECT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(gate.Component().kind, kTimeOfFlight);
    EXPECT_EQ(gate.Component().rfFlag, 1);
}

TEST_F(GateDialogTest, AnUnknownKindFromAFileIsRepairedEvenOnCancel)
{
    gate.Component().kind = 40;
    TGateDlg dialog(nullptr, gate, setup);
    // The repair happens in the constructor and goes straight into the caller's gate, before show,
    // which is why reject cannot bring 40 back.
    EXPECT_EQ(gate.Component().kind, 0);
    dialog.show();
    EXPECT_TRUE(FindControl<QAbstractButton>(&dialog, TGateDlg::kFirstQuantity)->isChecked());
    dialog.reject();
    EXPECT_EQ(gate.Component().kind, 0);
}

TEST_F(GateDialogTest, VelocityAndIonChoicesMakeTheKind)
{
    TGateDlg dialog(nullptr, gate, setup);
    dialog.show();
    EXPECT_FALSE(enabledId(dialog, TGateDlg::kVelocityBox));
    // The radio at offset 19 does not fix the kind by itself: the ion box does, and its entry 6
    // gives `kAoverQ`.
    clickId(dialog, TGateDlg::kFirstQuantity + 19);
    EXPECT_TRUE(enabledId(dialog, TGateDlg::kIonBox));
    choose(dialog, TGateDlg::kIonBox, 6);
    dialog.accept();
    EXPECT_EQ(gate.Component().kind, kAoverQ);

    // A second dialog checks the reverse mapping, from the stored kind back to radio 19 and ion
    // entry 6.
    TGateDlg again(nullptr, gate, setup);
    again.show();
    EXPECT_EQ(selected(again, TGateDlg::kIonBox), 6);
    EXPECT_TRUE(FindControl<QAbstractButton>(&again, TGateDlg::kFirstQuantity + 19)->isChecked());
    again.reject();
}
