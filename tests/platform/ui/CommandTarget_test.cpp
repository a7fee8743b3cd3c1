#include "platform/ui/CommandTarget.h"
#include "platform/ui/waits.h"
#include "platform/ui/window_commands.h"
#include "support/patience.h"
#include "ui_test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

// Two class levels, each with its own table, as a window derived from another.
class BaseWindow : public QObject, public CommandTarget {
public:
    BaseWindow() : CommandTarget(this)
    {
        addCommandTable()
            .on(100, [this] { handled = "base 100"; })
            .onRange(200, 299, [this](int id) { handled = "base range " + std::to_string(id); })
            .on(300, [this] { handled = "base 300"; })
            .onNotify(400, EN_CHANGE, [this] { handled = "base edit 400"; })
            .on(500, this, &BaseWindow::CmVirtual)
            .enabler(300, [](CommandEnabler& ce) { ce.enable(false); });
    }
    virtual void CmVirtual() { handled = "base virtual"; }
    std::string handled;
};

class DerivedWindow : public BaseWindow {
public:
    DerivedWindow()
    {
        addCommandTable()
            .on(100, [this] { handled = "derived 100"; })
            .on(250, [this] { handled = "derived 250"; })
            .onRange(250, 260, this, &DerivedWindow::CmRange)
            .on(100, [this] { handled = "second entry for 100"; })
            .enabler(100, this, &DerivedWindow::CeHundred);
    }
    void CmVirtual() override { handled = "derived virtual"; }
    void CmRange(int id) { handled = "derived range " + std::to_string(id); }
    void CeHundred(CommandEnabler& ce)
    {
        ce.setCheck(true);
        ce.setText("Hundred (checked)");
    }
};

} // namespace

TEST(CommandTable, DerivedTableFirstThenBaseAndFirstEntryWins)
{
    struct Row { int id; int notify; const char* handler; } rows[] = {
        {100, BN_CLICKED, "derived 100"},        // derived level before base level; its first entry wins
        {250, BN_CLICKED, "derived 250"},
        {255, BN_CLICKED, "derived range 255"},
        {261, BN_CLICKED, "base range 261"},     // outside the derived range: the base's
        {300, BN_CLICKED, "base 300"},
        {400, EN_CHANGE, "base edit 400"},
        {400, BN_CLICKED, ""},                   // a notification entry does not answer a click
        {500, BN_CLICKED, "derived virtual"},    // a base entry reaches the override
        {301, BN_CLICKED, ""},
    };
    DerivedWindow window;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        window.handled.clear();
        EXPECT_EQ(SendCommand(&window, row.id, row.notify), *row.handler != '\0');
        EXPECT_EQ(window.handled, row.handler);
    }
    QObject plain;
    EXPECT_FALSE(SendCommand(&plain, 100));      // not a command target
    EXPECT_FALSE(SendCommand(nullptr, 100));
}

TEST(CommandTable, EnablersSetUpTheCommandActions)
{
    DerivedWindow window;
    QObject owner;
    QAction* hundred = MakeCommandAction(&window, "Hundred", 100, &owner);
    QAction* threeHundred = MakeCommandAction(&window, "Three hundred", 300, &owner);
    QAction* handledOnly = MakeCommandAction(&window, "Range", 210, &owner);
    QAction* unknown = MakeCommandAction(&window, "Unknown", 999, &owner);
    QAction* plain = new QAction("No command", &owner);
    plain->setEnabled(false);

    UpdateCommandActions(&window, {hundred, threeHundred, handledOnly, unknown, plain});
    EXPECT_TRUE(hundred->isEnabled());
    EXPECT_TRUE(hundred->isChecked());
    EXPECT_EQ(hundred->text(), "Hundred (checked)");
    EXPECT_FALSE(threeHundred->isEnabled());     // its enabler says no
    EXPECT_TRUE(handledOnly->isEnabled());       // no enabler, but a handler
    EXPECT_FALSE(unknown->isEnabled());          // nothing handles it
    EXPECT_FALSE(plain->isEnabled());            // untouched
    EXPECT_EQ(CommandIdOf(plain), -1);

    hundred->trigger();
    EXPECT_EQ(window.handled, "derived 100");
}

TEST(CommandTarget, WhatAChildDoesNotAnswerGoesUpItsParents)
{
    // frame <- main window <- plot window, as the program nests them; a plain QObject in between.
    test::RecordingTarget frame;
    struct Level : QObject, CommandTarget {
        explicit Level(QObject* parent) : CommandTarget(this) { setParent(parent); }
    };
    auto* main = new Level(&frame);
    auto* between = new QObject(main);
    auto* plot = new Level(between);
    std::vector<std::string> log;
    int forwards = 0;
    main->addCommandTable()
        .on(10, [&log] { log.push_back("main 10"); })
        .on(20, [&log, &forwards, plot] {
            // The main window passes 20 on to the plot window, which does not answer it: it must not come
            // back up to the main window.
            ++forwards;
            log.push_back("main 20");
            EXPECT_FALSE(SendCommand(plot, 20));
        })
        .enabler(30, [](CommandEnabler& ce) { ce.enable(false); });
    plot->addCommandTable().on(10, [&log] { log.push_back("plot 10"); }).onNotify(40, EN_CHANGE, [] {});

    EXPECT_TRUE(SendCommand(plot, 10));          // its own handler wins
    EXPECT_TRUE(SendCommand(plot, 20));          // the main window's
    EXPECT_TRUE(SendCommand(plot, 77));          // up to the frame
    EXPECT_EQ(log, (std::vector<std::string>{"plot 10", "main 20"}));
    EXPECT_EQ(forwards, 1);
    EXPECT_EQ(frame.log, std::vector<int>{77});
    // A control's notification stays with its window.
    EXPECT_FALSE(SendCommand(plot, 41, EN_CHANGE));
    EXPECT_TRUE(frame.log.size() == 1);

    // Enable queries take the same way: the first that answers decides.
    QAction* own = MakeCommandAction(plot, "own", 10, plot);
    QAction* greyed = MakeCommandAction(plot, "greyed above", 30, plot);
    QAction* framed = MakeCommandAction(plot, "frame's", 77, plot);
    UpdateCommandActions(plot, {own, greyed, framed});
    EXPECT_TRUE(own->isEnabled());
    EXPECT_FALSE(greyed->isEnabled());
    EXPECT_TRUE(framed->isEnabled());
}

TEST(CommandTarget, SentCommandsRunAtOncePostedOnesInPostingOrder)
{
    test::RecordingTarget main;
    SetMainCommandWindow(&main);
    // A refresh that itself posts the chart redraw, as the main window does.
    main.addCommandTable().on(kCmSynchroniseState, [&main] {
        main.log.push_back(kCmSynchroniseState);
        PostCommand(&main, kCmRedrawChart);
    });

    // What a dialog does after OK.
    EXPECT_TRUE(SendToMainWindow(kCmSynchroniseState));
    PostToMainWindow(kCmRefreshSetupPanel);
    EXPECT_EQ(main.log, (std::vector<int>{kCmSynchroniseState}));   // the posted ones wait for the event loop

    QCoreApplication::processEvents();
    EXPECT_EQ(main.log, (std::vector<int>{kCmSynchroniseState, kCmRedrawChart, kCmRefreshSetupPanel}));
    SetMainCommandWindow(nullptr);
}

TEST(CommandTarget, PostedCommandIsDroppedWhenTheTargetIsGone)
{
    auto log = std::make_shared<std::vector<int>>();
    auto* target = new test::RecordingTarget;
    target->addCommandTable().on(7, [log] { log->push_back(7); });
    SetMainCommandWindow(target);
    PostCommand(target, 7);
    PostToMainWindow(7);
    delete target;
    QCoreApplication::processEvents();
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(MainCommandWindow(), nullptr);     // the guarded main-window pointer let go too
    PostToMainWindow(7);                         // no window: nothing happens
    EXPECT_FALSE(SendToMainWindow(7));
}

TEST(CommandTarget, NumberedTimersFireUntilStopped)
{
    struct Ticker : QObject, CommandTarget {
        Ticker() : CommandTarget(this) {}
        void EvTimer(int id) override { ++ticks[id]; }
        std::map<int, int> ticks;
    } ticker;
    ticker.startWindowTimer(1, 10);
    ticker.startWindowTimer(2, 40);
    ticker.startWindowTimer(3, test::kPatience_ms);   // its own period: not due while the test runs
    EXPECT_TRUE(ticker.windowTimerActive(1));
    EXPECT_FALSE(ticker.windowTimerActive(4));
    // Each fires again and again, with its id.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ticker.ticks[1] >= 3 && ticker.ticks[2] >= 2; }, test::kPatience_ms));
    EXPECT_EQ(ticker.ticks.count(3), 0u);

    ticker.stopWindowTimer(1);
    ticker.stopWindowTimer(2);
    ticker.stopWindowTimer(3);
    const auto stopped = ticker.ticks;
    WaitWithEvents(50);
    EXPECT_EQ(ticker.ticks, stopped);
    EXPECT_FALSE(ticker.windowTimerActive(1));
}

TEST(WaitWithEvents, KeepsTheEventLoopRunningForTheWholeWait)
{
    test::RecordingTarget target;
    PostCommand(&target, 42);
    QTimer::singleShot(20, &target, [&target] { target.log.push_back(43); });
    QElapsedTimer clock;
    clock.start();
    WaitWithEvents(60);
    EXPECT_GE(clock.elapsed(), 59);
    EXPECT_EQ(target.log, (std::vector<int>{42, 43}));
}
