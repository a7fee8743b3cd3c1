// The array operations as the user meets them: the block boxes, the array's size, each operation after
// its question, a move into the array refused, and no Execute without blocks behind the stripper.
#include "dialogs/beamline/ui/TSetupArrayDlg.h"

#include "line_editor_fixture.h"

#include "beamline/block_kinds.h"
#include "dialogs/beamline/line_edit_rules.h"
#include "platform/ui/window_commands.h"
#include "support/screenshot.h"

#include <QComboBox>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

using Names = std::vector<std::string>;

struct ArrayTest : LineEditorTest {
    std::unique_ptr<TSetupArrayDlg> open()
    {
        auto dlg = std::make_unique<TSetupArrayDlg>(nullptr, line());
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }
    static std::vector<std::string> entries(QWidget& dlg, int id)
    {
        std::vector<std::string> out;
        auto* box = FindControl<QComboBox>(&dlg, id);
        for (int i = 0; box && i < box->count(); ++i)
            out.push_back(box->itemText(i).toStdString());
        return out;
    }
    // Chooses the operation and the array, then executes with a Yes.
    void execute(TSetupArrayDlg& dlg, ArrayOp op, int first, int last, int insertAfter = 0)
    {
        editorPress(dlg, TSetupArrayDlg::kFirstOperation + static_cast<int>(op));
        editorChoose(dlg, TSetupArrayDlg::kFirstBox, first);
        editorChoose(dlg, TSetupArrayDlg::kLastBox, last);
        if (op == ArrayOp::kMove)
            editorChoose(dlg, TSetupArrayDlg::kInsertAfterBox, insertAfter);
        hooks.answers = {IDYES};
        editorPress(dlg, TSetupArrayDlg::kExecute);
    }
};

} // namespace

TEST_F(ArrayTest, BoxesListTheBlocksBehindTheStripperAndTheSizeOfTheArray)
{
    append(blockkind::kDrift);
    append(blockkind::kDipole)->SetEnabled(false);
    append(blockkind::kDrift);
    auto dlg = open();
    EXPECT_EQ(entries(*dlg, TSetupArrayDlg::kFirstBox), (Names{" Drift 1", "  // Dipole 1", " Drift 2"}));
    EXPECT_EQ(entries(*dlg, TSetupArrayDlg::kLastBox), entries(*dlg, TSetupArrayDlg::kFirstBox));
    EXPECT_EQ(entries(*dlg, TSetupArrayDlg::kInsertAfterBox),
              (Names{"Stripper", " Drift 1", "  // Dipole 1", " Drift 2"}));
    // Starts on "make Enable", Copy greyed, the place to move to hidden.
    EXPECT_TRUE(IsChecked(dlg.get(), TSetupArrayDlg::kFirstOperation));
    EXPECT_FALSE(dlg->control(TSetupArrayDlg::kFirstOperation + 3)->isEnabled());
    EXPECT_FALSE(dlg->control(TSetupArrayDlg::kInsertAfterBox)->isVisible());
    EXPECT_EQ(CellText(dlg.get(), TSetupArrayDlg::kSize), "1");   // first = last
    editorChoose(*dlg, TSetupArrayDlg::kLastBox, 2);
    EXPECT_EQ(CellText(dlg.get(), TSetupArrayDlg::kSize), "3");
    editorChoose(*dlg, TSetupArrayDlg::kFirstBox, 2);
    editorChoose(*dlg, TSetupArrayDlg::kLastBox, 1);
    EXPECT_EQ(CellText(dlg.get(), TSetupArrayDlg::kSize), "2");   // in either order
    editorPress(*dlg, TSetupArrayDlg::kFirstOperation + 4);
    EXPECT_TRUE(dlg->control(TSetupArrayDlg::kInsertAfterBox)->isVisible());
    EXPECT_TRUE(dlg->control(TSetupArrayDlg::kInsertAfterLabel)->isVisible());
    const auto screenshot = Screenshot(*dlg, "array_operations");
    EXPECT_EQ(screenshot.pixelColor(3, screenshot.height() - 3), QColor(252, 225, 233));
}

TEST_F(ArrayTest, EachExecutionAsksThenChangesTheLineAndTellsTheMainWindow)
{
    append(blockkind::kDipole);
    append(blockkind::kDrift);
    append(blockkind::kDrift);
    append(blockkind::kWedge);
    auto dlg = open();

    // No: nothing changes.
    editorPress(*dlg, TSetupArrayDlg::kFirstOperation + 1);
    hooks.answers = {IDNO};
    editorPress(*dlg, TSetupArrayDlg::kExecute);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "make Disable");
    EXPECT_EQ(hooks.messages[0].text, "Are you sure to execute this opeartion?");
    EXPECT_TRUE(line().tail()->IsEnabled());
    EXPECT_TRUE(main.log.empty());

    // The two drifts, chosen last first, disabled; the boxes go back to their first entries.
    execute(*dlg, ArrayOp::kDisable, 2, 1);
    EXPECT_EQ(entries(*dlg, TSetupArrayDlg::kFirstBox), (Names{" Dipole 1", "  // Drift 1", "  // Drift 2", " Wedge 1"}));
    EXPECT_EQ(FindControl<QComboBox>(dlg.get(), TSetupArrayDlg::kLastBox)->currentIndex(), 0);
    EXPECT_EQ(sent(kCmRefreshViews), 1);

    // ... moved behind the stripper, in their order.
    execute(*dlg, ArrayOp::kMove, 2, 1, 0);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Drift 1", "Drift 2", "Dipole 1", "Wedge 1"}));

    // ... and deleted: the wedge and dipole stay.
    execute(*dlg, ArrayOp::kDelete, 0, 1);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Dipole 1", "Wedge 1"}));
    EXPECT_EQ(entries(*dlg, TSetupArrayDlg::kFirstBox), (Names{" Dipole 1", " Wedge 1"}));
    EXPECT_EQ(sent(kCmRefreshViews), 3);
}

TEST_F(ArrayTest, AMoveIntoTheArrayItselfIsRefused)
{
    for (int kind : {blockkind::kDrift, blockkind::kDrift, blockkind::kDipole})
        append(kind);
    const Names start = names();
    auto dlg = open();
    execute(*dlg, ArrayOp::kMove, 0, 1, 2);   // behind its own last block
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[1].caption, "Error in \"Move\" action!!");
    EXPECT_EQ(hooks.messages[1].text, "Attempt to move\nthe array to itself!!");
    EXPECT_EQ(names(), start);
    EXPECT_TRUE(main.log.empty());
    EXPECT_EQ(FindControl<QComboBox>(dlg.get(), TSetupArrayDlg::kLastBox)->currentIndex(), 0);   // boxes refilled
}

TEST_F(ArrayTest, TargetAndStripperAloneLeaveNothingToExecute)
{
    auto dlg = open();
    EXPECT_TRUE(entries(*dlg, TSetupArrayDlg::kFirstBox).empty());
    EXPECT_EQ(entries(*dlg, TSetupArrayDlg::kInsertAfterBox), (Names{"Stripper"}));
    EXPECT_FALSE(dlg->control(TSetupArrayDlg::kExecute)->isEnabled());
    dlg->accept();   // Execute by its command: still nothing
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(names(), (Names{"Target", "Stripper"}));
    EXPECT_TRUE(dlg->isVisible());
    editorPress(*dlg, TSetupArrayDlg::kQuit);
    EXPECT_FALSE(dlg->isVisible());
}
