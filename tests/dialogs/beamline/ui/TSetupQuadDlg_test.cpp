// Fast optics editing as the user meets it: the optical blocks in one list, the column texts of a few
// kinds, the cut cells and their corrections, the shape rule, the block dialogs it opens, what closing
// tells the main window, and a screenshot on the shipped sample.
#include "dialogs/beamline/ui/TSetupQuadDlg.h"

#include "line_editor_fixture.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "dialogs/beamline/fast_optics_columns.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/window_commands.h"
#include "support/sample_document.h"
#include "support/screenshot.h"

#include <QRadioButton>

#include <cmath>
#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// Drives the fast optics dialog through its real widgets on the beam line held by the test's
// session. Each test first appends blocks or reads the sample, then calls open(), works the
// controls and compares the blocks themselves with the cells, the list texts and the commands the
// main window received. Requests for a block dialog end in a callback that only records them, so
// no second dialog comes up. Most of the editing tests turn on focus: a number typed into a cut
// cell reaches its block when the cell is left or Quit is pressed.
struct FastEditingTest : LineEditorTest {
    struct Opened {
        int resource;
        BLOCK* block;
    };
    // Requests in the order they came. The pointers only identify blocks of the line and are
    // compared with what the test appended.
    std::vector<Opened> opened;

    // Blocks must be in the line before this call. The callback answers IDOK at once and captures
    // the fixture, so the dialog must not outlive the test.
    std::unique_ptr<TSetupQuadDlg> open()
    {
        auto dlg = std::make_unique<TSetupQuadDlg>(nullptr, s().lineSetup, s().options,
                                                   [this](QWidget*, BLOCK& block, int resource, int) {
                                                       opened.push_back({resource, &block});
                                                       return IDOK;
                                                   });
        dlg->resize(1180, 700);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }
    // A multipole whose numbers all differ, so a value shown in the wrong column is noticed.
    BLOCK_Drift& sextupole()
    {
        auto& d = *static_cast<BLOCK_Drift*>(append(blockkind::kDrift, "S1"));
        d.SetKind(BLOCK_Drift::kMultipole);
        d.SetLength(0.5, false);
        d.SetEffectiveLength(0.4);
        // Zero here beside a sextupole field of 1.75: the field column has to show +1.7500, which
        // proves that it does not read this one.
        d.SetMagneticField(0.0);
        d.SetSextupoleField(1.75);
        d.SetSextupoleRadius(6.5);
        return d;
    }
    // The sign of the angle carries over to the listed field: -22.5 degrees gives a negative one.
    BLOCK_D& dipole(const char* name, double angle_deg)
    {
        auto& d = *static_cast<BLOCK_D*>(append(blockkind::kDipole, name));
        d.SetRigidity(2.0);
        d.SetRadius(4.0);
        d.SetAngle(angle_deg);
        d.Plane(0).Slit().SetSymmetric(0, 1);
        return d;
    }
};

} // namespace

TEST_F(FastEditingTest, TheListShowsTheOpticalBlocksWithTheirKindsValues)
{
    sextupole();
    auto* slits = append(blockkind::kDrift, "slits");
    // With no length, this drift must be listed as SLITS, with dots in place of a field.
    slits->SetLength(0.0, false);
    dipole("Dneg", -22.5);
    append(blockkind::kMaterial, "M");
    auto dlg = open();
    TMListWindow& list = *dlg->List();
    // Three of the four appended blocks: the material is no optical block and takes no row, so row
    // numbers here are not positions in the line.
    ASSERT_EQ(list.GetItemCount(), 3);
    struct Row {
        int row, column;
        std::string text;
    };
    // The leading blanks belong to the texts. "  +1.7500" is nine characters wide, as are the nine
    // dots that stand for a missing field.
    const Row rows[] = {
        {0, 1, "S1"},          {0, 4, "  +1.7500"},  {0, 6, "SEXT"}, {0, 7, "  6.5000"},
        {1, 6, "SLITS"},       {1, 4, MiddleDots(9)},
        {2, 4, "  -5.0000"},   // 2 Tm / 4 m = 0.5 T = 5 kG, bending to the negative side
        {2, 6, "*  -22.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.row) + "/" + std::to_string(row.column));
        EXPECT_EQ(rowCell(list, row.row, row.column), row.text);
    }
    EXPECT_EQ(rowCell(list, 2, 0), "= Dipole");
    EXPECT_TRUE(s().lineSetup.LineEditorOpen);
    dlg->reject();
    EXPECT_FALSE(s().lineSetup.LineEditorOpen);
}

TEST_F(FastEditingTest, ALowerEdgeTypedAboveTheUpperMovesTheUpperEdge)
{
    BLOCK_D& d = dipole("D1", 30.0);
    auto dlg = open();
    // Exposure is not enough here: Qt delivers focus changes only in the active window, and a cut
    // is taken on such a change.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    // The first optical block is selected on opening, without a click.
    ASSERT_EQ(dlg->SelectedBlock(), &d);
    EXPECT_EQ(CellText(dlg.get(), 300), "-20");
    EXPECT_EQ(CellText(dlg.get(), 301), "20");
    // A cut is taken when its cell is left, here for the name.
    QWidget* name = dlg->control(TSetupQuadDlg::kName);
    editorType(*dlg, 300, "30");
    // Typing alone has changed nothing yet.
    EXPECT_DOUBLE_EQ(d.Plane(0).Slit().GetLeftEdge(), -20.0);
    name->setFocus();
    // 30 lies above the upper edge of 20, so the lower edge is kept as typed and the upper one is
    // pushed to 30 + 1 = 31.
    EXPECT_DOUBLE_EQ(d.Plane(0).Slit().GetLeftEdge(), 30.0);
    EXPECT_DOUBLE_EQ(d.Plane(0).Slit().GetRightEdge(), 31.0);
    EXPECT_EQ(CellText(dlg.get(), 301), "31");
    EXPECT_EQ(CellText(dlg.get(), 300), "30") << "the typed cell keeps its text";

    // A lower edge the aperture clamps: the cell shows what was stored.
    editorType(*dlg, 300, "-70");
    name->setFocus();
    EXPECT_DOUBLE_EQ(d.Plane(0).Slit().GetLeftEdge(), -50.0);
    EXPECT_EQ(CellText(dlg.get(), 300), "-50");

    // An angular acceptance is taken as typed.
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), 308)->isEnabled());
    ClickButtonBox(FindControl<QAbstractButton>(dlg.get(), TSetupQuadDlg::kAcceptanceUseX));
    // The acceptance cell opens for typing only once its plane's box is ticked.
    EXPECT_TRUE(FindControl<QWidget>(dlg.get(), 308)->isEnabled());
    editorType(*dlg, 308, "12.5");
    name->setFocus();
    EXPECT_DOUBLE_EQ(d.Plane(0).GetAngularAcceptance(), 12.5);
    dlg->reject();
}

// A cut typed on its way ("-" of "-5", "1e" of "1e2"), with letters in it or beyond every double reaches
// no block: each cut keeps its value (before, "12abc" was 12 mm, "-" 0 mm and the "1.2" of "1.2.3" 1.2 mm,
// which moved the other edge), and leaving the cell or Quit names the cell, the text and what it takes.
TEST_F(FastEditingTest, CutCellsHandTheBlockOnlyNumbers)
{
    BLOCK_D& d = dipole("D1", 30.0);
    for (int plane = 0; plane < 2; ++plane) {
        // Set before the dialog opens, in both planes, so that the aperture and acceptance cells
        // used below accept typing.
        d.Plane(plane).Slit().SetApertureUsed(true);
        d.Plane(plane).SetAngularAcceptanceUsed(true);
        d.Plane(plane).SetAngularAcceptance(40.0);
    }
    // Ten values, X plane first. Comparing the whole set also catches a refused text that disturbs
    // another cut or the other plane.
    const auto cuts = [&d] {   // both planes: slit edges, aperture limits, angular acceptance
        std::vector<double> values;
        for (int plane = 0; plane < 2; ++plane) {
            const s_slit_one& slit = d.Plane(plane).Slit();
            values.insert(values.end(), {slit.GetLeftEdge(), slit.GetRightEdge(), slit.GetLimitA(),
                                         slit.GetLimitB(), d.Plane(plane).GetAngularAcceptance()});
        }
        return values;
    };
    auto dlg = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    ASSERT_EQ(dlg->SelectedBlock(), &d);
    const std::vector<double> before = cuts();
    ASSERT_EQ(std::vector<double>(before.begin(), before.begin() + 5),
              (std::vector<double>{-20.0, 20.0, -50.0, 50.0, 40.0}));
    QWidget* name = dlg->control(TSetupQuadDlg::kName);
    // The X plane's cells: two slit edges, two aperture limits and the angular acceptance.
    for (const int cell : {300, 301, 304, 305, 308}) {
        // 1e400 is well formed but exceeds the largest double, about 1.8e308. An empty cell and a
        // lone blank are refused too.
        for (const char* text : {"12abc", "1e", "-", "1e400", "-1e400", "1.2.3", "1,5", "", " "}) {
            SCOPED_TRACE(std::to_string(cell) + " \"" + text + "\"");
            // Cleared for each text, so the count of one below means a single message per refusal.
            hooks.messages.clear();
            editorType(*dlg, cell, text);
            EXPECT_EQ(cuts(), before);
            name->setFocus();
            EXPECT_EQ(cuts(), before);
            EXPECT_EQ(hooks.messages.size(), 1u);
        }
        // Puts the stored value back as text, so no refused text is left behind when the next cell
        // is tried. Taking that value again must not shift any cut.
        editorType(*dlg, cell, CutCellText(d, cell - TSetupQuadDlg::kFirstCutCell).c_str());
        name->setFocus();
        EXPECT_EQ(cuts(), before);
    }
    editorType(*dlg, 301, "-2.5e1");   // the upper edge below the lower: the lower one moves 1 mm below
    name->setFocus();
    EXPECT_DOUBLE_EQ(d.Plane(0).Slit().GetRightEdge(), -25.0);
    EXPECT_DOUBLE_EQ(d.Plane(0).Slit().GetLeftEdge(), -26.0);

    const struct {
        int cell;
        const char* text;
        const char* said;
    } refusals[] = {
        {300, "12abc", "Slits X min (mm) \"12abc\" is not accepted: type a finite number."},
        {307, "-", "Aperture Y max (mm) \"-\" is not accepted: type a finite number."},
        {309, "", "Angular acceptance, vertical (mrad) is empty: type a finite number."},
    };
    ASSERT_TRUE(FindControl<QWidget>(dlg.get(), 307)->isEnabled());
    ASSERT_TRUE(FindControl<QWidget>(dlg.get(), 309)->isEnabled());
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.text);
        hooks.messages.clear();
        editorType(*dlg, refusal.cell, refusal.text);
        // Taken anew in each round: the 3 typed at the end of the previous round is a valid cut
        // and may have reached the block by now.
        const std::vector<double> kept = cuts();
        // Pressed with the text still in its cell, so Quit itself has to check it, and the dialog
        // stays open.
        editorPress(*dlg, IDOK);
        EXPECT_TRUE(dlg->isVisible());
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].text, refusal.said);
        EXPECT_EQ(cuts(), kept);
        // A valid number, so the next round's single message can only come from its own cell.
        editorType(*dlg, refusal.cell, "3");
    }
    editorPress(*dlg, IDOK);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_DOUBLE_EQ(d.Plane(1).GetAngularAcceptance(), 3.0) << "Quit takes the cut still in its cell";
}

TEST_F(FastEditingTest, OnePlanesSlitsOffTurnAnEllipseIntoARectangle)
{
    BLOCK_D& d = dipole("D1", 30.0);
    // Set directly in the block before opening; the dialog has to pick it up from there.
    d.SlitPair().slitShape = s_slit_pair::kEllipse;
    auto dlg = open();
    EXPECT_TRUE(IsChecked(dlg.get(), TSetupQuadDlg::kSlitEllipse));
    ClickButtonBox(FindControl<QAbstractButton>(dlg.get(), TSetupQuadDlg::kSlitUseY));
    EXPECT_FALSE(d.Plane(1).Slit().IsUsed());
    EXPECT_FALSE(d.Plane(1).Slit().IsShown());
    // An ellipse needs both planes, so switching off Y alone changes the stored shape as well as
    // the button.
    EXPECT_EQ(d.SlitPair().slitShape, s_slit_pair::kRectangle);
    EXPECT_TRUE(IsChecked(dlg.get(), TSetupQuadDlg::kSlitRectangle));
    // A cell switched off holds one blank, not an empty text.
    EXPECT_EQ(CellText(dlg.get(), 302), " ");
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), 302)->isEnabled());
    // The dash in the last pair is the Y plane just switched off; H remains for X.
    EXPECT_EQ(rowCell(*dlg->List(), 0, 11), "--   HV   H-");
    dlg->reject();
}

TEST_F(FastEditingTest, QuitRightAfterOpeningTellsTheMainWindow)
{
    dipole("D1", 30.0);
    auto dlg = open();
    main.log.clear();
    dlg->accept();
    // Sent although nothing was edited, unlike the beam-line editor, which stays silent when
    // closed without a change.
    EXPECT_EQ(sent(kCmRefreshViews), 1);
    EXPECT_FALSE(s().lineSetup.LineEditorOpen);

    // A name typed is reported at the next display of a block.
    dipole("D2", 10.0);
    auto again = open();
    main.log.clear();
    EXPECT_FALSE(IsChecked(again.get(), TSetupQuadDlg::kAutoName)) << "a name given by the user";
    editorType(*again, TSetupQuadDlg::kName, "Renamed");
    EXPECT_EQ(sent(kCmRefreshViews), 0);
    // Selecting the other row displays another block, and that reports the name typed for the
    // first.
    clickRow(*again->List(), 1);
    EXPECT_EQ(sent(kCmRefreshViews), 1);
    EXPECT_EQ(rowCell(*again->List(), 0, 1), "Renamed");
    again->reject();
}

TEST_F(FastEditingTest, ButtonsOpenTheDialogsOfTheSelectedBlock)
{
    BLOCK_D& d = dipole("D1", 30.0);
    BLOCK* shift = append(blockkind::kShift, "shift");
    auto dlg = open();
    editorPress(*dlg, TSetupQuadDlg::kEdit);
    editorPress(*dlg, TSetupQuadDlg::kCuts);
    editorPress(*dlg, TSetupQuadDlg::kOpticalMatrix);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].block, &d);
    EXPECT_EQ(opened[1].resource, TSetupQuadDlg::kAcceptanceDialog);
    EXPECT_EQ(opened[2].resource, TSetupQuadDlg::kMatrixDialog);
    // A dipole offers no multipole editing, so the button is grey.
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), TSetupQuadDlg::kMultipoleEdit)->isEnabled());

    clickRow(*dlg->List(), 1);
    // A shift does get a row and can be selected, though neither its edit nor its cuts button
    // leads anywhere.
    ASSERT_EQ(dlg->SelectedBlock(), shift);
    opened.clear();
    editorPress(*dlg, TSetupQuadDlg::kEdit);
    EXPECT_TRUE(opened.empty()) << "a shift has no dialog here";
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), TSetupQuadDlg::kCuts)->isEnabled());
    dlg->reject();
}

TEST_F(FastEditingTest, ScreenshotOfTheSampleLine)
{
    // A screen that holds the whole dialog: on a smaller one its contents scroll (tests/app checks that).
    ScopedScreenMetrics largeScreen({1920, 1200, 30});
    ASSERT_TRUE(ReadSampleDocument(s()));
    auto dlg = open();
    TMListWindow& rows = *dlg->List();
    const int count = rows.GetItemCount();
    ASSERT_EQ(count, static_cast<int>(FastOpticsRows(line()).size()));
    ASSERT_GT(count, 1);
    const QImage shot = Screenshot(*dlg, "fast_optics_editing_sample");
    ASSERT_FALSE(shot.isNull());
    const QColor ground(220, 230, 249), ink(50, 0, 100);
    // Cell rectangles are relative to the list's viewport, while the picture covers the whole
    // dialog, so each must be moved by this offset.
    const QPoint origin = rows.viewport()->mapTo(dlg.get(), QPoint(0, 0));
    // The tolerance lets smoothed glyph edges count as ink: (80, 30, 130) differs from the ink by
    // 30 in each channel and passes.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };
    bool dotsSeen = false;
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < kFastOpticsColumns; ++column) {
            SCOPED_TRACE(std::to_string(row) + "/" + std::to_string(column));
            QRect area = rows.visualRect(rows.model()->index(row, column)).translated(origin);
            if (column == 0)
                area.setLeft(area.left() + TMListWindow::kIconWidth + 4);   // the label, not the picture
            ASSERT_TRUE(area.isValid());
            if (row == dlg->SelectedRow()) {
                // The selected row has a highlight instead of the usual colours, so its ground is
                // sampled near the cell's upper right corner and anything that stands out from it
                // counts.
                EXPECT_GT(InkIn(shot, area, shot.pixelColor(area.right() - 1, area.top() + 1)), 0);
                continue;
            }
            EXPECT_GT(PixelsIn(shot, area, [&](const QColor& c) { return near(c, ink); }), 0);
            // rfind with position 0 tests for a prefix: the cell text starts with a middle dot.
            dotsSeen = dotsSeen || rowCell(rows, row, column).rfind("\u00B7", 0) == 0;
        }
    }
    EXPECT_TRUE(dotsSeen) << "the sample has cells without a value";
    dlg->reject();
}

TEST_F(FastEditingTest, ALineWithoutOpticalBlocksBeforeItsCupListsNothing)
{
    append(blockkind::kFaradayCup, "cup");
    // Optical, but behind the cup, where the list no longer reaches.
    dipole("behind", 10.0);
    auto dlg = open();
    EXPECT_EQ(dlg->List()->GetItemCount(), 0);
    EXPECT_EQ(dlg->SelectedBlock(), nullptr);
    // With no block selected, the button and the pasted cut must both come to nothing.
    editorPress(*dlg, TSetupQuadDlg::kEdit);
    editorPaste(*dlg, 300, "12");
    EXPECT_TRUE(opened.empty());
    // The tail is the dipole behind the cup; its lower edge is still -20, not the pasted 12.
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_Optic*>(line().tail())->Plane(0).Slit().GetLeftEdge(), -20.0);
    dlg->reject();
}
