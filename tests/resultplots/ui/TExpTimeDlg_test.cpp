// The elapsed time of a calculation over many nuclei: the two texts for times around the hour and day
// boundaries, past 99 hours and below zero, the window as drawn, and its modeless opening through the
// program's registry.
#include "resultplots/ui/TExpTimeDlg.h"

#include "app/dialog_registrations.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

TEST(TExpTimeDlg, ShowsHoursMinutesSecondsAndSeconds)
{
    struct Row { int seconds; const char* clock; const char* total; };
    const Row rows[] = {
        {3725, "01:02:05", "3725"},
        {0, "00:00:00", "0"},
        {59, "00:00:59", "59"},
        {3600, "01:00:00", "3600"},
        {86399, "23:59:59", "86399"},
        {359999, "99:59:59", "359999"},
        {360000, "100:00:00", "360000"},
        {-5, "00:00:00", "0"},   // the clock set back during the run
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        TExpTimeDlg dialog(nullptr, row.seconds);
        dialog.show();
        EXPECT_EQ(CellText(&dialog, TExpTimeDlg::kClockText), row.clock);
        EXPECT_EQ(CellText(&dialog, TExpTimeDlg::kSecondsText), row.total);
    }
}

TEST(TExpTimeDlg, IsDrawnWithInkInBothTexts)
{
    TExpTimeDlg dialog(nullptr, 3725);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Expended time to calculate all nuclei");
    const QImage shot = test::Screenshot(dialog, "elapsed-time");
    const QColor background = dialog.palette().color(QPalette::Window);
    for (const int id : {TExpTimeDlg::kClockText, TExpTimeDlg::kSecondsText, IDCANCEL}) {
        QWidget* c = dialog.control(id);
        const QRect area(c->mapTo(&dialog, QPoint(0, 0)), c->size());
        EXPECT_GT(test::InkIn(shot, area, background), 20) << id;
    }
}

TEST(TExpTimeDlg, OpensBesideTheMainWindowUntilQuit)
{
    ScopedSession session;
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    EXPECT_EQ(registry.Open(TExpTimeDlg::kResource, {nullptr, session.state(), 3725}), IDOK);
    auto* first = qobject_cast<TExpTimeDlg*>(registry.OpenDialog(TExpTimeDlg::kResource));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(CellText(first, TExpTimeDlg::kClockText), "01:02:05");
    // A second run opens another window beside the first.
    EXPECT_EQ(registry.Open(TExpTimeDlg::kResource, {nullptr, session.state(), 12}), IDOK);
    auto* second = qobject_cast<TExpTimeDlg*>(registry.OpenDialog(TExpTimeDlg::kResource));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(CellText(second, TExpTimeDlg::kSecondsText), "12");
    QTest::mouseClick(first->control(IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(first->isVisible());
    registry.Close(TExpTimeDlg::kResource);
}
