// The decorative animation as the user meets it: a child of a window that takes its clicks, ticking on
// its timer, repainted into a screenshot.
#include "views/ui/TSpeedBallWindow.h"

#include "platform/ui/Artwork.h"
#include "platform/ui/Window.h"
#include "support/screenshot.h"
#include "views/s_court_ball.h"
#include "views/speed_court.h"
#include "views/ui/TSpeedCourt.h"

#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;

namespace {

// Stands for the main window: writes down the commands it gets.
class RecordingWindow : public Window {
public:
    RecordingWindow()
    {
        addCommandTable().onRange(0, 65535, [this](int id) { log.push_back(id); });
        resize(400, 300);
    }
    std::vector<int> log;
};

std::vector<QImage> programSprites()
{
    std::vector<QImage> sprites;
    for (const int first : {TSpeedBallWindow::kFirstSpriteSet0, TSpeedBallWindow::kFirstSpriteSet1})
        for (int frame = 0; frame < TSpeedCourt::kFrames; ++frame)
            sprites.push_back(Artwork::image(first + frame));
    return sprites;
}

// The animation of a 155 x 139 window, shown and set up. Its timer, started as the window shows, is
// stopped at once, before any event is handled, so that the test alone decides when it ticks.
struct Animation {
    RecordingWindow main;
    TSpeedBallWindow* window = new TSpeedBallWindow(&main);
    bool timerStarted = false;

    explicit Animation(QSize size = {155, 139})
    {
        window->setGeometry(QRect(QPoint(10, 10), size));
        main.show();
        timerStarted = window->windowTimerActive(TSpeedBallWindow::kTimer);
        window->stopWindowTimer(TSpeedBallWindow::kTimer);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            window->EvTimer(TSpeedBallWindow::kTimer);
    }
    const TSpeedCourt& court() const { return *window->court(); }
};

int nonBlack(const QImage& canvas)
{
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            count += canvas.pixelIndex(x, y) != 0;
    return count;
}

} // namespace

TEST(TSpeedBallWindow, TheBallPicturesAreEightBitFramesOfOneColourTable)
{
    const std::vector<QImage> sprites = programSprites();
    ASSERT_EQ(sprites.size(), 20u);
    for (std::size_t k = 0; k < sprites.size(); ++k) {
        SCOPED_TRACE(k);
        const QImage& s = sprites[k];
        const int size = kCourtFrameSizes[k % 10];
        ASSERT_EQ(s.format(), QImage::Format_Indexed8);
        EXPECT_EQ(s.size(), QSize(size, size));
        EXPECT_EQ(s.colorTable(), sprites[0].colorTable());
        EXPECT_EQ(s.pixelIndex(0, 0), 0);                        // the corners are transparent
        EXPECT_NE(s.pixelIndex(size / 2, size / 2), 0);          // the ball is not
        // Hydrogen shades lie in 1..127, carbon shades in 128..255.
        EXPECT_EQ(s.pixelIndex(size / 2, size / 2) >= 128, k >= 10);
    }
    EXPECT_EQ(sprites[0].colorTable().size(), 256);
    EXPECT_EQ(sprites[0].color(0), qRgb(0, 0, 0));
}

TEST(TSpeedBallWindow, ThePhasesChangeAtTheQuartersOfTheCycle)
{
    Animation a;
    struct Row {
        int ticksBefore;   // timer ticks run before this one
        int mode;          // the mode once this tick is drawn
    };
    const Row rows[] = {{0, 3}, {399, 3}, {400, 1}, {799, 1}, {800, 2}, {1199, 2}, {1200, 0}, {1599, 0}, {1600, 3}};
    int done = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ticksBefore);
        a.ticks(row.ticksBefore - done + 1);
        done = row.ticksBefore + 1;
        EXPECT_EQ(a.court().mode(), row.mode);
    }
    EXPECT_EQ(a.window->tick(), 1);   // the cycle began again
    // Another timer does nothing.
    a.window->EvTimer(1);
    EXPECT_EQ(a.window->tick(), 1);
}

TEST(TSpeedBallWindow, AnEmptyClientKeepsCanvasAndScale)
{
    Animation a;
    EXPECT_EQ(a.window->canvasSize(), QSize(124, 111));
    EXPECT_EQ(a.court().origin(), QPoint(15, 13));
    EXPECT_DOUBLE_EQ(a.window->ballScale(), 0.65 * 111 / 2.0);
    a.ticks(3);
    const QImage canvas = a.court().canvas();
    const double scale = a.window->ballScale();
    for (const QSize size : {QSize(0, 139), QSize(155, 0), QSize(0, 0)}) {
        SCOPED_TRACE(size.width());
        a.window->EvSize(size.width(), size.height());
        a.window->resize(size);
        EXPECT_EQ(a.window->canvasSize(), QSize(124, 111));
        EXPECT_DOUBLE_EQ(a.window->ballScale(), scale);
        EXPECT_EQ(a.court().canvas(), canvas);
        EXPECT_EQ(a.window->background().size(), QSize(155, 139));
    }
    // A real new size makes all of them again.
    a.window->resize(300, 200);
    EXPECT_EQ(a.window->canvasSize(), QSize(240, 160));
    EXPECT_EQ(a.court().canvas().size(), QSize(240, 160));
    EXPECT_EQ(a.window->background().size(), QSize(300, 200));
}

TEST(TSpeedBallWindow, NothingIsDrawnBeforeTheCanvasExists)
{
    TSpeedCourt court(programSprites());
    court.matrix().Scale(10, 10, 1);
    EXPECT_TRUE(court.canvas().isNull());
    EXPECT_TRUE(court.Render().isNull());
    EXPECT_NE(court.screenPoints()[0][0], 0);   // the points are placed all the same
    court.Resize({0, 50}, {});
    EXPECT_TRUE(court.canvas().isNull());

    // A window not set up yet has no court and its timer does nothing.
    RecordingWindow main;
    TSpeedBallWindow window(&main);
    window.EvTimer(TSpeedBallWindow::kTimer);
    EXPECT_EQ(window.court(), nullptr);
    EXPECT_EQ(window.tick(), 0);
}

TEST(TSpeedBallWindow, BallsAtTheEdgesStayInsideTheCanvas)
{
    // The model stretched far beyond every side of the canvas: each ball is held at its limits, a large
    // frame then reaching past the right or bottom edge; the copy is cut there (the address sanitizer
    // build checks the writes).
    struct Row {
        const char* what;
        double sx, sy, tz;
        int mode;
    };
    const Row rows[] = {
        {"largest frames, opaque", 1000, -1000, -5, 0},
        {"largest frames, transparent", 1000, -1000, -5, 1},
        {"largest frames, mirrored, erasing", -1000, 1000, -5, 2},
        {"smallest frames, cleared canvas", 1000, -1000, 20, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TSpeedCourt court(programSprites());
        court.Resize({40, 30}, {4, 3});
        court.setMode(row.mode);
        court.matrix().Scale(row.sx, row.sy, 0);
        court.matrix().Translate(20, 15, row.tz);
        for (int i = 0; i < 3; ++i) {   // the first places the large frame, the next draw it held
            court.markPointsStale();
            const QRect changed = court.Render();
            EXPECT_TRUE(QRect(0, 0, 40, 30).contains(changed)) << changed.x() << "," << changed.y();
        }
        for (const s_court_ball& ball : court.balls()) {
            EXPECT_LE(ball.left, 40 - 5);
            EXPECT_LE(ball.top, 30 - 5);
            EXPECT_GE(ball.left, 1);
            EXPECT_GE(ball.top, 1);
        }
        EXPECT_GT(nonBlack(court.canvas()), 20);
    }
}

TEST(TSpeedBallWindow, EitherMouseButtonAsksForTheAboutBox)
{
    Animation a;
    QTest::mouseClick(a.window, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(a.window, Qt::RightButton, {}, QPoint(60, 40));
    QTest::mouseClick(a.window, Qt::MiddleButton, {}, QPoint(60, 40));
    EXPECT_EQ(a.main.log, (std::vector<int>{14220, 14220}));
    EXPECT_EQ(a.window->cursor().shape(), Artwork::cursor(TSpeedBallWindow::kCursor).shape());
    EXPECT_TRUE(a.timerStarted);
}

TEST(TSpeedBallWindow, ScreenshotShowsBallsOnTheCanvasOverTheBackground)
{
    Animation a;
    a.ticks(10);
    const QImage shot = test::Screenshot(*a.window, "speed-ball-window");
    ASSERT_EQ(shot.size(), QSize(155, 139));
    const QRect canvas(a.court().origin(), a.window->canvasSize());
    EXPECT_EQ(canvas, QRect(15, 13, 124, 111));

    // Outside the canvas: the background picture, pixel for pixel; it is not one flat colour.
    const QImage background = a.window->background().toImage().convertToFormat(shot.format());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (!canvas.contains(x, y))
                differing += shot.pixel(x, y) != background.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_NE(shot.pixelColor(2, 2), shot.pixelColor(2, 136));

    // Inside: black, with the balls of both kinds near the middle.
    const QColor black(0, 0, 0);
    EXPECT_EQ(shot.pixelColor(canvas.topLeft()), black);
    EXPECT_GT(test::InkIn(shot, canvas, black, 20), 150);
    const QRect ink = test::InkBounds(shot.copy(canvas), black, 20);
    EXPECT_TRUE(QRect(0, 0, 124, 111).contains(ink));
    EXPECT_GT(ink.width(), 20);
    const int carbon = test::PixelsIn(shot, canvas, [](const QColor& c) { return c.red() > c.blue() + 60; });
    const int hydrogen = test::PixelsIn(shot, canvas, [](const QColor& c) { return c.blue() > c.red() + 30; });
    EXPECT_GT(carbon, 30);
    EXPECT_GT(hydrogen, 30);
}
