// The Z-Q and length cells of the beam-line editor and of the quadrupole set-up, which write into the
// selected block: the block takes only a text the cell takes (a whole Z-Q of 0 or more that an int holds,
// a finite length of 0 or more), and a typed text the cell does not take is refused, with the field, the
// text and the range. A value reaches the block only once its text is finished (the cell left, OK or
// Enter): neither the "1" of "1e10" nor the "1.2" of "1.2.3" nor a text that Escape drops changes it.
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

// Each text typed key by key, then the cell left for the name: a text the cell does not take changes
// nothing, and the box says why as the cell is left (before, the "1.2" of "1.2.3" became the length and
// the "1" of "1e10" the Z-Q on the way). A text it takes reaches the block then, not before; Escape drops
// a text still being typed; OK refuses a text (once) and stays open, or takes it, as Enter does.
TEST_F(LineEditorTest, NumberCellsHandTheBlockOnlyAFinishedNumber)
{
    s().options.option.Display_ChargeState = 1;
    static_assert(TSpectrometerDlg::kChargeState == TSetupQuadDlg::kChargeState);
    static_assert(TSpectrometerDlg::kLength == TSetupQuadDlg::kLength);
    static_assert(TSpectrometerDlg::kName == TSetupQuadDlg::kName);
    const struct Cell {
        const char* field;
        int id;
        int kind;   // of the block the cell writes into
        std::function<double(const BLOCK_Optic&)> value;
        std::function<void(BLOCK_Optic&, double)> set;
        const char* takes;
        std::vector<const char*> refused;
        const char* refusedAtOk;
    } cells[] = {
        {"Charge State (Z-Q)", TSpectrometerDlg::kChargeState, blockkind::kDipole,
         [](const BLOCK_Optic& b) { return double(b.GetChargeState()); },
         [](BLOCK_Optic& b, double v) { b.SetChargeState(int(v)); },
         "type a whole number from 0 to 2147483647 (digits only).", {"-3", "1e10", "99999999999", "4x", ""},
         "1e10"},
        {"Block Length [m]", TSpectrometerDlg::kLength, blockkind::kDrift,
         [](const BLOCK_Optic& b) { return b.GetLength(false); },
         [](BLOCK_Optic& b, double v) { b.SetLength(v, false); }, "type a finite number >= 0.",
         {"1.2.3", "-3", "12abc", "1e", "-", "1e400", "1,5", ".", ""}, "1.2.3"},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.field);
        const auto refusal = [&cell](const std::string& text) {
            return std::string(cell.field) + (text.empty() ? " is empty" : " \"" + text + "\" is not accepted") +
                   ": " + cell.takes;
        };
        auto* block = static_cast<BLOCK_Optic*>(append(cell.kind, "B"));
        for (const Editor& editor : Editors(*this)) {
            SCOPED_TRACE(editor.what);
            cell.set(*block, 2);
            std::unique_ptr<Dialog> dlg = editor.open();
            dlg->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
            ASSERT_TRUE(dlg->control(cell.id)->isVisible());
            ASSERT_EQ(CellText(dlg.get(), cell.id), "2");
            QWidget* name = dlg->control(TSpectrometerDlg::kName);

            for (const char* text : cell.refused) {
                SCOPED_TRACE(text);
                hooks.messages.clear();
                editorType(*dlg, cell.id, text);
                EXPECT_EQ(cell.value(*block), 2);
                name->setFocus();
                EXPECT_EQ(cell.value(*block), 2);
                ASSERT_EQ(hooks.messages.size(), 1u);
                EXPECT_EQ(hooks.messages[0].text, refusal(text));
            }
            hooks.messages.clear();
            editorType(*dlg, cell.id, "15");
            EXPECT_EQ(cell.value(*block), 2);
            name->setFocus();
            EXPECT_EQ(cell.value(*block), 15);
            EXPECT_TRUE(hooks.messages.empty());

            editorType(*dlg, cell.id, "16");
            QTest::keyClick(dlg->control(cell.id), Qt::Key_Escape);
            EXPECT_FALSE(dlg->isVisible());
            EXPECT_EQ(cell.value(*block), 15);
            EXPECT_TRUE(hooks.messages.empty());

            dlg = editor.open();
            dlg->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
            editorType(*dlg, cell.id, cell.refusedAtOk);
            editorPress(*dlg, IDOK);
            EXPECT_TRUE(dlg->isVisible());
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].text, refusal(cell.refusedAtOk));
            EXPECT_EQ(cell.value(*block), 15);
            editorType(*dlg, cell.id, "3");
            editorPress(*dlg, IDOK);
            EXPECT_FALSE(dlg->isVisible());
            EXPECT_EQ(cell.value(*block), 3);
            dlg = editor.open();
            dlg->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
            editorType(*dlg, cell.id, "4");
            QTest::keyClick(dlg->control(cell.id), Qt::Key_Return);
            EXPECT_FALSE(dlg->isVisible());
            EXPECT_EQ(cell.value(*block), 4);
            EXPECT_EQ(hooks.messages.size(), 1u);
        }
        delete block;   // unlinks itself: the next cell's block is the one the editors select
    }
}
