// The acceptance and slit dialog on the fragment separator, driven by control ids: the sliders read by the
// poll timer, the conjoint mode, the checks of OK, Cancel, the blocks that close it at once or hide its
// angular and aperture frames, the figures, the limit editor it opens; and the two small editors alone.
#include "beamline/line_in_force.h"
#include "dialogs/beamline/ui/TAccDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_FC.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "dialogs/beamline/ui/TAccLimitDlg.h"
#include "dialogs/beamline/ui/TAngleDM_Dlg.h"
#include "dialogs/beamline/ui/block_dialog_registrations.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "support/separator_fixture.h"
#include "support/typed_cells.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

using namespace zefo;

namespace {

std::string accText(const QWidget& dlg, int id) { return CellText(&dlg, id); }
// ASSERT_NE returns from this helper alone: a missing control is reported and not clicked, and the
// calling test goes on.
void accPress(QWidget& dlg, int id)
{
    auto* button = FindControl<QAbstractButton>(&dlg, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}
// setText emits textChanged but not textEdited, so what follows a cell in these tests has to
// follow it without a keystroke.
void accType(QWidget& dlg, int id, const char* value) { FindControl<QLineEdit>(&dlg, id)->setText(value); }
QSlider* accSlider(const QWidget& dlg, int id) { return FindControl<QSlider>(&dlg, id); }
std::pair<double, double> accEdges(const s_slit_one& s) { return {s.GetLeftEdge(), s.GetRightEdge()}; }

// The members are built in this order and destroyed in reverse. hooks therefore outlives
// installed, which is given it, and collects the messages that the tests read back from
// hooks.messages.
struct AcceptanceDialogTest : ::testing::Test {
    test::SeparatorFixture line;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};

    // D1 with both slits at lower..upper mm in an aperture of -50..50 mm, in use.
    BLOCK_D& dipole(double lower = -10.0, double upper = 10.0)
    {
        // Plane 0 is X and plane 1 is Y; both get the same edges, so a test that changes one plane
        // can use the other as its reference.
        for (int p = 0; p < 2; ++p)
            line.D1->Plane(p).Slit().Init(lower, upper, true);
        return *line.D1;
    }
    // The dialog is shown without a modal loop, so the test goes on and drives it by calls.
    // Handling the pending events first lets the dialog settle: one that closes itself at once is
    // already hidden when this returns. The dialog works on the block itself, so the block has to
    // outlive it.
    static std::unique_ptr<TAccDlg> open(BLOCK& block)
    {
        auto dlg = std::make_unique<TAccDlg>(nullptr, block);
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
};

} // namespace

TEST_F(AcceptanceDialogTest, DraggedSlidersMoveTheSlitsOneChangePerTick)
{
    BLOCK_D& d = dipole();
    auto dlg = open(d);
    EXPECT_EQ(dlg->windowTitle(), "D1");
    EXPECT_EQ(accText(*dlg, TAccDlg::kLeftSlit), "L slit: -10");
    EXPECT_EQ(accText(*dlg, TAccDlg::kRightLimit), "Right limit\n(aperture)\n50 mm");
    EXPECT_EQ(accSlider(*dlg, TAccDlg::kXUpperSlider)->value(), 10);
    EXPECT_EQ(accSlider(*dlg, TAccDlg::kYUpperSlider)->value(), -10);   // mirrored: the track grows downwards
    EXPECT_EQ(accSlider(*dlg, TAccDlg::kXUpperSlider)->tickInterval(), 10);

    // The X upper slider dragged below the lower edge: the edge stops 1 mm above it.
    accSlider(*dlg, TAccDlg::kXUpperSlider)->setValue(-15);
    accSlider(*dlg, TAccDlg::kYUpperSlider)->setValue(-20);
    // EvTimer is called directly to make the ticks countable. The test runs no event loop between
    // these steps, so the dialog's own timer gets no chance to add a tick.
    dlg->EvTimer(TAccDlg::kPollTimer);
    EXPECT_EQ(accEdges(d.Plane(0).Slit()), std::make_pair(-10.0, -9.0));
    EXPECT_EQ(accEdges(d.Plane(1).Slit()), std::make_pair(-10.0, 10.0));   // the next tick's
    // The slider was left at -15, so the tick has to set it back to the edge that was really
    // stored.
    EXPECT_EQ(accSlider(*dlg, TAccDlg::kXUpperSlider)->value(), -9);
    EXPECT_EQ(accText(*dlg, TAccDlg::kRightSlit), "R slit: -9");
    dlg->EvTimer(TAccDlg::kPollTimer);
    EXPECT_EQ(accEdges(d.Plane(1).Slit()), std::make_pair(-10.0, 20.0));
    EXPECT_EQ(accText(*dlg, TAccDlg::kTopSlit), "T slit: 20");

    // The poll runs on its own every 300 ms.
    accSlider(*dlg, TAccDlg::kXLowerSlider)->setValue(-30);
    // qWaitFor runs the event loop, which the dialog's timer needs to fire, and returns as soon as
    // the edge has moved or the patience has run out.
    EXPECT_TRUE(
        QTest::qWaitFor([&d] { return d.Plane(0).Slit().GetLeftEdge() == -30.0; }, test::kPatience_ms));
    dlg->reject();
}

TEST_F(AcceptanceDialogTest, ConjointSlitsMoveTogether)
{
    BLOCK_D& d = dipole(-4.0, 6.0);
    auto dlg = open(d);
    accPress(*dlg, TAccDlg::kXConjoint);
    // The middle of -4..6 is 1 and its half width 5, so centring on zero gives -5..5.
    EXPECT_EQ(accEdges(d.Plane(0).Slit()), std::make_pair(-5.0, 5.0));   // centred, width kept
    for (int id : {TAccDlg::kLeftLimit, TAccDlg::kLeftSlit, TAccDlg::kXLowerSlider})
        EXPECT_FALSE(FindControl(dlg.get(), id)->isEnabled()) << id;
    // In conjoint mode the upper slider is the one left to the user: 12 sets the upper edge and
    // its mirror image -12 the lower one, whose own controls are disabled.
    accSlider(*dlg, TAccDlg::kXUpperSlider)->setValue(12);
    dlg->EvTimer(TAccDlg::kPollTimer);
    EXPECT_EQ(accEdges(d.Plane(0).Slit()), std::make_pair(-12.0, 12.0));
    EXPECT_EQ(accSlider(*dlg, TAccDlg::kXLowerSlider)->value(), -12);
    accPress(*dlg, TAccDlg::kXSeparate);
    EXPECT_TRUE(FindControl(dlg.get(), TAccDlg::kXLowerSlider)->isEnabled());
    // The polls have already written the edges into the block, so OK has to leave them as they
    // are, also after the return to separate slits.
    dlg->accept();
    EXPECT_EQ(dlg->result(), IDOK);
    EXPECT_EQ(accEdges(d.Plane(0).Slit()), std::make_pair(-12.0, 12.0));
}

TEST_F(AcceptanceDialogTest, OkRefusesAnEllipseWithOnlyOnePlaneOfSlits)
{
    BLOCK_D& d = dipole();
    // The record starts as a rectangle so that the refused OK can be told from one that wrote the
    // ellipse.
    d.SlitPair().slitShape = s_slit_pair::kRectangle;
    auto dlg = open(d);
    accPress(*dlg, TAccDlg::kSlitEllipse);
    // The button toggles. dipole() has both planes in use, so this press turns the Y slits off and
    // the second one below turns them on again.
    accPress(*dlg, TAccDlg::kYSlitsUsed);   // only the X slits in use
    EXPECT_FALSE(FindControl(dlg.get(), TAccDlg::kYShown)->isEnabled());
    // A refused OK reports the conflict and leaves the dialog open. Shape and use flags are still
    // those of the block, since these settings are written when OK succeeds, unlike the slit
    // edges, which the poll writes at once.
    dlg->accept();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "frame: Slits");
    EXPECT_EQ(hooks.messages[0].text,
              "X and Y slits in the\nElliptical mode should\nbe together turned on,\nor turned off.\nCheck settings!");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(d.SlitPair().slitShape, s_slit_pair::kRectangle);   // nothing written
    EXPECT_TRUE(d.Plane(1).Slit().IsUsed());
    accPress(*dlg, TAccDlg::kYSlitsUsed);
    dlg->accept();
    EXPECT_EQ(dlg->result(), IDOK);
    EXPECT_EQ(d.SlitPair().slitShape, s_slit_pair::kEllipse);
}

TEST_F(AcceptanceDialogTest, CancelRestoresBothSlitRecordsExactly)
{
    // The edges are fractions on purpose: a QSlider holds whole numbers, so edges restored from
    // the sliders could not come back as -7.25 and 3.5. Y also gets a limit of its own, so that
    // the comparison covers more of the record than the edges.
    BLOCK_D& d = dipole(-7.25, 3.5);
    d.Plane(1).Slit().SetUpperLimit(30.0, 0);
    // These are copies taken before the dialog opens; references would follow the changes made
    // below and always compare equal.
    const s_slit_one x = d.Plane(0).Slit(), y = d.Plane(1).Slit();
    auto dlg = open(d);
    accSlider(*dlg, TAccDlg::kXUpperSlider)->setValue(40);
    dlg->EvTimer(TAccDlg::kPollTimer);
    accPress(*dlg, TAccDlg::kYConjoint);
    accPress(*dlg, TAccDlg::kXSlitsUsed);
    accType(*dlg, TAccDlg::kHorizontalAngle, "12");
    // Both records must really have changed by now, or their equality after Cancel would prove
    // nothing.
    ASSERT_NE(d.Plane(0).Slit(), x);
    ASSERT_NE(d.Plane(1).Slit(), y);
    dlg->reject();
    EXPECT_EQ(dlg->result(), IDCANCEL);
    EXPECT_EQ(d.Plane(0).Slit(), x);
    EXPECT_EQ(d.Plane(1).Slit(), y);
    // The angular acceptance is read from the plane and not from the slit record, so it needs a
    // check of its own: the typed 12 must not be there.
    EXPECT_EQ(d.Plane(0).GetAngularAcceptance(), 1000.0);
}

TEST_F(AcceptanceDialogTest, MatterBlocksShowSlitsBeforeThemAndNoAngularOrApertureFrame)
{
    BLOCK_Cible& target = *line.state().lineSetup.line->TargetBlock();
    // The target has its slits before the block and the dipole after it, which the frame title
    // tells. The same list of controls is checked hidden for the one and visible for the other, so
    // a list that was hidden for every block would fail.
    auto dlg = open(target);
    EXPECT_EQ(dlg->findChild<QGroupBox*>(ControlName(TAccDlg::kTitle))->title().toStdString(),
              "\"Target\" block : Apertures (throughout), Slits (before)");
    for (const int id : TAccDlg::kMatterHidden)
        EXPECT_FALSE(FindControl(dlg.get(), id)->isVisible()) << id;
    EXPECT_TRUE(FindControl(dlg.get(), TAccDlg::kXUpperSlider)->isVisible());
    dlg->reject();

    auto optical = open(*line.D1);
    EXPECT_EQ(optical->findChild<QGroupBox*>(ControlName(TAccDlg::kTitle))->title().toStdString(),
              "\"D1\" block : Apertures (throughout), Slits (after)");
    for (const int id : TAccDlg::kMatterHidden)
        EXPECT_TRUE(FindControl(optical.get(), id)->isVisible()) << id;
    optical->reject();
}

TEST_F(AcceptanceDialogTest, AMatterBlockKeepsItsAngularFlagsOnCancel)
{
    BLOCK_FC& cup = *line.cup;
    // The flags are set on a block whose dialog hides the angular frame. The hidden box shows as
    // unchecked although the flag is set; Cancel must leave the flag alone, while OK writes the
    // unchecked state into both planes.
    for (int p = 0; p < 2; ++p)
        cup.Plane(p).SetAngularAcceptanceUsed(true);
    auto dlg = open(cup);
    EXPECT_FALSE(IsChecked(dlg.get(), TAccDlg::kHorizontalAngleUsed));
    dlg->reject();
    EXPECT_TRUE(cup.Plane(0).IsAngularAcceptanceUsed());
    EXPECT_TRUE(cup.Plane(1).IsAngularAcceptanceUsed());
    // A second dialog is needed because the first one has ended with Cancel; it starts from the
    // flags that Cancel kept.
    auto again = open(cup);
    again->accept();
    EXPECT_FALSE(cup.Plane(0).IsAngularAcceptanceUsed());
    EXPECT_FALSE(cup.Plane(1).IsAngularAcceptanceUsed());
}

TEST_F(AcceptanceDialogTest, StrippersWedgesAndRotationsCloseAtOnceUnchanged)
{
    BeamLine& l = *line.state().lineSetup.line;
    BLOCK* rotation = CreateBlock(blockkind::kRotate, "Turn", l.tail());
    struct Row { const char* what; BLOCK* block; };
    for (const Row& row : {Row{"stripper", l.StripperBlock()}, Row{"wedge", line.wedge}, Row{"rotation", rotation}}) {
        SCOPED_TRACE(row.what);
        // The record and the pair are copied before the dialog opens, so a change made while it
        // opens and closes itself would show in the comparison below.
        const s_slit_one x = row.block->Plane(0).Slit();
        const s_slit_pair pair = row.block->SlitPair();
        auto dlg = open(*row.block);
        // open() has called show(), so a hidden dialog here means that it closed itself, and its
        // result reads as a Cancel.
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), IDCANCEL);
        EXPECT_EQ(row.block->Plane(0).Slit(), x);
        EXPECT_EQ(row.block->SlitPair().slitShape, pair.slitShape);
    }
}

TEST_F(AcceptanceDialogTest, FiguresFollowDispersionAndAngles)
{
    BLOCK_Drift& slits = *line.dispersiveSlits;
    slits.Plane(0).Slit().Init(-5.0, 5.0, true);
    const double xd = line.DispersionAtDispersiveSlits();
    auto dlg = open(slits);
    EXPECT_EQ(accText(*dlg, TAccDlg::kXDispersion), FormatNumber("%.2f", xd));
    // The slit is 10 mm wide, so its momentum acceptance is 10 over the size of the dispersion in
    // mm/%. The formula holds here while that dispersion is above 0.1 mm/%; below it the figure
    // would be capped at 100.
    EXPECT_EQ(accText(*dlg, TAccDlg::kXMomentum), FormatNumber("%.2f", 10.0 / std::fabs(xd)));
    EXPECT_EQ(accText(*dlg, TAccDlg::kYMomentum), "100");   // no vertical dispersion
    accPress(*dlg, TAccDlg::kHorizontalAngleUsed);
    accPress(*dlg, TAccDlg::kVerticalAngleUsed);
    accPress(*dlg, TAccDlg::kAngularRectangle);
    // The solid angle is read right after the cells are typed, without a tick or OK, so it has to
    // follow the text and the choice of shape at once.
    accType(*dlg, TAccDlg::kHorizontalAngle, "50");
    accType(*dlg, TAccDlg::kVerticalAngle, "50");
    EXPECT_EQ(accText(*dlg, TAccDlg::kSolidAngle), "10");   // 9.998 msr with the rectangle factor
    accPress(*dlg, TAccDlg::kAngularEllipse);
    // The ellipse has no factor: pi x 0.05 x 0.05 is 7.85 msr.
    EXPECT_EQ(accText(*dlg, TAccDlg::kSolidAngle), "7.85");
    dlg->accept();
    EXPECT_EQ(slits.Plane(0).GetAngularAcceptance(), 50.0);
    EXPECT_TRUE(slits.Plane(1).IsAngularAcceptanceUsed());
    EXPECT_EQ(slits.GetAngularAcceptanceShape(), s_slit_pair::kEllipse);
}

TEST_F(AcceptanceDialogTest, TypedEdgesGoThroughTheLimitEditor)
{
    BLOCK_D& d = dipole();
    auto dlg = open(d);
    bool answered = false;
    // The click on the slit button opens a modal editor and does not return until that closes, so
    // the answer is queued first and runs inside the editor's own event loop. The captured locals
    // are still alive then, as the test is waiting in accPress.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TAccLimitDlg*>(QApplication::activeModalWidget());
        // An ASSERT in a lambda leaves the lambda alone, not the test; answered, set as the last
        // step, tells the test that the editor was found and closed.
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Left position");
        EXPECT_EQ(CellText(editor, TAccLimitDlg::kValue), "-10");
        EXPECT_EQ(CellText(editor, TAccLimitDlg::kLowerBound), "-50");
        editor->findChild<QLineEdit*>(ControlName(TAccLimitDlg::kValue))->setText("15");
        editor->accept();
        answered = true;
    });
    accPress(*dlg, TAccDlg::kLeftSlit);
    EXPECT_TRUE(answered);
    // The typed 15 lies above the right edge at 10, so that edge moves to 16, 1 mm further. A
    // dragged slider behaves the other way round: it stops 1 mm before the opposite edge.
    EXPECT_EQ(accEdges(d.Plane(0).Slit()), std::make_pair(15.0, 16.0));   // a typed edge pushes the other
    EXPECT_EQ(accText(*dlg, TAccDlg::kRightSlit), "R slit: 16");
    dlg->reject();
}

TEST_F(AcceptanceDialogTest, ScreenshotShowsTheXHandlesAtTheirEdges)
{
    BLOCK_D& d = dipole();
    d.Plane(0).Slit().SetEdges(-5.0, 10.0, 0, 0);
    auto dlg = open(d);
    const QImage shot = test::Screenshot(*dlg, "acceptance_dialog_dipole");
    struct Row { int id; int value; };
    for (const Row& row : {Row{TAccDlg::kXLowerSlider, -5}, Row{TAccDlg::kXUpperSlider, 10}}) {
        SCOPED_TRACE(row.value);
        QSlider* s = accSlider(*dlg, row.id);
        ASSERT_EQ(s->value(), row.value);
        // The option is filled by hand because QSlider::initStyleOption is protected. Range,
        // position and ticks have to match the widget, or the style would compute the handle for
        // another slider.
        QStyleOptionSlider option;
        option.initFrom(s);
        option.orientation = Qt::Horizontal;
        option.minimum = s->minimum();
        option.maximum = s->maximum();
        option.sliderPosition = option.sliderValue = s->value();
        option.tickPosition = s->tickPosition();
        option.tickInterval = s->tickInterval();
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        // Of this rectangle the top edge alone is used, to choose the pixel row; the horizontal
        // position is measured in the picture, so the style's own answer is not tested against
        // itself.
        const QRect handle = s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s);
        // The handle's ink in the row just inside its top edge, where neither groove nor ticks are drawn.
        const QPoint origin = s->mapTo(dlg.get(), QPoint(0, 0));
        const int y = origin.y() + handle.top() + 2;
        // The background is taken from the same row, one pixel inside the slider's left end, so
        // the handle must not reach that far left.
        const QColor background = shot.pixelColor(origin.x() + 1, y);
        int first = -1, last = -1;
        // The scan keeps the first and the last column with ink, so their middle is the centre of
        // the handle as drawn; -1 means that no ink was found.
        for (int x = origin.x(); x < origin.x() + s->width(); ++x)
            if (test::InkIn(shot, QRect(x, y, 1, 1), background, 24) > 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        ASSERT_GE(first, 0) << "no handle drawn";
        // Where the value lies along the track: the handle's centre travels over the slider width less the
        // handle's own width.
        const double inkWidth = last - first + 1;
        // The cast keeps the division from being one of whole numbers, which would give 0 inside
        // the range. On a track from -50 to 50, -5 lies at 0.45 and 10 at 0.6.
        const double fraction = double(row.value - s->minimum()) / (s->maximum() - s->minimum());
        const double expected = origin.x() + inkWidth / 2.0 + fraction * (s->width() - inkWidth);
        EXPECT_NEAR((first + last) / 2.0, expected, 4.0) << first << ".." << last;
    }
    dlg->reject();
}

TEST_F(AcceptanceDialogTest, BlockDialogsAreRegistered)
{
    DialogRegistry registry;
    RegisterBlockDialogs(registry);
    for (int id : {6096, 6097, 6098, 18600, 11034, 11035})
        EXPECT_TRUE(registry.IsRegistered(id)) << id;
    // A wedge's acceptance dialog closes at once; without a block the dialog says what is missing.
    Session& s = line.state();
    // This call and the next both return IDCANCEL, so the messages tell them apart: the wedge's
    // dialog closes silently, the one without a block reports it.
    EXPECT_EQ(registry.Open(TAccDlg::kResource, {nullptr, s, 0, nullptr, line.wedge}), IDCANCEL);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(registry.Open(TAccDlg::kResource, {nullptr, s}), IDCANCEL);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "TAccDlg was opened without its block.");
    // The limit editor needs the value it edits.
    EXPECT_EQ(registry.Open(TAccLimitDlg::kResource, {nullptr, s}), IDCANCEL);
    // The messages pile up over the calls, hence back() for the latest.
    EXPECT_EQ(hooks.messages.back().text, "TAccLimitDlg was opened without the values to edit.");
}

TEST(AccLimitDialog, RefusesValuesBeyondItsBounds)
{
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    double value = 30.0;
    // kNoBound takes the place of a bound that does not exist: its cell is hidden and no limit is
    // checked on that side. The three dialogs of this test have a lower bound, an upper bound and
    // none.
    TAccLimitDlg dlg(nullptr, &value, 20.0, TAccLimitDlg::kNoBound, "Right limit");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Right limit");
    EXPECT_EQ(CellText(&dlg, TAccLimitDlg::kPrompt), "Input the Right limit value:");
    EXPECT_EQ(CellText(&dlg, TAccLimitDlg::kValue), "30");
    EXPECT_FALSE(FindControl(&dlg, TAccLimitDlg::kUpperBound)->isVisible());
    EXPECT_TRUE(FindControl(&dlg, TAccLimitDlg::kLowerBound)->isVisible());
    accType(dlg, TAccLimitDlg::kValue, "19.99");
    dlg.accept();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "\"ZEFO++\" -  Attention!");
    EXPECT_EQ(hooks.messages[0].text, "Check the input value!\nShould be: \"Value\" >= 20");
    EXPECT_EQ(value, 30.0);
    EXPECT_TRUE(dlg.isVisible());
    // The bound belongs to the range: 20 is accepted where 19.99 was refused. The caller's value
    // is written by the accepted OK and not by the refused one.
    accType(dlg, TAccLimitDlg::kValue, "20");
    dlg.accept();
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(value, 20.0);

    double upper = 0.0;
    TAccLimitDlg top(nullptr, &upper, TAccLimitDlg::kNoBound, 12.5, "Left limit");
    top.show();
    accType(top, TAccLimitDlg::kValue, "13");
    top.accept();
    EXPECT_EQ(hooks.messages.back().text, "Check the input value!\nShould be: \"Value\" <= 12.5");
    // The refused 13 is still in the cell, and Cancel must not carry it into the caller's
    // variable.
    top.reject();
    EXPECT_EQ(upper, 0.0);

    double free = 1.0;
    TAccLimitDlg unbounded(nullptr, &free, TAccLimitDlg::kNoBound, TAccLimitDlg::kNoBound, "Matrix coefficient");
    unbounded.show();
    EXPECT_FALSE(FindControl(&unbounded, TAccLimitDlg::kLowerBound)->isVisible());
    accType(unbounded, TAccLimitDlg::kValue, "-1e9");
    unbounded.accept();
    EXPECT_EQ(free, -1e9);
}

TEST(AngleUnitDialog, ConvertsBothWaysAndWritesOnlyOnOk)
{
    double h = 10.0, v = 20.0;
    {
        TAngleDM_Dlg dlg(nullptr, &h, &v);
        dlg.show();
        // 10 mrad is 0.573 degrees, 1000 mrad 57.296 and 90 degrees 1570.8 mrad. Each cell sets
        // its partner as soon as its text changes, in either direction.
        EXPECT_EQ(CellText(&dlg, TAngleDM_Dlg::kHorizontalDeg), "0.573");
        accType(dlg, TAngleDM_Dlg::kHorizontalMrad, "1000");
        EXPECT_EQ(CellText(&dlg, TAngleDM_Dlg::kHorizontalDeg), "57.296");
        accType(dlg, TAngleDM_Dlg::kVerticalDeg, "90");
        EXPECT_EQ(CellText(&dlg, TAngleDM_Dlg::kVerticalMrad), "1570.8");
        dlg.reject();
        EXPECT_EQ(h, 10.0);
        EXPECT_EQ(v, 20.0);
    }
    TAngleDM_Dlg dlg(nullptr, &h, &v);
    dlg.show();
    accType(dlg, TAngleDM_Dlg::kVerticalDeg, "90");
    dlg.accept();
    // The comparison is exact on purpose: the untouched angle must not be recomputed from its
    // rounded partner, since 0.573 degrees would give about 10.0007 mrad.
    EXPECT_EQ(h, 10.0);
    EXPECT_NEAR(v, 1570.796, 1e-3);
}

// The acceptance's angle cells and the angle-unit converter follow only texts they take: "12abc" was an
// angle of 12 mrad (and its solid angle, its degrees), "-" one of 0; OK names the cell, the text and the
// range.
TEST_F(AcceptanceDialogTest, AngleCellsFollowOnlyTextsTheyTake)
{
    BLOCK_D& d = dipole();
    d.Plane(0).SetAngularAcceptanceUsed(true);
    auto dlg = open(d);
    // The helper gets the cell to type into and a function that reads the figure depending on it.
    // That is a function and not a value so that the figure can be read afresh after each text.
    test::ExpectNoTextReachesTheRecord(*dlg, TAccDlg::kHorizontalAngle,
                                       [&] { return CellValue(dlg.get(), TAccDlg::kSolidAngle); }, hooks,
                                       "Horizontal \u00b1 \"12abc\" is not accepted: type a finite number >= 0.");
    dlg->reject();

    double h = 10.0, v = 20.0;
    TAngleDM_Dlg angles(nullptr, &h, &v);
    angles.show();
    // The returned function outlives this call, so it keeps its own copy of id; angles is held by
    // reference and lives to the end of the test.
    const auto shown = [&angles](int id) { return [&angles, id] { return CellValue(&angles, id); }; };
    using A = TAngleDM_Dlg;
    test::ExpectNoTextReachesTheRecord(angles, A::kHorizontalMrad, shown(A::kHorizontalDeg), hooks,
                                       "horizontal \"12abc\" is not accepted: type a finite number >= 0.");
    // The roles are swapped against the call above: there the mrad cell is typed into and the
    // degrees are watched, here the reverse, so both directions of the conversion are covered.
    test::ExpectNoTextReachesTheRecord(angles, A::kVerticalDeg, shown(A::kVerticalMrad), hooks,
                                       "vertical \"12abc\" is not accepted: type a finite number >= 0.");
    angles.reject();
    EXPECT_EQ(h, 10.0);
    EXPECT_EQ(v, 20.0);
}
