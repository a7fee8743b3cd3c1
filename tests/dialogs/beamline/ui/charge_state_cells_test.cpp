// The Z-Q and length cells of the beam-line editor and of the quadrupole set-up, which write into the
// selected block: the block takes only a text the cell takes (a whole Z-Q of 0 or more that an int holds,
// a finite length of 0 or more), and a typed text the cell does not take is refused, with the field, the
// text and the range. The Z-Q reaches the block only once its text is finished (the cell left, or OK):
// neither the "1" of "1e10" nor a text that Escape drops changes the block.
#include "dialogs/beamline/ui/TSetupQuadDlg.h"
#include "dialogs/beamline/ui/line_editor_dialog.h"

#include "line_editor_fixture.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/block_kinds.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

struct Editor {
    const char* what;
    std::function<std::unique_ptr<Dialog>()> open;
};

// Both editors on the session of the test; neither opens a block dialog.
std::vector<Editor> Editors(LineEditorTest& t)
{
    const auto noDialog = [](QWidget*, BLOCK&, int, int) { return IDCANCEL; };
    return {{"line editor",
             [&t, noDialog] {
                 return std::make_unique<TSpectrometerDlg>(nullptr, t.s().lineSetup, t.s().options, noDialog);
             }},
            {"quadrupole set-up", [&t, noDialog] {
                 return std::make_unique<TSetupQuadDlg>(nullptr, t.s().lineSetup, t.s().options, noDialog);
             }}};
}

} // namespace

TEST_F(LineEditorTest, ChargeStateCellsHandTheBlockOnlyAFinishedWholeNumber)
{
    auto& dipole = static_cast<BLOCK_Optic&>(*append(blockkind::kDipole, "D1"));
    s().options.option.Display_ChargeState = 1;
    constexpr int kCell = TSpectrometerDlg::kChargeState;
    static_assert(kCell == TSetupQuadDlg::kChargeState);
    static_assert(TSpectrometerDlg::kName == TSetupQuadDlg::kName);
    const auto refusal = [](const std::string& text) {
        return "Charge State (Z-Q) \"" + text + "\" is not accepted: type a whole number from 0 to 2147483647 "
               "(digits only).";
    };
    for (const Editor& editor : Editors(*this)) {
        SCOPED_TRACE(editor.what);
        dipole.SetChargeState(2);
        std::unique_ptr<Dialog> dlg = editor.open();
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        ASSERT_TRUE(dlg->control(kCell)->isVisible());
        ASSERT_EQ(CellText(dlg.get(), kCell), "2");
        QWidget* name = dlg->control(TSpectrometerDlg::kName);

        // Typed key by key, then the cell left for the name: none of these is a Z-Q the block could hold,
        // and the box says so when the cell is left.
        for (const char* text : {"-3", "1e10", "99999999999", "4x"}) {
            SCOPED_TRACE(text);
            hooks.messages.clear();
            editorType(*dlg, kCell, text);
            EXPECT_EQ(dipole.GetChargeState(), 2);
            name->setFocus();
            EXPECT_EQ(dipole.GetChargeState(), 2);
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].text, refusal(text));
        }
        // A whole number reaches the block when the cell is left, not before.
        hooks.messages.clear();
        editorType(*dlg, kCell, "15");
        EXPECT_EQ(dipole.GetChargeState(), 2);
        name->setFocus();
        EXPECT_EQ(dipole.GetChargeState(), 15);
        EXPECT_TRUE(hooks.messages.empty());

        // Escape drops the text being typed; the cell's earlier Z-Q stays.
        editorType(*dlg, kCell, "16");
        QTest::keyClick(dlg->control(kCell), Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dipole.GetChargeState(), 15);
        EXPECT_TRUE(hooks.messages.empty());

        // OK, clicked, takes the text still in the cell, or refuses it (once) and stays open; so does Enter.
        dlg = editor.open();
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        editorType(*dlg, kCell, "1e10");
        editorPress(*dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, refusal("1e10"));
        EXPECT_EQ(dipole.GetChargeState(), 15);
        editorType(*dlg, kCell, "3");
        editorPress(*dlg, IDOK);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dipole.GetChargeState(), 3);
        dlg = editor.open();
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        editorType(*dlg, kCell, "4");
        QTest::keyClick(dlg->control(kCell), Qt::Key_Return);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dipole.GetChargeState(), 4);
        EXPECT_EQ(hooks.messages.size(), 1u);
    }
}

// A length on its way ("1e", "-" of "-2"), with letters in it or beyond every double reaches no block: the
// block keeps its length (before, "12abc" made it 12 m, "-" 0 m), and OK names the cell, the text and
// the range.
TEST_F(LineEditorTest, LengthCellsHandTheBlockOnlyLengths)
{
    BLOCK* drift = append(blockkind::kDrift, "Dr");
    constexpr int kCell = TSpectrometerDlg::kLength;
    static_assert(kCell == TSetupQuadDlg::kLength);
    for (const Editor& editor : Editors(*this)) {
        SCOPED_TRACE(editor.what);
        drift->SetLength(1.5, false);
        std::unique_ptr<Dialog> dlg = editor.open();
        dlg->show();
        ASSERT_EQ(CellText(dlg.get(), kCell), "1.5");
        for (const char* text : {"12abc", "1e", "-", "-2", "1e400", "1.2.3", "1,5", ""}) {
            SCOPED_TRACE(text);
            editorInsert(*dlg, kCell, text);
            EXPECT_EQ(drift->GetLength(false), 1.5);
        }
        editorInsert(*dlg, kCell, "2.25");
        EXPECT_EQ(drift->GetLength(false), 2.25);

        for (const char* text : {"12abc", "1e400", ""}) {
            SCOPED_TRACE(text);
            hooks.messages.clear();
            editorInsert(*dlg, kCell, text);
            dlg->accept();
            EXPECT_TRUE(dlg->isVisible());
            ASSERT_EQ(hooks.messages.size(), 1u);
            const std::string said = *text ? "Block Length [m] \"" + std::string(text) + "\" is not accepted"
                                           : std::string("Block Length [m] is empty");
            EXPECT_EQ(hooks.messages[0].text, said + ": type a finite number >= 0.");
            EXPECT_EQ(drift->GetLength(false), 2.25);
        }
        dlg->reject();
        EXPECT_EQ(drift->GetLength(false), 2.25);
    }
}
