// The frame as the user meets it: its command forwarding, the tool bar, the pop-ups of the tool-bar
// buttons, the status bar and, for the started program, what the window shows.
#include "app/TFrame.h"

#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BeamLine.h"
#include "platform/ui/CommandTarget.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "views/ui/TIsoTable.h"
#include "views/ui/TShowSetup.h"

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

// A main window without its set-up (the start-up's loading is not the frame's concern here).
class BareMainWindow : public TMainWindow {
public:
    explicit BareMainWindow(Session& s) : TMainWindow(s, {}) {}
protected:
    // With this set-up emptied, a test fills in for itself whatever session data it needs, as the
    // status bar test does with the fragment store.
    void SetupWindow() override {}
};

// A bare main window that answers every command and records how each reached it.
class RecordingMainWindow : public BareMainWindow {
public:
    explicit RecordingMainWindow(Session& s) : BareMainWindow(s)
    {
        // The range spans every 16-bit id, so a command that the frame doesn't divert to one of
        // the two overrides below is recorded here instead of going unanswered.
        addCommandTable().onRange(0, 65535, [this](int id) { ordinary.push_back(id); });
    }
    // The override stores the id as it arrives. The test compares it with the full command id, so
    // the frame must not turn it into an offset within its range.
    void CmDistributionAfterBlock(int id) override { distribution.push_back(id); }
    void CmMonteCarlo(int id) override { monteCarlo.push_back(id); }
    std::vector<int> ordinary, distribution, monteCarlo;
};

// The commands of the tool bar's buttons, in order, and the widths of the spaces between them.
std::vector<int> buttonCommands(const QToolBar& bar)
{
    std::vector<int> ids;
    // A negative id marks an action without a command, such as a space between buttons, and is
    // left out.
    for (QAction* action : bar.actions())
        if (const int id = CommandIdOf(action); id >= 0)
            ids.push_back(id);
    return ids;
}

// Gives the first action with this command, or null if there is none. Callers use the result
// unchecked, so pass only ids that the button list test expects.
QAction* buttonOf(const QToolBar& bar, int command)
{
    for (QAction* action : bar.actions())
        if (CommandIdOf(action) == command)
            return action;
    return nullptr;
}

// Pixels of the area that differ clearly from its most common colour: text, lines, pictures.
int InkIn(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    // Clipping keeps pixel() inside the image, where alone its result is valid. An area wholly
    // outside leaves an empty box, and both loops are skipped.
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[image.pixel(x, y)];
    // Without any pixel, begin() below would have nothing to point at.
    if (counts.empty())
        return 0;
    // The search starts from a colour that is in the map, so counts[background] never inserts an
    // entry during the loop. On a tie the lower colour value stays, since only a greater count
    // replaces it.
    QRgb background = counts.begin()->first;
    for (const auto& [colour, n] : counts)
        if (n > counts[background])
            background = colour;
    const QColor bg(background);
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c(image.pixel(x, y));
            // The comparison binds more loosely than the additions, so each pixel adds 1 or 0. On
            // a background of 240,240,240 a pixel of 210,210,210 differs by 90 and is not counted,
            // while 209,210,210 differs by 91 and is.
            ink += std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) + std::abs(c.blue() - bg.blue()) > 90;
        }
    return ink;
}

} // namespace

TEST(TFrame, TheDistributionRangesGoToTheirHandlersAndTheRestIsOrdinary)
{
    // Declared before the frame, the session is destroyed after it. The window and the frame are
    // both built on it.
    ScopedSession state;
    auto* window = new RecordingMainWindow(state.state());
    TFrame frame(window, state.state());
    struct Row { int id; const char* reaches; };
    // The rows sit on the edges of the ranges. Range 0 runs from 36303 to 36796, and range 1
    // begins 500 ids after range 0, at 36803. By the same step range 10 begins at 36303 + 10 * 500
    // = 41303, where the Monte Carlo handler takes over.
    const Row rows[] = {
        {36302, "ordinary"},       // the first plot menu's static item, below the first range
        {36303, "distribution"},   // first id of range 0
        {36796, "distribution"},
        {36797, "ordinary"},       // range 0 ends before it
        {36803, "distribution"},   // range 1
        {41302, "ordinary"},       // the Monte Carlo menu's static item, just below range 10
        {41303, "monte carlo"},
        {41796, "monte carlo"},
        {41797, "ordinary"},
        {18870, "ordinary"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // One window serves all rows, so ids left from the row before would spoil the comparison.
        window->ordinary.clear();
        window->distribution.clear();
        window->monteCarlo.clear();
        EXPECT_TRUE(SendCommand(&frame, row.id));
        const std::vector<int> got{row.id};
        // All three lists are compared in each row, so a command that reaches two handlers fails
        // as well as one that reaches the wrong one.
        EXPECT_EQ(window->ordinary, std::string(row.reaches) == "ordinary" ? got : std::vector<int>{});
        EXPECT_EQ(window->distribution, std::string(row.reaches) == "distribution" ? got : std::vector<int>{});
        EXPECT_EQ(window->monteCarlo, std::string(row.reaches) == "monte carlo" ? got : std::vector<int>{});
    }
    // The status check box's command reaches the main window after the events already queued.
    window->ordinary.clear();
    EXPECT_TRUE(SendCommand(&frame, TFrame::kCmChargeStateBox));
    // SendCommand has already returned true here, so that result means the command was accepted,
    // not that the main window has handled it.
    EXPECT_TRUE(window->ordinary.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->ordinary, std::vector<int>{TFrame::kCmChargeStateBox});
}

TEST(TFrame, TheToolBarHas35DisabledButtonsThatFollowTheEnablers)
{
    ScopedSession state;
    auto* window = new BareMainWindow(state.state());
    TFrame frame(window, state.state());
    QToolBar& bar = *frame.toolBar();
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("Toolbar"));
    EXPECT_EQ(bar.objectName(), QStringLiteral("id32041"));
    EXPECT_EQ(buttonCommands(bar),
              (std::vector<int>{24332, 24333, 18018, 18900, 19706, 28881, 18820, 19901, 18859, 18876, 8899, 10700,
                                21479, 10703, 93, 14755, 21478, 22908, 22909, 22933, 18885, 18870, 18871, 18872,
                                18875, 36289, 36290, 36291, 36292, 36294, 36297, 18883, 18884, 11855, 14250}));
    // Only actions with a widget but no command count as spaces; their widths are gathered in bar
    // order.
    std::vector<int> spaces;
    for (QAction* action : bar.actions())
        if (QWidget* w = bar.widgetForAction(action); w && CommandIdOf(action) < 0)
            spaces.push_back(w->width());
    EXPECT_EQ(spaces, (std::vector<int>{7, 9, 2, 8, 8, 10, 12, 10, 10, 4, 12, 10}));
    for (QAction* action : bar.actions()) {
        if (CommandIdOf(action) < 0)
            continue;
        SCOPED_TRACE(CommandIdOf(action));
        EXPECT_FALSE(action->isEnabled());
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_EQ(action->toolTip(), action->statusTip());
    }
    EXPECT_EQ(buttonOf(bar, 28881)->toolTip(), QStringLiteral("Optical blocks tools"));
    EXPECT_EQ(buttonOf(bar, 22908)->toolTip(), QStringLiteral("Charge states calculation - the code \"CHARGE\""));
    // Qt falls back on an action's text when it has no tool tip, so an empty result means that the
    // text is empty too.
    EXPECT_TRUE(buttonOf(bar, 18885)->toolTip().isEmpty());

    // The enablers: the frame's own pop-up buttons; what the main window handles, unless its enabler says no.
    window->addCommandTable().on(18870, [] {}).on(18871, [] {}).enabler(18871, [](CommandEnabler& ce) { ce.enable(false); });
    frame.UpdateToolBar();
    // Of these ids only 18870 was given a handler by this test; the others must be enabled by what
    // the frame and the main window bring themselves.
    for (const int id : {36289, 36290, 36297, 11855, 18870, 24332, 14250})
        EXPECT_TRUE(buttonOf(bar, id)->isEnabled()) << id;
    // This command has a handler too, but the refusal of its enabler wins.
    EXPECT_FALSE(buttonOf(bar, 18871)->isEnabled());
    // A click on a button sends its command through the frame to the main window.
    int clicks = 0;
    // The counter must run although an empty handler for the same id was added earlier.
    window->addCommandTable().on(18870, [&clicks] { ++clicks; });
    buttonOf(bar, 18870)->trigger();
    EXPECT_EQ(clicks, 1);
}

TEST(TFrame, PlotButtonsPopUpTheirMenusOfTheMenuBar)
{
    ScopedSession state;
    auto* window = new BareMainWindow(state.state());
    TFrame frame(window, state.state());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    struct Row { int button; const char* title; };
    const Row rows[] = {
        {36289, "B&lock selection distributions"},
        {36290, "&Angular distributions"},
        {36291, "&Horizontal (X) space  distributions"},
        {36294, "Ener&gy distribution"},
        {36297, "Beam and Setting fragment charge state distributions"},
        {11855, "Monte Carlo tra&nsmission"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        // The call has to return while the menu is still open, because the visibility check and
        // the closing come after it.
        EXPECT_TRUE(SendCommand(&frame, row.button));
        ASSERT_NE(frame.lastPopup(), nullptr);
        // The title is compared raw, with the ampersand of its shortcut key and any double blanks.
        EXPECT_EQ(frame.lastPopup()->title(), QString::fromUtf8(row.title));
        EXPECT_TRUE(frame.lastPopup()->isVisible());
        frame.lastPopup()->close();
    }
}

TEST(TFrame, TheStatusBarShowsCountSumChargeStatesAndLineInformation)
{
    ScopedSession state;
    Session& s = state.state();
    auto* window = new BareMainWindow(s);
    TFrame frame(window, s);
    EXPECT_EQ(frame.countGadget()->text(), QStringLiteral("Ncalc=0   "));
    EXPECT_EQ(frame.sumGadget()->text(), QStringLiteral("Sum=0"));
    EXPECT_EQ(frame.chargeGadget()->text(), QStringLiteral("No charge states"));

    s.calculation.fragmentStore = std::make_unique<CalculatedFragmentStore>();
    s.calculation.fragmentStore->fragments.push_back(std::make_unique<Ccalc>(14, 14));
    // The sum is set apart from the single fragment, which shows that the gadget takes rateSum and
    // does not add up the list. In short general format 1.5e6 reads 1.5e+06.
    s.calculation.fragmentStore->rateSum = 1.5e6;
    frame.ShowCalculationCount();
    EXPECT_EQ(frame.countGadget()->text(), QStringLiteral("Ncalc=1   "));
    EXPECT_EQ(frame.sumGadget()->text(), QStringLiteral("Sum=1.5e+06"));

    s.options.option.Display_ChargeState = 1;
    s.options.option.blockChargeOffsets = {0, 2, 3};
    frame.ShowChargeStates();
    EXPECT_EQ(frame.chargeGadget()->text(), QStringLiteral("Z-Q=0,2,3"));

    OPTICAL_MATRIX& lineMatrix = s.lineSetup.line->Optics().lineMatrix;
    // The X element gives DG=-2.50, with two decimals. A 1.00 there would mean that the Y element
    // was taken instead.
    lineMatrix(kCoordX, kCoordD) = -2.5;
    lineMatrix(kCoordY, kCoordD) = 1.0;
    s.options.CurrentDistributionPoints = 64;
    s.options.MechanismMask = 1;
    frame.ShowDegraderInfo();
    EXPECT_EQ(frame.degraderGadget()->text(), QStringLiteral("DG=-2.50mm/%    NP=64    R=0x01"));

    frame.SetStatusText("Scanning Brho");
    EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral("Scanning Brho"));
    // A null text shows as one blank, not as an empty message.
    frame.SetStatusText(nullptr);
    EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral(" "));

    // The check box sits on the charge text: 3 pixels right of its left edge, centred on its middle line.
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The box is placed from the geometry of the charge text, so this waits until the window is
    // shown and laid out.
    frame.PositionStatusCheckBox();
    const QRect gadget = frame.chargeGadget()->geometry();
    const QRect box = frame.statusCheckBox()->geometry();
    EXPECT_EQ(box.size(), QSize(14, 14));
    EXPECT_EQ(box.left(), gadget.left() + 3);
    // For a gadget with top 2 and height 20 the middle is (4 + 20) / 2 = 12, and the box starts at
    // 12 + 1 - 7 = 6, where 7 is half its height.
    EXPECT_EQ(box.top(), (2 * gadget.top() + gadget.height()) / 2 + 1 - 7);
    EXPECT_EQ(frame.statusCheckBox()->objectName(), QStringLiteral("id26233"));
}

TEST(TFrame, TheStartedMainWindowShowsItsBarsAndViews)
{
    AppFixture f;
    // The data must be in place before InitInstance, which loads it.
    f.installData();
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitInstance());
    TFrame* frame = app.Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QCoreApplication::processEvents();

    EXPECT_EQ(buttonCommands(*frame->toolBar()).size(), 35u);
    EXPECT_EQ(frame->countGadget()->text().trimmed(), QStringLiteral("Ncalc=0"));
    EXPECT_EQ(frame->chargeGadget()->text(), QStringLiteral("No charge states"));
    EXPECT_FALSE(frame->statusCheckBox()->isChecked());

    // The image the user sees, kept beside the test.
    const QImage image = test::SaveScreenshot(frame->grab().toImage(), "main-window");
    ASSERT_FALSE(image.isNull());
    // The views may be nested, and geometry() is relative to the parent. Mapping to the frame
    // gives coordinates that fit the grabbed image.
    const auto inFrame = [frame](const QWidget* w) { return QRect(w->mapTo(frame, QPoint(0, 0)), w->size()); };
    const ScriptedMainWindow* w = app.window();
    struct Region { const char* what; QRect area; int ink; };
    // The last number is a lower limit for the ink in the region, so an area painted in one flat
    // colour fails.
    const Region regions[] = {
        {"tool bar", frame->toolBar()->geometry(), 1000},
        {"status bar", frame->statusBar()->geometry(), 200},
        {"set-up panel", inFrame(w->setupPanel()), 300},
        {"chart", inFrame(w->chart()), 1000},
    };
    for (const Region& region : regions) {
        SCOPED_TRACE(region.what);
        // A collapsed region stops the test here, before its ink is counted.
        ASSERT_GT(region.area.width(), 20);
        ASSERT_GT(region.area.height(), 10);
        EXPECT_GT(InkIn(image, region.area), region.ink);
    }
    // The panel sits left of the chart, both below the tool bar and above the status bar.
    EXPECT_LT(inFrame(w->setupPanel()).right(), inFrame(w->chart()).left());
    // QRect's bottom() is the last row inside: a bar with top 20 and height 30 ends at 49, and a
    // chart directly below it starts at 50.
    EXPECT_GE(inFrame(w->chart()).top(), frame->toolBar()->geometry().bottom());
    EXPECT_LE(inFrame(w->chart()).bottom(), frame->statusBar()->geometry().top());
}
