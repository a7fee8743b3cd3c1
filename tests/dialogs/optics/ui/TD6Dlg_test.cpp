// The compensating dipole dialog on a compensating dipole behind D1 of the fragment separator, driven
// offscreen by control ids: the derived radius, the scan range, the inclination scan and its window, the
// stored minima, OK's range check and recalculation question, and Cancel. The scan window is also grabbed
// to a PNG and checked for its curves and the bands at the reported angles.
#include "dialogs/optics/ui/TD6Dlg.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_D6.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_sweeps.h"
#include "base/number_text.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "support/screenshot.h"

#include "dialogs/optics/compensated_separator.h"
#include "optics_dialog_fixture.h"

#include <QComboBox>
#include <QRadioButton>
#include <QtTest/QTest>

#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// Puts the dipole into the line in the constructor and keeps a pointer to it. The dialog edits
// that block directly, so the tests read typed values from it while the dialog is still open.
struct CompensatingDipoleDialogTest : OpticsDialogTest {
    BLOCK_D6* dipole;

    CompensatingDipoleDialogTest() : dipole(&AddCompensatingDipole(line)) {}
    ~CompensatingDipoleDialogTest() override
    {
        // Removes graph windows that a test left open, so that they do not reach into the next
        // one. By then the test body has ended and its dialog is gone. The loop runs over a list
        // returned by value, so deleting widgets on the way does not disturb it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TGraph*>(w))
                delete w;
    }

    std::unique_ptr<TD6Dlg> open()
    {
        auto dialog = std::make_unique<TD6Dlg>(nullptr, *dipole, TD6Dlg::kResource, session(), opener());
        dialog->show();
        return dialog;
    }
    // Chooses the block to match in the combo box as the user would.
    static void chooseMatch(TD6Dlg& dialog, const BLOCK& block)
    {
        auto* match = FindControl<QComboBox>(&dialog, TD6Dlg::kMatchBlock);
        const int index = match->findText(QString::fromUtf8(block.GetName()));
        // findText() gives -1 for an unknown name, and entry 0 is refused as well, so a block must
        // be found further down the list. A failed ASSERT leaves this helper but not the calling
        // test.
        ASSERT_GT(index, 0);
        match->setCurrentIndex(index);
        // Qt emits activated() for a choice made by the user, not for setCurrentIndex(), so the
        // signal is sent by hand. Without it the dialog would not be told of the choice in the way
        // a user's click tells it.
        emit match->activated(index);
    }
    // Chooses the focal slits as the block to match and scans.
    void scanAgainstFocalSlits(TD6Dlg& dialog)
    {
        chooseMatch(dialog, *line.focalSlits);
        ASSERT_EQ(dialog.blockToMatch(), static_cast<BLOCK*>(line.focalSlits));
        // The scan runs inside this call. When it returns, the result is there or Esc has ended
        // the scan, so the callers can check at once without waiting.
        dialog.EvCommand(TD6Dlg::kFindMinimum);
    }
    static std::string message(TD6Dlg& dialog) { return CellText(&dialog, TD6Dlg::kMessage); }
};

} // namespace

TEST_F(CompensatingDipoleDialogTest, RadiusIsDerivedAndShownInfiniteForAFlatPlatform)
{
    auto dialog = open();
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TBrhoDlg::kRadius)->isReadOnly());
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.get(), TBrhoDlg::kAngle)->isReadOnly());
    struct Row {
        const char* inclination;
        bool infinite;
    };
    // Tiny angles of both signs and exactly zero count as a flat platform, then two real
    // inclinations follow. The last row types the 5 degrees the block started with.
    for (const Row& row : {Row{"0.001", true}, Row{"-0.001", true}, Row{"0", true}, Row{"20", false},
                           Row{"5", false}}) {
        SCOPED_TRACE(row.inclination);
        TypeOver(dialog.get(), TD6Dlg::kInclination, row.inclination);
        // Even at an inclination of 0 the stored radius is a large number and not zero. The cell
        // shows "inf" in its place, while the block keeps a finite value to calculate with.
        EXPECT_GT(std::fabs(dipole->GetRadius()), 0.0);
        if (row.infinite) {
            EXPECT_GT(std::fabs(dipole->GetRadius()), 10000.0);
            EXPECT_EQ(CellText(dialog.get(), TBrhoDlg::kRadius), "inf");
        } else {
            EXPECT_EQ(CellText(dialog.get(), TBrhoDlg::kRadius), FormatNumber("%.2f", dipole->GetRadius()));
        }
        // Still true for the last row, which brings back the opening angle: an edit counts as such
        // even if it ends at the old value.
        EXPECT_TRUE(dialog->edited());
        EXPECT_TRUE(FindControl(dialog.get(), TD6Dlg::kRecalculateWarning)->isVisible());
    }
    dialog->reject();
}

TEST_F(CompensatingDipoleDialogTest, ScanRangeIsOrderedAndEqualEndsWidened)
{
    auto dialog = open();
    struct Row {
        const char *min, *max;
        double low, high;
    };
    // The three cases: 25 and 0 are swapped to 0..25; the equal ends 3 and 3 become 3..4, the
    // upper one raised by a degree so that the scan has a width; -2 and -6 are ordered by value,
    // not by magnitude, to -6..-2.
    for (const Row& row : {Row{"25", "0", 0, 25}, Row{"3", "3", 3, 4}, Row{"-2", "-6", -6, -2}}) {
        SCOPED_TRACE(std::string(row.min) + ".." + row.max);
        TypeOver(dialog.get(), TD6Dlg::kMinAngle, row.min);
        TypeOver(dialog.get(), TD6Dlg::kMaxAngle, row.max);
        EXPECT_DOUBLE_EQ(dipole->GetMinAngle(), row.low);
        EXPECT_DOUBLE_EQ(dipole->GetMaxAngle(), row.high);
    }
    dialog->reject();
    EXPECT_DOUBLE_EQ(dipole->GetMinAngle(), 0.0);
    EXPECT_DOUBLE_EQ(dipole->GetMaxAngle(), 25.0);
}

TEST_F(CompensatingDipoleDialogTest, ScanStoresMinimaAndAnotherElementShowsItsOwnWithoutScanning)
{
    auto dialog = open();
    EXPECT_FALSE(FindControl(dialog.get(), TD6Dlg::kMessage)->isVisible());
    // Holds when the value cell is hidden or has text in it; what it rules out is a visible but
    // empty cell.
    EXPECT_FALSE(FindControl(dialog.get(), TD6Dlg::kFirstElementValue)->isVisible() &&
                 CellText(dialog.get(), TD6Dlg::kFirstElementValue).empty());
    scanAgainstFocalSlits(*dialog);
    ASSERT_TRUE(dialog->minimumFound());
    // The number of times a complete scan asks for Esc. It is compared again further down, where
    // an unchanged count proves that choosing another element started no second scan.
    EXPECT_EQ(hooks.escapePolls, 101);
    ASSERT_NE(dialog->scanWindow(), nullptr);
    // A position of 0 means that the window title begins with the scan title; more text may follow
    // it.
    EXPECT_EQ(dialog->scanWindow()->windowTitle().toStdString().find(TD6Dlg::kScanTitle), 0u);
    EXPECT_DOUBLE_EQ(dipole->GetInclinationAngle(), 5.0);   // the block as it was

    // The same scan on its own gives the minima the dialog shows.
    const InclinationScanResult expected = InclinationScan(*dipole, line.focalSlits, 0.0, 25.0, {});
    // Builds the message expected for an element from the separate scan. That scan is given empty
    // hooks, so its run does not add to the poll count.
    const auto shown = [&](int e) {
        const ElementMinimum& m = expected.minima[static_cast<std::size_t>(e)];
        return StringPrintf("AbsMinimum->  \"%s\"=%.1f  at  Angle=%.2f",
                            kCompensationElementTable[static_cast<std::size_t>(e)].name, m.value, m.angle_deg);
    };
    EXPECT_EQ(message(*dialog), shown(dipole->GetParamToMinimize()));
    EXPECT_TRUE(FindControl(dialog.get(), TD6Dlg::kMessage)->isVisible());
    // One scan yields the minima of all elements, so a click on a radio button merely picks
    // another stored entry. The button's offset, the block's parameter and the index into the
    // minima are the same number.
    for (int e : {0, 5, 7}) {
        SCOPED_TRACE(e);
        FindControl<QRadioButton>(dialog.get(), TD6Dlg::kFirstElement + e)->click();
        EXPECT_EQ(dipole->GetParamToMinimize(), e);
        EXPECT_EQ(message(*dialog), shown(e));
    }
    EXPECT_EQ(hooks.escapePolls, 101);   // no second scan

    // Another block to match hides the result; a changed cell too.
    chooseMatch(*dialog, *line.D2);
    EXPECT_FALSE(dialog->minimumFound());
    EXPECT_FALSE(FindControl(dialog.get(), TD6Dlg::kMessage)->isVisible());
    dialog->reject();
}

TEST_F(CompensatingDipoleDialogTest, EscDuringTheScanLeavesNoResultAndTheBlockAsItWas)
{
    auto dialog = open();
    const OPTICAL_MATRIX own = dipole->OwnMatrix();
    // Well inside the 101 polls of a full scan. That the count then stops at exactly 40 shows that
    // the scan ends at the poll that reports Esc and does not go on to the next angle.
    hooks.escapeAtPoll = 40;
    scanAgainstFocalSlits(*dialog);
    EXPECT_EQ(hooks.escapePolls, 40);
    EXPECT_FALSE(dialog->minimumFound());
    EXPECT_EQ(dialog->scanWindow(), nullptr);
    EXPECT_DOUBLE_EQ(dipole->GetInclinationAngle(), 5.0);
    // The scan tilts the dipole as it goes, so an early exit has to restore the matrix as well as
    // the angle.
    EXPECT_TRUE(dipole->OwnMatrix() == own);
    dialog->reject();
}

TEST_F(CompensatingDipoleDialogTest, OkRefusesAnInclinationOutOfRangeAndAsksToRecalculate)
{
    auto dialog = open();
    TypeOver(dialog.get(), TD6Dlg::kInclination, "30");
    dialog->accept();
    // The cell accepted 30 while typing; the range is checked at OK, which then refuses to close
    // and leaves the dialog open for a correction.
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Error");
    EXPECT_EQ(hooks.messages[0].text, "The Platform inclination angle is out of range!");

    // In range but edited: No keeps the dialog open, Yes rebuilds the map and closes.
    TypeOver(dialog.get(), TD6Dlg::kInclination, "7");
    // Taken after the 7 was typed and before OK, so the difference found at the end comes from the
    // recalculation that Yes starts.
    const OPTICAL_MATRIX before = dipole->OwnMatrix();
    // The answers are used up in order, one per question: No for the first OK and Yes for the
    // second.
    hooks.answers = {IDNO, IDYES};
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    // The list keeps growing through the test: the range error is entry 0 and the first question
    // entry 1.
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[1].caption, "Recalculate?");
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_FALSE(dipole->OwnMatrix() == before);
    EXPECT_DOUBLE_EQ(dipole->GetAngle(), 7.0);
    EXPECT_STREQ(dipole->GetReferenceName(), "C1");
}

TEST_F(CompensatingDipoleDialogTest, CancelPutsBackTheGeometryAndTheChoices)
{
    // Shape and element are set to chosen values before the dialog opens, and other buttons are
    // clicked later. Cancel must come back to these values and not to some default.
    dipole->SetFaceShape(BLOCK_D6::kCircle);
    dipole->SetParamToMinimize(2);
    const double radius = dipole->GetRadius(), angle = dipole->GetAngle();
    auto dialog = open();
    TypeOver(dialog.get(), TD6Dlg::kL1, "0.7");
    TypeOver(dialog.get(), TD6Dlg::kL2, "0.2");
    TypeOver(dialog.get(), TD6Dlg::kInclination, "12");
    TypeOver(dialog.get(), TD6Dlg::kMinAngle, "-3");
    TypeOver(dialog.get(), TD6Dlg::kMaxAngle, "13");
    FindControl<QRadioButton>(dialog.get(), TD6Dlg::kRectangular)->click();
    FindControl<QRadioButton>(dialog.get(), TD6Dlg::kFirstElement + 6)->click();
    // Confirms that the new inclination changed the derived radius, so the check that it returns
    // after Cancel has something to prove.
    EXPECT_NE(dipole->GetRadius(), radius);
    dialog->reject();
    EXPECT_DOUBLE_EQ(dipole->GetL1(), 0.4);
    EXPECT_DOUBLE_EQ(dipole->GetL2(), 0.4);
    EXPECT_DOUBLE_EQ(dipole->GetInclinationAngle(), 5.0);
    EXPECT_DOUBLE_EQ(dipole->GetMinAngle(), 0.0);
    EXPECT_DOUBLE_EQ(dipole->GetMaxAngle(), 25.0);
    EXPECT_EQ(dipole->GetFaceShape(), BLOCK_D6::kCircle);
    EXPECT_EQ(dipole->GetParamToMinimize(), 2);
    EXPECT_DOUBLE_EQ(dipole->GetRadius(), radius);
    EXPECT_DOUBLE_EQ(dipole->GetAngle(), angle);
    // Cancel must not tell the main window that anything changed.
    EXPECT_TRUE(commands().empty());
}

TEST_F(CompensatingDipoleDialogTest, ScanWindowShowsFourPlotsWithBandsAtTheMinima)
{
    // Over -20..25 degrees the horizontal elements have their minima inside the range; the vertical ones,
    // untouched by the dipole, are flat and smallest at the first point.
    dipole->SetMinAngle(-20.0);
    auto dialog = open();
    scanAgainstFocalSlits(*dialog);
    TGraph* graph = dialog->scanWindow();
    ASSERT_NE(graph, nullptr);
    graph->showNormal();
    graph->resize(1200, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "compensating-dipole-scan");
    const InclinationScanResult expected = InclinationScan(*dipole, line.focalSlits, -20.0, 25.0, {});
    // Curves are recognised by a range of reds, which also takes in the paler edge pixels of a
    // smoothed line, while the band has to match its green exactly.
    const auto isCurve = [](const QColor& c) { return c.red() > 120 && c.green() < 60 && c.blue() < 60; };
    const auto isBand = [](const QColor& c) { return c == QColor(0, 255, 0); };
    int interiorBands = 0;
    for (int q = 0; q < kInclinationPlots; ++q) {
        SCOPED_TRACE(q);
        TMyPlot& plot = *graph->Plot(q);
        // Goes from plot values to logical coordinates and from there to device pixels, so the
        // positions expected in the picture come from the plot's own scaling.
        const auto device = [&](double x, double y) {
            const Point p = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
            return QPoint(p.x, p.y);
        };
        const InclinationPlotFrame& f = expected.frames[static_cast<std::size_t>(q)];
        // Device rows grow downwards, so yMin lies below yMax and the rectangle spanned by the two
        // points has a negative height until it is normalised.
        const QRect box = QRect(device(-20.0, f.yMin), device(25.0, f.yMax)).normalized();
        // The quadrant: plot 0 top left, 1 top right, 2 bottom left, 3 bottom right; the curve inside.
        EXPECT_EQ(box.center().x() > shot.width() / 2, q % 2 == 1);
        EXPECT_EQ(box.center().y() > shot.height() / 2, q >= 2);
        EXPECT_GT(PixelsIn(shot, box.adjusted(3, 3, -3, -3), isCurve), 100);
        // Each vertical band line inside the box stands at the pixel column of its angle.
        for (const double x : {f.bandCentre_deg - f.bandHalfWidth_deg, f.bandCentre_deg + f.bandHalfWidth_deg}) {
            const int column = device(x, 0.0).x();
            // A flat element has its minimum at the first angle, -20, so one line of its band
            // falls to the left of the box. Such lines, and those within 3 pixels of the frame,
            // cannot be checked by colour.
            if (column < box.left() + 3 || column > box.right() - 3)
                continue;   // on the frame, which is drawn over it
            ++interiorBands;
            const QRect strip(column - 1, box.top() + 4, 3, box.height() - 8);
            EXPECT_GT(PixelsIn(shot, strip, isBand), box.height() / 6) << x;
            // The counter-check 6 pixels to the right, so that a green area cannot pass for a
            // line.
            const QRect beside(column + 6, box.top() + 4, 3, box.height() - 8);
            EXPECT_LT(PixelsIn(shot, beside, isBand), box.height() / 12) << x;
        }
    }
    // Lines may be skipped above, so this makes sure that at least two were really examined;
    // otherwise the test could pass without having looked at any band.
    EXPECT_GE(interiorBands, 2);
}
