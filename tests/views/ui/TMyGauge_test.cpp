// The progress window as the user sees it, alone and as the progress window of the program's user hooks.
#include "views/ui/TMyGauge.h"

#include "platform/ui/Artwork.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/QtCanvas.h"
#include "platform/ui/controls.h"
#include "support/screenshot.h"
#include "views/ProgramFonts.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

const QColor kBackground(176, 216, 224);

bool blueInk(const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 150; }
bool redInk(const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 150; }

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TEST(TMyGauge, PlacedAtTheScreenCentreMovedByTheOffsets)
{
    struct Row { ScreenMetrics screen; int dx, dy; QPoint expected; };
    const Row rows[] = {
        {{1024, 768, 23}, 0, 0, {362, 84}},
        {{800, 600, 23}, 300, 200, {550, 200}},
        {{1280, 1024, 23}, 0, 280, {490, 492}},
        {{1023, 767, 23}, 0, 0, {361, 83}},   // halves rounded toward zero
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen.screenWidth);
        ScopedScreenMetrics screen(row.screen);
        TMyGauge gauge(nullptr, "Cross sections", row.dx, row.dy);
        EXPECT_EQ(gauge.pos(), row.expected);
        EXPECT_EQ(gauge.size(), QSize(300, 200));
        EXPECT_EQ(gauge.windowTitle(), QStringLiteral("Cross sections"));
    }
    // Without a replacement the real (offscreen: 800 x 600) screen decides.
    const ScreenMetrics real = ScreenMetrics::current();
    TMyGauge gauge(nullptr, "Scan", 250, 200);
    EXPECT_EQ(gauge.pos(), QPoint(real.screenWidth / 2 - 150 + 250, real.screenHeight / 2 - 300 + 200));
}

TEST(TMyGauge, ThePercentageCountsOnlyOnceStartedAndStaysIn0To100)
{
    TMyGauge gauge(nullptr, "Scan", 0, 0);
    auto* bar = FindControl<QProgressBar>(&gauge, TMyGauge::kBarId);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(5, 65, 285, 30));
    EXPECT_EQ(bar->value(), 0);
    gauge.SetPercent(50);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(gauge.running());
    EXPECT_FALSE(bar->isVisibleTo(&gauge));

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

TEST(TMyGauge, ShowsItsTextsPictureAndMessageLine)
{
    TMyGauge gauge(nullptr, "Optimal target", 0, 0);
    gauge.Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    const QImage plain = test::Screenshot(gauge, "progress-window-started");
    EXPECT_EQ(plain.pixelColor(2, 2), kBackground);
    // " Be patient, I'm working ...." in blue from y = 20; the calm line in red ending at y = 180.
    EXPECT_GT(test::PixelsIn(plain, QRect(0, 20, 300, 16), blueInk), 50);
    EXPECT_GT(test::PixelsIn(plain, QRect(0, 160, 300, 20), redInk), 50);
    // The message line (between the first text and the bar) stays empty until a message is set.
    EXPECT_EQ(test::InkIn(plain, QRect(0, 38, 300, 22), kBackground), 0);

    // The picture sits centred between the bar and the calm line, whose height the window measures in
    // its font: the first nucleus of the picture is blue.
    ASSERT_TRUE(Artwork::hasBitmap(TMyGauge::kPictureId));
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    QtCanvas dc(painter);
    dc.setFont(MakeProgramFonts(gauge.logicalDpiY()).font(1));
    const int calmHeight = dc.textExtent("Restez calme...... Tout va bien!").cy;
    const QPoint picture = TMyGauge::PicturePlace({224, 32}, calmHeight);
    EXPECT_EQ(picture, QPoint(38, ((180 - calmHeight) + 95 - 32) / 2));
    EXPECT_EQ(plain.pixelColor(picture + QPoint(6, 7)), QColor(60, 110, 230));
    EXPECT_EQ(plain.pixelColor(picture + QPoint(-2, 7)), kBackground);

    gauge.SetMessage("Z = 50");
    ASSERT_TRUE(gauge.message().has_value());
    const QImage withMessage = test::Screenshot(gauge, "progress-window");
    EXPECT_GT(test::PixelsIn(withMessage, QRect(0, 38, 300, 22), redInk), 20);
    gauge.SetMessage(nullptr);   // a null text removes the line
    EXPECT_FALSE(gauge.message().has_value());
    EXPECT_EQ(test::InkIn(test::Screenshot(gauge, "progress-window-cleared"), QRect(0, 38, 300, 22), kBackground), 0);
}

TEST(TMyGauge, ClearingWithoutAMessageDoesNotRepaint)
{
    TMyGauge gauge(nullptr, "Scan", 0, 0);
    gauge.Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    QCoreApplication::processEvents();
    PaintCounter counter(&gauge);
    gauge.ClearMessage();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    gauge.SetMessage("");
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(gauge.message(), std::optional<std::string>(""));
    counter.paints = 0;
    gauge.ClearMessage();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

TEST(TMyGauge, IsTheProgressWindowOfTheUserHooksAtTheCallersPlace)
{
    QtUserHooks hooks;
    hooks.progressWindow = MakeGaugeProgressWindow;
    const auto shownGauge = [] {
        QPointer<TMyGauge> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* g = qobject_cast<TMyGauge*>(w); g && g->isVisible())
                found = g;
        return found;
    };
    // Each calculation's window opens where the calculation asks: the screen's centre moved by its offset.
    {
        ScopedScreenMetrics screen({1024, 768, 23});
        struct Row { ProgressOffset offset; QPoint expected; };
        const Row rows[] = {{{}, {362, 84}}, {{300, 200}, {662, 284}}, {{0, 280}, {362, 364}}};
        for (const Row& row : rows) {
            SCOPED_TRACE(row.offset.y);
            hooks.progressStart("Building distributions", row.offset);
            const QPointer<TMyGauge> placed = shownGauge();
            ASSERT_FALSE(placed.isNull());
            EXPECT_EQ(placed->pos(), row.expected);
            hooks.progressStop();
            EXPECT_TRUE(placed.isNull());
        }
    }

    hooks.progressStart("Area of nuclei");
    QPointer<TMyGauge> gauge = shownGauge();
    ASSERT_FALSE(gauge.isNull());
    EXPECT_EQ(gauge->windowTitle(), QStringLiteral("Area of nuclei"));
    hooks.progressSetPercent(40);
    EXPECT_EQ(FindControl<QProgressBar>(gauge, TMyGauge::kBarId)->value(), 40);
    hooks.progressMessage("Initialization");
    EXPECT_EQ(gauge->message(), std::optional<std::string>("Initialization"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gauge));
    EXPECT_GT(test::PixelsIn(test::Screenshot(*gauge, "progress-window-hooks-message"), QRect(0, 38, 300, 22),
                             redInk), 20);
    hooks.progressMessage("");                         // the line goes again
    EXPECT_FALSE(gauge->message().has_value());
    hooks.progressStop();
    EXPECT_TRUE(gauge.isNull());
}
