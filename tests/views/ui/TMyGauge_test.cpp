// The progress window as the user sees it, alone and as the progress window of the program's user hooks.
#include "views/ui/TMyGauge.h"

#include "platform/ui/QtUserHooks.h"
#include "platform/ui/controls.h"

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// Pixels of a band of rows that are far from the background, counted by colour: (blue-ish, red-ish).
std::pair<int, int> InkInRows(const QImage& image, int top, int bottom)
{
    int blue = 0, red = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            blue += c.blue() > 150 && c.red() < 100 && c.green() < 150;
            red += c.red() > 150 && c.green() < 100 && c.blue() < 150;
        }
    return {blue, red};
}

} // namespace

TEST(TMyGauge, PlacedAtTheScreenCentreMovedByTheOffsets)
{
    struct Row { QSize screen; int dx, dy; QPoint expected; };
    const Row rows[] = {
        {{1024, 768}, 0, 0, {362, 84}},
        {{800, 600}, 300, 200, {550, 200}},
        {{1280, 1024}, 0, 280, {490, 492}},
        {{1023, 767}, 0, 0, {361, 83}},   // halves rounded toward zero
    };
    for (const Row& row : rows)
        EXPECT_EQ(TMyGauge::Placement(row.screen, row.dx, row.dy), row.expected);

    TMyGauge gauge(nullptr, "Cross sections", 250, 200);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(gauge.pos(), TMyGauge::Placement(screen, 250, 200));
    EXPECT_EQ(gauge.size(), QSize(300, 200));
    EXPECT_EQ(gauge.windowTitle(), QStringLiteral("Cross sections"));
}

TEST(TMyGauge, ThePercentageCountsOnlyOnceStartedAndStaysIn0To100)
{
    TMyGauge gauge(nullptr, "Scan", 0, 0);
    auto* bar = FindControl<QProgressBar>(&gauge, TMyGauge::kBarId);
    ASSERT_NE(bar, nullptr);
    const int before = bar->value();
    gauge.SetPercent(50);
    EXPECT_EQ(bar->value(), before);
    EXPECT_FALSE(gauge.running());
    EXPECT_FALSE(gauge.isVisible());

    gauge.Start();
    EXPECT_TRUE(gauge.isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    struct Row { int percent, shown; } rows[] = {{20, 20}, {150, 100}, {-5, 0}, {70, 70}, {100, 100}};
    for (const Row& row : rows) {
        gauge.SetPercent(row.percent);
        EXPECT_EQ(bar->value(), row.shown) << row.percent;
    }
    gauge.Close();
    EXPECT_FALSE(gauge.isVisible());
}

TEST(TMyGauge, ShowsItsTextsAndTheMessageLine)
{
    TMyGauge gauge(nullptr, "Optimal target", 0, 0);
    gauge.Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    const QImage plain = gauge.grab().toImage();
    EXPECT_EQ(QColor(plain.pixel(2, 2)), QColor(176, 216, 224));
    // " Be patient, I'm working ...." in blue from y = 20; the calm line in red ending at y = 180.
    EXPECT_GT(InkInRows(plain, 20, 36).first, 50);
    EXPECT_GT(InkInRows(plain, 160, 180).second, 50);
    // The message line (between the first text and the bar) stays empty until a message is set.
    EXPECT_EQ(InkInRows(plain, 38, 60).second, 0);
    gauge.SetMessage("Z = 50");
    ASSERT_TRUE(gauge.message().has_value());
    gauge.repaint();
    const QImage withMessage = gauge.grab().toImage();
    EXPECT_TRUE(withMessage.save(QStringLiteral("progress-window.png"), "PNG"));   // kept beside the test
    EXPECT_GT(InkInRows(withMessage, 38, 60).second, 20);
    gauge.SetMessage("");
    EXPECT_FALSE(gauge.message().has_value());
    gauge.SetMessage("Z = 51");
    gauge.ClearMessage();
    EXPECT_FALSE(gauge.message().has_value());
}

TEST(TMyGauge, IsTheProgressWindowOfTheUserHooks)
{
    QtUserHooks hooks;
    hooks.progressWindow = MakeGaugeProgressWindow;
    hooks.progressStart("Area of nuclei");
    QPointer<TMyGauge> gauge;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = qobject_cast<TMyGauge*>(w); g && g->isVisible())
            gauge = g;
    ASSERT_FALSE(gauge.isNull());
    EXPECT_EQ(gauge->windowTitle(), QStringLiteral("Area of nuclei"));
    hooks.progressSetPercent(40);
    EXPECT_EQ(FindControl<QProgressBar>(gauge, TMyGauge::kBarId)->value(), 40);
    hooks.progressStop();
    EXPECT_TRUE(gauge.isNull());
}
