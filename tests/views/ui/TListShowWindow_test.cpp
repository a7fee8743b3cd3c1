// The formatted text window as the user meets it: coloured and bold headings, closing by a right click
// or ESC, saving the raw lines.
#include "views/ui/TListShowWindow.h"

#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "views/ui/TMyButton.h"
#include "views/ui/TShowMCtrans.h"
#include "views/ui/TShowCalc.h"
#include "platform/ExternalLinks.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QToolTip>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// A window made on a 1200 by 800 screen (800 pixels wide, buttons at 700), shown 700 by 300.
QPointer<TListShowWindow> Shown(int mode, const std::vector<std::string>& lines)
{
    ScopedScreenMetrics screen({1200, 800, 23});
    QPointer<TListShowWindow> w = new TListShowWindow(nullptr, 60, mode, "/tmp");
    for (const std::string& line : lines) w->AddLine(line);
    w->resize(700, 300);
    w->Create();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    w->UpdateMetrics();
    return w;
}

int Count(const QImage& image, const QRect& area, QRgb colour)
{
    return test::PixelsIn(image, area, [&](const QColor& c) {
        return std::abs(c.red() - qRed(colour)) < 40 && std::abs(c.green() - qGreen(colour)) < 40
            && std::abs(c.blue() - qBlue(colour)) < 40;
    });
}

} // namespace

TEST(TListShowWindow, DrawsEachLineInTheStyleOfItsMarkers)
{
    ScopedSession state;
    QPointer<TListShowWindow> w = Shown(0, {"_+Title", "-_text", "  ", " -green"});
    EXPECT_EQ(w->blankLine(), std::string(199, ' '));
    EXPECT_EQ(w->ruleLine(), std::string(44, '-'));
    const QImage shot = test::Screenshot(*w->viewport(), "formatted-list");
    const int h = w->lineHeight();
    const int textRight = 600;
    const auto row = [&](int i) { return QRect(0, i * h + 2, textRight, h); };   // text cells start 2 pixels down
    EXPECT_GT(Count(shot, row(0), 0xFF0000), 10);     // "Title" in light red
    EXPECT_EQ(Count(shot, row(0), 0x0000FF), 0);
    EXPECT_GT(Count(shot, row(1), 0x0000FF), 10);     // "text" in light blue
    EXPECT_EQ(test::InkIn(shot, row(2).adjusted(0, 2, 0, -2), w->palette().color(QPalette::Base)), 0);
    EXPECT_GT(Count(shot, row(3), 0x069030), 10);
    // The markers are not drawn: "Title" starts at the left margin as "text" does.
    const QColor base = w->palette().color(QPalette::Base);
    EXPECT_NEAR(test::InkBounds(shot.copy(row(0)), base).left(), test::InkBounds(shot.copy(row(1)), base).left(), 2);
    // The buttons stand at seven eighths of the width.
    auto* print = FindControl<TMyButton>(w.data(), TListShowWindow::CM_PRINT);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->geometry(), QRect(700, 2, 125, 25));
    EXPECT_NE(FindControl<TMyButton>(w.data(), TListShowWindow::CM_FILESAVE), nullptr);
    w->close();
}

TEST(TListShowWindow, RightClickAndEscapeClose)
{
    ScopedSession state;
    QPointer<TListShowWindow> w = Shown(2, {" a", " b"});
    EXPECT_EQ(FindControl<TMyButton>(w.data(), TListShowWindow::CM_PRINT), nullptr);   // mode 2 makes none
    QTest::mouseClick(w->viewport(), Qt::RightButton, {}, QPoint(300, 150));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, test::kPatience_ms))
        << "a right click closes the window";
    w = Shown(0, {" a"});
    QTest::keyClick(w.data(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, test::kPatience_ms))
        << "Escape closes the window";
}

// The right click closes the window, so Ctrl+C alone copies: the text as shown, without its markers.
TEST(TListShowWindow, CtrlCCopiesTheShownText)
{
    ScopedSession state;
    struct Row {
        int mode;
        std::vector<std::string> lines;
        const char* copied;
    };
    const Row rows[] = {
        {0, {"_+Title", "-_text", "  ", " -green"}, "Title\ntext\n\ngreen\n"},
        {2, {" heading", "_sub", "x"}, "heading\nsub\n\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        QPointer<TListShowWindow> w = Shown(row.mode, row.lines);
        QGuiApplication::clipboard()->clear();
        w->setFocus();
        QTest::keyClick(w.data(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), row.copied);
        EXPECT_FALSE(w.isNull());   // the copy leaves the window open
        delete w.data();
    }
}


TEST(TListShowWindow, SavesRawLinesAndSaysWhenItCannot)
{
    ScopedSession state;
    test::TempDir dir;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    QPointer<TListShowWindow> w = Shown(0, {"_+Title\n", "-_text"});
    EXPECT_FALSE(w->AddLine(""));
    const std::string saved = (dir / "stats.txt").string();
    ASSERT_TRUE(w->SaveToFile(saved));
    EXPECT_EQ(test::ReadFile(saved), "_+Title\n-_text\n");
    std::filesystem::create_directory(dir / "folder");
    EXPECT_FALSE(w->SaveToFile((dir / "folder").string()));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Could not write " + (dir / "folder").string() + ": Is a directory");
    EXPECT_EQ(test::ReadFile(saved), "_+Title\n-_text\n");
    w->close();
}

TEST(TShowMCtrans, ShowsTheRunWithItsHeadingsInColour)
{
    ScopedSession state;
    ScopedScreenMetrics screen({1200, 800, 23});
    MonteCarloStatsReport::Run run;
    run.title = "132Sn";
    MCEventCounters target;
    target.P[0] = 200;
    target.P[1] = 50;
    target.L[1] = 150;
    run.blocks = {{"Target", target, false, true, false, 0}};
    run.isotopes = {{"132Sn", 50, 200, 50, 82, 1, {50}}};
    QPointer<TShowMCtrans> w = new TShowMCtrans(nullptr, run, "/tmp");
    w->resize(800, 400);
    w->Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    EXPECT_EQ(w->windowTitle(), " Monte Carlo transmission statistics by blocks");
    EXPECT_EQ(w->lines(), MonteCarloStatsReport::Build(run));
    const QImage shot = test::Screenshot(*w->viewport(), "mc-statistics");
    const int h = w->lineHeight();
    // Line 1 "_-132Sn" is drawn (bold, green); the "_+All" line in light red.
    std::size_t all = 0;
    while (all < w->lines().size() && w->lines()[all].rfind("_+All", 0) != 0) ++all;
    ASSERT_LT(all, w->lines().size());
    EXPECT_GT(Count(shot, QRect(0, static_cast<int>(all) * h + 2, 600, h), 0xFF0000), 10);
    EXPECT_GT(test::InkIn(shot, QRect(0, h + 2, 600, h), w->palette().color(QPalette::Base)), 10);
    w->close();
}

TEST(TShowCalc, ButtonsByModeLookUpsAndHeadingColours)
{
    ScopedSession state;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    ScopedScreenMetrics screen({1200, 800, 23});
    const Celement lead(82, 126, 82, 0);
    std::vector<int> opened;
    const std::vector<std::string> text{" ", "  208Pb  stable", " ", "_heading", " plain"};

    QPointer<TShowCalc> info = new TShowCalc(nullptr, "/tmp", lead, 1, text, {}, nullptr);
    EXPECT_EQ(info->findChild<TMyButton*>(QStringLiteral("Transm.Analysis")), nullptr);
    EXPECT_NE(info->findChild<TMyButton*>(QStringLiteral("Chemistry - Pb")), nullptr);
    EXPECT_EQ(info->findChild<TMyButton*>(QStringLiteral("Discovery")), nullptr);
    delete info.data();

    TShowCalc::Buttons optional;
    optional.discovery = true;
    QPointer<TShowCalc> w =
        new TShowCalc(nullptr, "/tmp", lead, 0, text, optional, [&](int resource) { opened.push_back(resource); });
    EXPECT_EQ(w->windowTitle().toStdString(), "statistics:  " + lead.Name());
    auto* transm = w->findChild<TMyButton*>(QStringLiteral("Transm.Analysis"));
    auto* print = w->findChild<TMyButton*>(QStringLiteral("Print"));
    ASSERT_NE(transm, nullptr);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(transm->geometry(), QRect(700, 2, 125, 25));   // seven eighths of the 800-pixel width
    EXPECT_EQ(print->geometry(), QRect(700, 29, 125, 25));
    ASSERT_NE(w->findChild<TMyButton*>(QStringLiteral("Discovery")), nullptr);

    QTest::mouseClick(w->findChild<TMyButton*>(QStringLiteral("A , Z     NNDC")), Qt::LeftButton);
    QTest::mouseClick(w->findChild<TMyButton*>(QStringLiteral("ZEFO++ database")), Qt::LeftButton);
    QTest::mouseClick(w->findChild<TMyButton*>(QStringLiteral("Discovery")), Qt::LeftButton);
    ASSERT_EQ(hooks.openedDocuments.size(), 1u);
    EXPECT_EQ(hooks.openedDocuments[0], ProgramExternalLinks().NndcNucleus(82, 126));
    EXPECT_EQ(opened, std::vector<int>{1541});
    EXPECT_EQ(hooks.mainWindowCommands, std::vector<int>{19061});

    w->Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    w->resize(900, 400);
    // The column follows the right edge.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return print->x() == w->viewport()->width() - 127; }, test::kPatience_ms));
    EXPECT_EQ(print->x(), w->viewport()->width() - 127);
    const QImage shot = test::Screenshot(*w->viewport(), "isotope-information");
    const int h = w->lineHeight();
    EXPECT_GT(Count(shot, QRect(0, h + 2, 600, h), 0xFF0000), 10);      // line 1 in light red
    EXPECT_GT(Count(shot, QRect(0, 3 * h + 2, 600, h), 0x0000FF), 10);  // "_heading" in light blue
    EXPECT_GT(test::InkIn(shot, QRect(print->x(), 2, 125, 25), w->palette().color(QPalette::Base)), 50);
    w->close();
}

// The nucleus information window closes on a right click, so its copy is the key's alone: the mouse
// resting on the text shows the hint that names Ctrl+C, the key copies what is shown, and the right click
// still closes.
TEST(TShowCalc, TheTextSaysThatCtrlCCopiesAndTheRightClickCloses)
{
    ScopedSession state;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    ScopedScreenMetrics screen({1366, 768, 23});
    const Celement lead(82, 126, 82, 0);
    const std::vector<std::string> lines{" ", "  208Pb  stable", " plain"};
    QPointer<TShowCalc> w = new TShowCalc(nullptr, "/tmp", lead, 1, lines, {}, nullptr);
    w->Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    QWidget* text = w->viewport();
    const QPoint at(60, 20);
    QHelpEvent rest(QEvent::ToolTip, at, text->mapToGlobal(at));
    QApplication::sendEvent(text, &rest);
    // (QTest's QTRY macros report to QTest, not to this test: the waits are asserted here.)
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, test::kPatience_ms))
        << "no hint on the text";
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Ctrl+C copies"))) << QToolTip::text().toStdString();
    QToolTip::hideText();

    QGuiApplication::clipboard()->clear();
    w->setFocus();
    QTest::keyClick(w.data(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_NE(QGuiApplication::clipboard()->text().toStdString().find("208Pb  stable"), std::string::npos);
    QTest::mouseClick(text, Qt::RightButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.isNull(); }, test::kPatience_ms))
        << "the right click did not close it";
}
