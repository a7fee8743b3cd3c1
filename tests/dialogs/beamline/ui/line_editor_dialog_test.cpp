// The beam-line editor as the user meets it: rows and cells of the line, inserting by the kind buttons,
// refused places, moves, deletes, names, lengths, the block dialogs and the target's command, what closing
// tells the main window, and a screenshot on the shipped sample.
#include "dialogs/beamline/ui/line_editor_dialog.h"

#include "line_editor_fixture.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/line_positions.h"
#include "dialogs/beamline/line_edit_rules.h"
#include "dialogs/beamline/ui/TSetupArrayDlg.h"
#include "base/number_text.h"
#include "platform/ui/window_commands.h"
#include "support/sample_document.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QtTest/QTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

using Names = std::vector<std::string>;

struct EditorTest : LineEditorTest {
    // The block dialogs the editor asked for (resource, mode, block) and what they answer.
    struct Opened {
        int resource, mode;
        BLOCK* block;
    };
    std::vector<Opened> opened;
    int dialogAnswer = IDOK;
    std::function<void(BLOCK&)> whileOpen;   // what the dialog does to its block

    std::unique_ptr<TSpectrometerDlg> open()
    {
        auto dlg = std::make_unique<TSpectrometerDlg>(
            nullptr, s().lineSetup, s().options, [this](QWidget*, BLOCK& block, int resource, int mode) {
                opened.push_back({resource, mode, &block});
                if (whileOpen)
                    whileOpen(block);
                return dialogAnswer;
            });
        dlg->resize(1100, 620);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }
    static TMListWindow& list(TSpectrometerDlg& dlg) { return *dlg.List(); }
};

} // namespace

TEST_F(EditorTest, AFreshLineStartsOnTheTargetAndAppendsBehindTheStripper)
{
    auto dlg = open();
    EXPECT_TRUE(s().lineSetup.LineEditorOpen);
    EXPECT_EQ(dlg->SelectedRow(), 0);
    EXPECT_EQ(list(*dlg).GetSelectedIndex(), 0);
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kBlockCount), "2");
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kBlockType), "Target");
    EXPECT_FALSE(dlg->control(TSpectrometerDlg::kEnable)->isEnabled());   // the target is never disabled
    // Target and stripper are never made here; every kind button carries its long name.
    EXPECT_FALSE(dlg->control(TSpectrometerDlg::kFirstKindButton + blockkind::kTarget)->isEnabled());
    EXPECT_FALSE(dlg->control(TSpectrometerDlg::kFirstKindButton + blockkind::kStripper)->isEnabled());
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kFirstKindButton + blockkind::kWedge), "Wedge");
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kFirstKindButton + blockkind::kDrift), "Drift (multipole,slits)");
    EXPECT_TRUE(IsChecked(dlg.get(), TSpectrometerDlg::kBefore));

    clickRow(list(*dlg), 1);
    editorPress(*dlg, TSpectrometerDlg::kAfter);
    editorPress(*dlg, TSpectrometerDlg::kFirstKindButton + blockkind::kWedge);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Wedge 1"}));
    EXPECT_EQ(dlg->SelectedRow(), 2);
    EXPECT_EQ(list(*dlg).GetItemCount(), 3);
    EXPECT_EQ(rowCell(list(*dlg), 2, 0), "Wedge");
    EXPECT_EQ(rowCell(list(*dlg), 2, 1), "Wedge 1");
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kSequence), "3");
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kBlockCount), "3");
    EXPECT_EQ(sent(kCmRefreshViews), 1);
    EXPECT_TRUE(hooks.messages.empty());

    // "before" on row 2 puts the new block between the stripper and the wedge, and selects it.
    editorPress(*dlg, TSpectrometerDlg::kBefore);
    editorPress(*dlg, TSpectrometerDlg::kFirstKindButton + blockkind::kDrift);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Drift 1", "Wedge 1"}));
    EXPECT_EQ(dlg->SelectedRow(), 2);
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kName), "Drift 1");
}

TEST_F(EditorTest, KindsWithANoteSayItAndInsertAllTheSame)
{
    struct Row {
        int kind;
        const char* text;
    };
    const Row rows[] = {
        {blockkind::kGasFS, "Gas-filled separator is still under construction.\n\rSorry for this inconvenience."},
        {blockkind::kSolenoid,
         "Memo: The Solenoid block && RF-buncher are effective in the Monte Carlo transmission mode"},
        {blockkind::kRFbuncher,
         "Memo: The Solenoid block && RF-buncher are effective in the Monte Carlo transmission mode"},
    };
    auto dlg = open();
    clickRow(list(*dlg), 1);
    editorPress(*dlg, TSpectrometerDlg::kAfter);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        hooks.messages.clear();
        const int before = line().CountBlocks();
        editorPress(*dlg, TSpectrometerDlg::kFirstKindButton + r.kind);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "ZEFO++ attention!!");
        EXPECT_EQ(hooks.messages[0].text, r.text);
        EXPECT_EQ(line().CountBlocks(), before + 1);
        EXPECT_EQ(BlockAtRow(line(), dlg->SelectedRow())->GetKind(), r.kind);
    }
}

TEST_F(EditorTest, RefusedPlacesSayOopsAndChangeNothing)
{
    append(blockkind::kDrift);
    append(blockkind::kDipole);   // rows 0-3
    struct Row {
        const char* what;
        int row;
        int mode;     // insert mode button to press first, 0 none
        int command;
    };
    const Row rows[] = {
        {"insert before the stripper", 1, TSpectrometerDlg::kBefore, TSpectrometerDlg::kFirstKindButton + blockkind::kDrift},
        {"insert after the target", 0, TSpectrometerDlg::kAfter, TSpectrometerDlg::kFirstKindButton + blockkind::kDrift},
        {"move row 2 up", 2, 0, TSpectrometerDlg::kUp},
        {"move the stripper down", 1, 0, TSpectrometerDlg::kDown},
        {"delete the stripper", 1, 0, TSpectrometerDlg::kDelete},
        {"delete the target", 0, 0, TSpectrometerDlg::kDelete},
    };
    auto dlg = open();
    const Names start = names();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        hooks.messages.clear();
        clickRow(list(*dlg), r.row);
        if (r.mode)
            editorPress(*dlg, r.mode);
        editorPress(*dlg, r.command);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "O-oops!");
        EXPECT_EQ(hooks.messages[0].text, kEditRefusedText);
        EXPECT_EQ(names(), start);
        EXPECT_EQ(dlg->SelectedRow(), r.row);
    }
    EXPECT_FALSE(dlg->Changed());

    // Down on the last row does nothing and says nothing.
    hooks.messages.clear();
    clickRow(list(*dlg), 3);
    editorPress(*dlg, TSpectrometerDlg::kDown);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(names(), start);
    EXPECT_EQ(dlg->SelectedRow(), 3);
}

TEST_F(EditorTest, MovesFollowTheBlockAndRenumberTheKind)
{
    append(blockkind::kDrift);
    append(blockkind::kDipole);
    append(blockkind::kDrift);
    auto dlg = open();
    EXPECT_EQ(dlg->SelectedRow(), 2);   // a line with a third block starts on it
    editorPress(*dlg, TSpectrometerDlg::kDown);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Dipole 1", "Drift 1", "Drift 2"}));
    EXPECT_EQ(dlg->SelectedRow(), 3);
    EXPECT_EQ(rowCell(list(*dlg), 2, 0), "= Dipole");
    editorPress(*dlg, TSpectrometerDlg::kUp);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Drift 1", "Dipole 1", "Drift 2"}));
    EXPECT_EQ(dlg->SelectedRow(), 2);
    EXPECT_TRUE(dlg->Changed());
    EXPECT_EQ(sent(kCmRefreshViews), 0);   // the main window hears of moves when the editor closes
}

TEST_F(EditorTest, DeletingAsksThenRenumbersAndShortensTheLine)
{
    BLOCK* first = append(blockkind::kDrift);
    first->SetLength(2.0, false);
    BLOCK* second = append(blockkind::kDrift);
    second->SetLength(3.0, false);
    auto dlg = open();
    ASSERT_EQ(dlg->SelectedRow(), 2);
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kTotalLength), "5");

    // Any answer but Yes keeps the block.
    hooks.answers = {IDNO, IDCANCEL, IDYES};
    editorPress(*dlg, TSpectrometerDlg::kDelete);
    editorPress(*dlg, TSpectrometerDlg::kDelete);
    EXPECT_EQ(line().CountBlocks(), 4);
    editorPress(*dlg, TSpectrometerDlg::kDelete);
    ASSERT_EQ(hooks.messages.size(), 3u);
    EXPECT_EQ(hooks.messages[2].caption, "ZEFO - Attention");
    EXPECT_EQ(hooks.messages[2].text, "Do You really want to delete\nthe selected block?");
    EXPECT_EQ(hooks.messages[2].style, MB_YESNOCANCEL | MB_ICONQUESTION);

    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Drift 1"}));
    EXPECT_EQ(line().tail(), second);
    EXPECT_EQ(dlg->SelectedRow(), 1);
    EXPECT_EQ(list(*dlg).GetItemCount(), 3);
    EXPECT_EQ(rowCell(list(*dlg), 2, 1), "Drift 1");
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kBlockCount), "3");
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kTotalLength), "3");
    EXPECT_EQ(sent(kCmRefreshViews), 1);
}

TEST_F(EditorTest, CellsOfTheSelectedBlockWriteIntoIt)
{
    BLOCK* drift = append(blockkind::kDrift);
    drift->SetLength(1.0, false);
    BLOCK* dipole = append(blockkind::kDipole);
    static_cast<BLOCK_Optic*>(dipole)->SetChargeState(1);
    s().options.option.Display_ChargeState = 1;
    auto dlg = open();
    ASSERT_EQ(dlg->SelectedRow(), 2);
    EXPECT_FALSE(dlg->control(TSpectrometerDlg::kChargeState)->isVisible());   // a drift has no matrix of its own
    EXPECT_FALSE(FindControl<QLineEdit>(dlg.get(), TSpectrometerDlg::kLength)->isReadOnly());

    // The length, in m, taken when its cell is left: the cells after it follow then.
    QWidget* name = dlg->control(TSpectrometerDlg::kName);
    editorType(*dlg, TSpectrometerDlg::kLength, "2.5");
    EXPECT_DOUBLE_EQ(drift->GetLength(false), 1.0);
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kLengthAfter), "1");
    name->setFocus();
    EXPECT_DOUBLE_EQ(drift->GetLength(false), 2.5);
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kLengthAfter), "2.5");
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kTotalLength), FormatNumber("%.3f", LengthToBlockEnd(dipole)));
    EXPECT_EQ(rowCell(list(*dlg), 2, 3), "2.5");
    editorType(*dlg, TSpectrometerDlg::kLength, "0");
    name->setFocus();
    EXPECT_EQ(drift->GetLength(false), 0.0);
    editorType(*dlg, TSpectrometerDlg::kLength, "1.25");

    // A user-given name: the automatic name off, the text typed; above 49 characters it is cut once the
    // block is shown again.
    editorPress(*dlg, TSpectrometerDlg::kAutoName);
    const std::string sixty(60, 'x');
    editorType(*dlg, TSpectrometerDlg::kName, QString::fromStdString(sixty));
    EXPECT_TRUE(drift->HasUserName());
    EXPECT_EQ(rowCell(list(*dlg), 2, 1), sixty);
    clickRow(list(*dlg), 3);
    clickRow(list(*dlg), 2);
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kName), std::string(49, 'x'));
    EXPECT_EQ(drift->GetName(), std::string(49, 'x'));
    // Back to the automatic name.
    editorPress(*dlg, TSpectrometerDlg::kAutoName);
    EXPECT_FALSE(drift->HasUserName());
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kName), "Drift 1");
    EXPECT_TRUE(FindControl<QLineEdit>(dlg.get(), TSpectrometerDlg::kName)->isReadOnly());

    // The charge state Z-Q of a block with its own matrix, taken when its cell is left.
    clickRow(list(*dlg), 3);
    ASSERT_TRUE(dlg->control(TSpectrometerDlg::kChargeState)->isVisible());
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kChargeState), "1");
    editorType(*dlg, TSpectrometerDlg::kChargeState, "3");
    EXPECT_EQ(static_cast<BLOCK_Optic*>(dipole)->GetChargeState(), 1);
    clickRow(list(*dlg), 2);
    EXPECT_EQ(static_cast<BLOCK_Optic*>(dipole)->GetChargeState(), 3);
    EXPECT_EQ(rowCell(list(*dlg), 3, 2), "3");
}

TEST_F(EditorTest, ADisabledDriftIsListedAsSlitsWithNoLength)
{
    BLOCK* drift = append(blockkind::kDrift);
    drift->SetLength(4.0, false);
    append(blockkind::kDipole);
    auto dlg = open();
    ASSERT_EQ(dlg->SelectedRow(), 2);
    EXPECT_EQ(rowCell(list(*dlg), 2, 0), "drift");
    editorPress(*dlg, TSpectrometerDlg::kEnable);
    EXPECT_FALSE(drift->IsEnabled());
    EXPECT_EQ(rowCell(list(*dlg), 2, 3), "0");
    EXPECT_EQ(rowCell(list(*dlg), 2, 4), "NO");
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kLength), "0");
    // The label is fixed when the row is made: a rebuild (here a move) shows the slits.
    editorPress(*dlg, TSpectrometerDlg::kDown);
    EXPECT_EQ(rowCell(list(*dlg), 3, 0), "_slits_");
}

TEST_F(EditorTest, EditOpensTheKindsDialogAndTheTargetGoesToTheMainWindow)
{
    append(blockkind::kDipole);
    append(blockkind::kMaterial);
    append(blockkind::kFaradayCup);
    auto dlg = open();

    // The target: the main window's command, and the line is not marked changed by it.
    doubleClickRow(list(*dlg), 0);
    EXPECT_EQ(main.log, (std::vector<int>{TSpectrometerDlg::kCmTargetDialog}));
    clickRow(list(*dlg), 1);
    editorPress(*dlg, TSpectrometerDlg::kEdit);
    EXPECT_EQ(main.log.back(), TSpectrometerDlg::kCmStripperDialog);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(dlg->Changed());

    struct Row {
        int row, resource, mode;
    };
    const Row rows[] = {{2, 18507, 0}, {3, 11034, 0}, {4, 11034, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        clickRow(list(*dlg), r.row);
        dialogAnswer = IDCANCEL;
        editorPress(*dlg, TSpectrometerDlg::kEdit);
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back().resource, r.resource);
        EXPECT_EQ(opened.back().mode, r.mode);
        EXPECT_EQ(opened.back().block, BlockAtRow(line(), r.row));
    }
    EXPECT_FALSE(dlg->Changed());   // every dialog was cancelled
    // A dialog that renames its block and ends with OK: the block's cells show the new name at once.
    dialogAnswer = IDOK;
    whileOpen = [](BLOCK& block) { block.SetName("D-renamed", true); };
    clickRow(list(*dlg), 2);
    editorPress(*dlg, TSpectrometerDlg::kEdit);
    EXPECT_TRUE(dlg->Changed());
    EXPECT_EQ(CellText(dlg.get(), TSpectrometerDlg::kName), "D-renamed");
    EXPECT_EQ(rowCell(list(*dlg), 2, 1), "D-renamed");
}

TEST_F(EditorTest, ClosingTellsTheMainWindowOnlyAfterAChange)
{
    {
        auto dlg = open();
        editorPress(*dlg, TSpectrometerDlg::kEdit);   // the target: not a change
        dlg->accept();
        EXPECT_FALSE(s().lineSetup.LineEditorOpen);
        EXPECT_EQ(sent(kCmRefreshViews), 0);
        EXPECT_FALSE(s().lineSetup.LineEditedInEditor);
    }
    struct Row {
        const char* what;
        bool ok;
    };
    for (const Row r : {Row{"OK", true}, Row{"Escape", false}}) {
        SCOPED_TRACE(r.what);
        main.log.clear();
        auto dlg = open();
        clickRow(list(*dlg), 1);
        editorPress(*dlg, TSpectrometerDlg::kEnable);   // greyed for the stripper: nothing happens
        editorPress(*dlg, TSpectrometerDlg::kAfter);
        editorPress(*dlg, TSpectrometerDlg::kFirstKindButton + blockkind::kDrift);
        main.log.clear();
        if (r.ok)
            dlg->accept();
        else
            QTest::keyClick(dlg.get(), Qt::Key_Escape);
        EXPECT_FALSE(s().lineSetup.LineEditorOpen);
        EXPECT_EQ(sent(kCmRefreshViews), 1);
        EXPECT_TRUE(s().lineSetup.LineEditedInEditor);
        EXPECT_TRUE(line().StripperAsBlock()->IsEnabled());
    }
    EXPECT_EQ(line().CountBlocks(), 4);   // nothing is restored on closing
}

TEST_F(EditorTest, ArrayOperationsRebuildTheListWhateverTheirResult)
{
    append(blockkind::kDrift);
    append(blockkind::kDipole);
    auto dlg = open();
    // The array dialog deletes both blocks behind the stripper and is quit.
    WhenModalShows([this](QWidget* modal) {
        auto* array = dynamic_cast<TSetupArrayDlg*>(modal);
        ASSERT_NE(array, nullptr);
        editorChoose(*array, TSetupArrayDlg::kLastBox, 1);
        editorPress(*array, TSetupArrayDlg::kFirstOperation + 2);   // Delete
        hooks.answers = {IDYES};
        editorPress(*array, TSetupArrayDlg::kExecute);
        editorPress(*array, TSetupArrayDlg::kQuit);
    });
    editorPress(*dlg, TSpectrometerDlg::kArrayOperations);
    EXPECT_EQ(names(), (Names{"Target", "Stripper"}));
    EXPECT_EQ(list(*dlg).GetItemCount(), 2);
    EXPECT_EQ(dlg->SelectedRow(), 1);
    EXPECT_EQ(sent(kCmRefreshViews), 2);   // the execution's and the editor's
    EXPECT_TRUE(dlg->Changed());
}

TEST_F(EditorTest, ScreenshotOfTheSampleLine)
{
    ASSERT_TRUE(ReadSampleDocument(s()));
    auto dlg = open();
    TMListWindow& rows = list(*dlg);
    const int count = rows.GetItemCount();
    ASSERT_EQ(count, line().CountBlocks());
    ASSERT_GT(count, 4);
    const QImage shot = Screenshot(*dlg, "line_editor_sample");
    ASSERT_FALSE(shot.isNull());
    const QColor ground(220, 230, 249), ink(50, 0, 100);
    const QPoint origin = rows.viewport()->mapTo(dlg.get(), QPoint(0, 0));
    // Below the last row: the list's own ground.
    const QRect lastRow = rows.visualRect(rows.model()->index(count - 1, 0));
    if (lastRow.bottom() + 8 < rows.viewport()->height()) {
        EXPECT_EQ(shot.pixelColor(origin + QPoint(rows.viewport()->width() / 2, lastRow.bottom() + 6)), ground);
    }
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };
    for (int row = 0; row < count; ++row) {
        SCOPED_TRACE(row);
        const QRect first = rows.visualRect(rows.model()->index(row, 0)).translated(origin);
        if (first.bottom() >= origin.y() + rows.viewport()->height())
            break;   // scrolled out of view
        // An icon at the row's left.
        EXPECT_GT(InkIn(shot, QRect(first.left(), first.top(), TMListWindow::kIconWidth + 4, first.height()),
                        row == dlg->SelectedRow() ? shot.pixelColor(first.right() - 1, first.top() + 1) : ground),
                  20);
        // The label's ink, in the column after the icon.
        const QRect label(first.left() + TMListWindow::kIconWidth + 6, first.top(),
                          first.width() - TMListWindow::kIconWidth - 6, first.height());
        if (row != dlg->SelectedRow()) {
            EXPECT_GT(PixelsIn(shot, label, [&](const QColor& c) { return near(c, ink); }), 5);
        }
    }
    // The selected row is highlighted: its ground differs from the list's.
    const QRect selected = rows.visualRect(rows.model()->index(dlg->SelectedRow(), 1)).translated(origin);
    EXPECT_NE(shot.pixelColor(selected.right() - 2, selected.top() + 1), ground);
}

// The block list copies as a table: Ctrl+C the selected block's row, "Copy all" of the context menu
// every row under the column headers, a tab between columns.
TEST_F(EditorTest, TheBlockListCopiesRowsAsATable)
{
    ASSERT_TRUE(ReadSampleDocument(s()));
    auto dlg = open();
    TMListWindow& rows = list(*dlg);
    const int count = rows.GetItemCount();
    ASSERT_GT(count, 2);
    const int columns = rows.model()->columnCount();
    ASSERT_GT(columns, 1);
    const auto fields = [](const QString& line) { return line.split(QLatin1Char('\t')); };
    QClipboard* clipboard = QGuiApplication::clipboard();
    QApplication::setActiveWindow(dlg.get());
    rows.SetSelectedIndex(1);
    rows.setFocus();

    clipboard->clear();
    QTest::keyClick(&rows, Qt::Key_C, Qt::ControlModifier);
    const QString row = clipboard->text();
    ASSERT_TRUE(row.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(row.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(fields(row.chopped(1)).size(), columns);
    EXPECT_EQ(fields(row.chopped(1)).front(), rows.model()->index(1, 0).data().toString());

    clipboard->clear();
    test::ChooseFromContextMenu(rows.viewport(), QPoint(20, 5), QStringLiteral("Copy all"));
    const QStringList lines = clipboard->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), count + 1);
    EXPECT_EQ(fields(lines[0]).front(), rows.model()->headerData(0, Qt::Horizontal).toString());
    EXPECT_EQ(fields(lines[2]), fields(row.chopped(1)));
}
