// The chart of nuclides and its overview map as the user meets them, offscreen: cells in their status
// colours, the highlight of the projectile, paging, the clicks that open the information window, and the
// overview's miniature, box and hot areas.
#include "beamline/LineSetup.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "reactions/epax/EPAX.h"
#include "beamline/BeamLine.h"
#include "beamline/line_charge_states.h"
#include "nucdata/Cproj.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "views/ProgramFonts.h"
#include "views/calculation_commands.h"
#include "views/ui/TIsoTable.h"
#include "views/ui/TNavigation.h"
#include "session/Session.h"

#include <QColor>
#include <QImage>
#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zefo;

namespace {

struct ChartFixture {
    test::InstalledSession state;
    ProgramFonts fonts = MakeProgramFonts(96);
    TIsoTable chart{nullptr, fonts, state.state()};
    struct Opened {
        int Z, N, mode;
    };
    std::vector<Opened> opened;

    ChartFixture()
    {
        chart.SetInformationOpener([this](QWidget* parent, const Celement& n, int mode) {
            EXPECT_EQ(parent, &chart);
            opened.push_back({n.GetZ(), n.GetN(), mode});
        });
        chart.resize(1000, 700);
        chart.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&chart));
    }
    Creglage& current() { return SelectedFragment(state.state().lineSetup); }
    void showNucleus(int Z, int N)
    {
        current().AssignFullyStripped(Celement(Z, N, Z, 0));
        EXPECT_TRUE(SendCommand(&chart, TIsoTable::kCmRedraw));
    }
    QPoint centreOf(int Z, int N) const
    {
        return chart.CellOnViewport(Z, N) + QPoint(chart.CellWidth() / 2, chart.CellHeight() / 2);
    }
    Color statusBackground(int status)
    {
        return Color::fromColorRef(state.state().options.scheme.decayBackground[static_cast<std::size_t>(status)]);
    }
};

QColor qcolor(Color c) { return QColor(c.r, c.g, c.b); }

TEST(TIsoTable, DrawsCellsInTheirStatusColoursAroundTheCurrentFragment)
{
    ChartFixture f;
    f.showNucleus(82, 126);
    const QImage shot = test::Screenshot(*f.chart.viewport(), "chart-208Pb");
    // 208Pb stable, 209Pb beta-, a cell of status 0 far below the line of stability: grey.
    const QPoint lead = f.centreOf(82, 126) + QPoint(0, f.chart.CellHeight() / 4);
    EXPECT_EQ(QColor(shot.pixel(lead)), qcolor(f.statusBackground(1)));
    const QPoint next = f.centreOf(82, 127) + QPoint(0, f.chart.CellHeight() / 4);
    EXPECT_EQ(QColor(shot.pixel(next)), qcolor(f.statusBackground(3)));
    const QPoint none = f.centreOf(78, 131);   // 209Pt
    EXPECT_EQ(QColor(shot.pixel(none)), QColor(128, 128, 128));
    // The name band of the cell has ink (the name).
    EXPECT_GT(test::InkIn(shot, QRect(f.chart.CellOnViewport(82, 126) + QPoint(2, 2), QSize(f.chart.CellWidth() - 4, 16)),
                          qcolor(f.statusBackground(1))),
              10);

    // The projectile 48Ca: its name band is light yellow.
    f.showNucleus(20, 28);
    const QImage ca = test::Screenshot(*f.chart.viewport(), "chart-48Ca");
    const QPoint band = f.chart.CellOnViewport(20, 28) + QPoint(3, 5);
    EXPECT_EQ(QColor(ca.pixel(band)), QColor(255, 255, 0));
}

TEST(TIsoTable, PagingScrollsByAViewAndMakesTheMiddleNucleusCurrent)
{
    ChartFixture f;
    f.showNucleus(125, 180);
    ASSERT_TRUE(SendCommand(&f.chart, 214));   // up, already at the top
    EXPECT_EQ(f.chart.ScrollPosition().row, 0);
    EXPECT_EQ(f.current().GetZ(), 130 - f.chart.VisibleRows() / 2);
    const int column = f.chart.ScrollPosition().column;
    ASSERT_TRUE(SendCommand(&f.chart, 212));   // left by a view
    EXPECT_EQ(f.chart.ScrollPosition().column, column - f.chart.VisibleColumns());
    EXPECT_EQ(f.current().GetN(), f.chart.ScrollPosition().column + f.chart.VisibleColumns() / 2);
    for (int i = 0; i < f.current().GetChargeStateCount(); ++i) {
        EXPECT_EQ(f.current().GetChargeState(i), f.current().GetZ());
    }
}

TEST(TIsoTable, ClicksOpenTheInformationWindow)
{
    ChartFixture f;
    f.showNucleus(82, 126);
    QTest::mouseDClick(f.chart.viewport(), Qt::LeftButton, {}, f.centreOf(82, 127));
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0].Z, 82);
    EXPECT_EQ(f.opened[0].N, 127);
    EXPECT_EQ(f.opened[0].mode, 1);

    // A right click makes the nucleus current, sets the range to ask down to its Z and opens the full window.
    QTest::mouseClick(f.chart.viewport(), Qt::RightButton, {}, f.centreOf(81, 126));
    ASSERT_EQ(f.opened.size(), 2u);
    EXPECT_EQ(f.opened[1].Z, 81);
    EXPECT_EQ(f.opened[1].mode, 0);
    EXPECT_EQ(f.current().GetZ(), 81);
    EXPECT_EQ(f.current().GetN(), 126);
    EXPECT_EQ(f.state.state().calculation.abrasionRange.callerMode, 1);
    EXPECT_EQ(f.state.state().calculation.abrasionRange.lastZ, 81);

    // A calculation the user cancels clears the flag: no window.
    f.chart.showInformation = false;
    SetMainCommandWindow(nullptr);
    struct MainStandIn : QObject, CommandTarget {
        MainStandIn() : CommandTarget(this) {}
    } main;
    main.addCommandTable().on(TIsoTable::kCmCalculateCurrent, [&] { f.chart.showInformation = false; });
    SetMainCommandWindow(&main);
    QTest::mouseClick(f.chart.viewport(), Qt::RightButton, {}, f.centreOf(80, 126));
    SetMainCommandWindow(nullptr);
    EXPECT_EQ(f.opened.size(), 2u);
}

} // namespace

namespace {

// A main window stand-in that records the commands the overview sends.
struct RecordingMain : QObject, CommandTarget {
    std::vector<int> commands;
    RecordingMain() : CommandTarget(this)
    {
        addCommandTable().onRange(220, 230, [this](int id) { commands.push_back(id); }).on(26204, [this] {
            commands.push_back(26204);
        });
    }
};

TEST(TNavigation, DrawsTheMiniatureAndSendsTheClickedArea)
{
    test::InstalledSession state;
    Session& s = state.state();
    SelectedFragment(s.lineSetup).AssignFullyStripped(Celement(6, 6, 6, 0));
    RecordingMain main;
    SetMainCommandWindow(&main);
    TNavigation overview(nullptr, s);
    overview.resize(232, 139);
    overview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overview));
    const OverviewLayout& o = overview.Layout();
    ASSERT_EQ(o.t, 90);
    const QImage shot = test::Screenshot(overview, "overview-map");
    const auto status = [&](int code) {
        const Color c = Color::fromColorRef(s.options.scheme.decayBackground[static_cast<std::size_t>(code)]);
        return QColor(c.r, c.g, c.b);
    };
    // 208Pb stable and 132Sn beta- at their pixels (half a pixel per nucleus across, one up).
    EXPECT_EQ(QColor(shot.pixel(o.x0 + 63, o.y0 - 82)), status(1));
    EXPECT_EQ(QColor(shot.pixel(o.x0 + 41, o.y0 - 50)), status(3));
    // The box of the current fragment, 12C: white inside a black frame.
    const Rect box = o.BoxOf(6, 6);
    EXPECT_EQ(QColor(shot.pixel(box.left, (box.top + box.bottom) / 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel((box.left + box.right) / 2, (box.top + box.bottom) / 2)), QColor(Qt::white));

    // A click on 208Pb makes it current and asks the main window to centre the chart (221).
    QTest::mouseClick(&overview, Qt::LeftButton, {}, QPoint(o.x0 + 63, o.y0 - 82));
    EXPECT_EQ(SelectedFragment(s.lineSetup).GetZ(), 82);
    EXPECT_EQ(SelectedFragment(s.lineSetup).GetN(), 126);
    QTest::mouseClick(&overview, Qt::RightButton, {}, QPoint(231, 70));   // the right paging area
    QTest::mouseClick(&overview, Qt::LeftButton, {}, QPoint(30, 18));     // the projectile label
    EXPECT_EQ(main.commands, (std::vector<int>{221, 223, 26204}));
    EXPECT_EQ(SelectedFragment(s.lineSetup).GetZ(), 20);                  // 48Ca
    SetMainCommandWindow(nullptr);
}

} // namespace

namespace {

// Runs a pick on the chart with `during` done inside it, as the user's input would come.
int pickWith(TIsoTable& chart, Creglage& fragment, const std::function<void()>& during)
{
    QTimer::singleShot(0, during);
    return chart.PickNucleus(fragment);
}

TEST(TIsoTable, PickTakesAnExistingNucleusAndEndsOnRightClickOrAForeignScroll)
{
    ChartFixture f;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    f.showNucleus(82, 126);
    Creglage picked(f.state.state().options.option, 1, 0, 1);
    // A click on a nucleus that does not exist is ignored; the next one on 208Pb is taken.
    const int taken = pickWith(f.chart, picked, [&] {
        QTest::mouseClick(f.chart.viewport(), Qt::LeftButton, {}, f.centreOf(78, 131));
        EXPECT_TRUE(f.chart.Picking());
        QTest::mouseClick(f.chart.viewport(), Qt::LeftButton, {}, f.centreOf(82, 126));
    });
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(picked.GetZ(), 82);
    EXPECT_EQ(picked.GetN(), 126);
    for (int i = 0; i < picked.GetChargeStateCount(); ++i) {
        EXPECT_EQ(picked.GetChargeState(i), 82);
    }
    EXPECT_EQ(f.current().GetZ(), 82);
    EXPECT_FALSE(f.chart.Picking());
    ASSERT_GE(hooks.statusTexts.size(), 2u);
    EXPECT_EQ(hooks.statusTexts.front(), "Click left button of mouse to Choose a nucleus, right button to Cancel");
    EXPECT_EQ(hooks.statusTexts.back(), "");

    // Keys reach no widget meanwhile; a right click on another window cancels.
    QLineEdit other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const int cancelled = pickWith(f.chart, picked, [&] {
        QTest::keyClicks(&other, "abc");
        QTest::mouseClick(&other, Qt::RightButton);
    });
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(other.text(), QString());
    // Scrolling another window ends the pick.
    const int scrolled = pickWith(f.chart, picked, [&] {
        QWheelEvent wheel(QPointF(5, 5), other.mapToGlobal(QPointF(5, 5)), {}, {0, -120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&other, &wheel);
    });
    EXPECT_EQ(scrolled, -1);
    EXPECT_TRUE(f.opened.empty());   // the clicks of the pick open no information window
}

// The window system hands a click to the top-level window before the widget under the pointer: the pick
// lets it through there, so that a click on a cell takes the nucleus, a click on the overview moves the
// chart, and a right click still cancels.
TEST(TIsoTable, PickTakesClicksAsTheWindowSystemDeliversThem)
{
    ChartFixture f;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    RecordingMain main;
    SetMainCommandWindow(&main);
    TNavigation overview(nullptr, f.state.state());
    overview.resize(232, 139);
    overview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overview));
    f.chart.SetOverview(&overview);
    f.showNucleus(82, 126);
    Creglage picked(f.state.state().options.option, 1, 0, 1);

    const int taken = pickWith(f.chart, picked, [&] {
        const OverviewLayout& o = overview.Layout();
        test::ClickThroughWindow(&overview, Qt::LeftButton, QPoint(o.x0 + 41, o.y0 - 50));   // 132Sn
        EXPECT_EQ(f.current().GetZ(), 50);
        EXPECT_TRUE(f.chart.Picking());
        f.showNucleus(82, 126);
        test::ClickThroughWindow(f.chart.viewport(), Qt::LeftButton, f.centreOf(82, 124));
    });
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(picked.HasZA(206, 82));
    EXPECT_EQ(f.current().GetN(), 124);
    EXPECT_EQ(main.commands, std::vector<int>{221});

    const int cancelled = pickWith(f.chart, picked, [&] {
        test::ClickThroughWindow(f.chart.viewport(), Qt::RightButton, f.centreOf(82, 126));
    });
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(picked.HasZA(206, 82));
    EXPECT_TRUE(f.opened.empty());
    f.chart.SetOverview(nullptr);
    SetMainCommandWindow(nullptr);
}

TEST(TIsoTable, PickEndsWhenTheChartGoesAndLetsTheOverviewMoveTheChart)
{
    test::InstalledSession state;
    RecordingMain main;
    SetMainCommandWindow(&main);
    const ProgramFonts fonts = MakeProgramFonts(96);
    auto* chart = new TIsoTable(nullptr, fonts, state.state());
    TNavigation overview(nullptr, state.state());
    overview.resize(232, 139);
    overview.show();
    chart->SetOverview(&overview);
    chart->resize(800, 600);
    chart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
    Creglage picked(state.state().options.option, 1, 0, 1);
    const OverviewLayout& o = overview.Layout();
    const int result = pickWith(*chart, picked, [&] {
        QTest::mouseClick(&overview, Qt::LeftButton, {}, QPoint(o.x0 + 41, o.y0 - 50));   // 132Sn
        EXPECT_EQ(SelectedFragment(state.state().lineSetup).GetZ(), 50);
        delete chart;
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(main.commands, std::vector<int>{221});
    SetMainCommandWindow(nullptr);
}

// The chart's tooltip as the user meets it: a calculated fission product of a 238U beam under EPAX 3.1a names
// its rate and says that the formula is asked outside its domain.
TEST(TIsoTable, TheToolTipOfACellSaysWhenTheModelIsOutsideItsDomain)
{
    ChartFixture f;
    Session& s = f.state.state();
    s.options.option.Display_ChargeState = 1;
    s.options.option.Mechanism_Reaction = 0;
    s.options.option.Mechanism_CrossSection = EPAX::kEpax31a;
    s.options.option.Display_display1 = Ccalc::kProductionRate;
    ASSERT_TRUE(s.lineSetup.projectile->SetZNQ(92, 146, 92));
    (void)ResizeChargeStateArrays(s.options.option, *s.lineSetup.line);
    CalculatedFragments(s.calculation).fragments.clear();
    auto entry = std::make_unique<Ccalc>(50, 82);
    entry->SizeValueArray();
    entry->SizeChargeStates();
    entry->SetAllChargeStates(50);
    entry->SetMechanism(0);
    entry->SetValue(Ccalc::kProductionRate, 1234.0);
    entry->SetValue(Ccalc::kTotalTransmission, 0.25);
    CalculatedFragments(s.calculation).fragments.push_back(std::move(entry));
    f.showNucleus(50, 82);

    const QPoint at = f.centreOf(50, 82);
    QHelpEvent help(QEvent::ToolTip, at, f.chart.viewport()->mapToGlobal(at));
    QApplication::sendEvent(f.chart.viewport(), &help);
    const QString tip = QToolTip::text();
    EXPECT_TRUE(tip.startsWith("132Sn\nupper: ")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("EPAX 3.1a has no fission: 132Sn from 238U is mostly a fission product"))
        << tip.toStdString();
    QToolTip::hideText();
    CalculatedFragments(s.calculation).fragments.clear();
}

} // namespace
