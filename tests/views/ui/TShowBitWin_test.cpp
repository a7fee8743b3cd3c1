// The picture window as the user meets it: opened on an installation picture at a zoom that fits the
// screen, zoomed from its menu and with the mouse, scrolled with the keys, printed over the page.
#include "views/ui/TShowBitWin.h"

#include "platform/ui/CommandTarget.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "views/ui/TListPrintout.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;

namespace {

// The index order matches the fills in picture() and the centres lists in the tests, so
// kQuadrants[q] is the colour expected at centres[q].
const QColor kQuadrants[4] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(40, 60, 210), QColor(230, 200, 20)};

// An installation folder with pictures in its "bin" folder; boxes recorded, screen 1024 x 768.
struct PictureFixture {
    // hooks is declared before hooksInstalled, so it exists when it is installed and outlives the
    // installation when members are destroyed in reverse order.
    PictureFixture() : hooksInstalled(hooks), screen({1024, 768, 23}) {}
    ~PictureFixture()
    {
        // Windows are collected before the first delete. If deleting one destroys another, its
        // QPointer becomes null and the later delete does nothing. This body runs before the
        // members are destroyed, so windows go while the hooks, screen metrics and folder still
        // exist.
        std::vector<QPointer<TShowBitWin>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* picture = qobject_cast<TShowBitWin*>(w))
                windows.emplace_back(picture);
        for (const QPointer<TShowBitWin>& w : windows)
            delete w.data();
    }
    // The trailing slash matters because file names are appended directly, as in folder() +
    // "bin/mars.bmp".
    std::string folder() const { return dir.path().string() + "/"; }

    // A W x H BMP in four coloured quadrants (top left, top right, bottom left, bottom right).
    void picture(const std::string& file, int W, int H)
    {
        // A new QImage holds uninitialised pixels. The four fills cover it completely, and taking
        // W - W / 2 for the second half keeps that true for odd sizes: a width of 5 splits into 2
        // and 3.
        QImage image(W, H, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, W / 2, H / 2, kQuadrants[0]);
        painter.fillRect(W / 2, 0, W - W / 2, H / 2, kQuadrants[1]);
        painter.fillRect(0, H / 2, W / 2, H - H / 2, kQuadrants[2]);
        painter.fillRect(W / 2, H / 2, W - W / 2, H - H / 2, kQuadrants[3]);
        // Painting has to end before the image is saved.
        painter.end();
        std::filesystem::create_directories(dir / "bin");
        // A failed ASSERT here returns from this helper, not from the calling test, which carries
        // on to its own checks.
        ASSERT_TRUE(image.save(QString::fromStdString((dir / file).string()), "BMP"));
    }

    // Returns null when no window was opened, so callers check before using it. The pointer
    // carries no ownership: the fixture's destructor deletes whatever windows remain.
    TShowBitWin* open(int number, const char* title = "Picture")
    {
        TShowBitWin* window = TShowBitWin::Open(nullptr, title, number, folder());
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }

    test::TempDir dir;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooksInstalled;
    ScopedScreenMetrics screen;
};

// topLevelWidgets() includes hidden windows, so zero means the picture windows are destroyed and
// not merely invisible.
int pictureWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<TShowBitWin*>(w) != nullptr;
    return n;
}

QPoint scrollPosition(const TShowBitWin& w)
{
    return {w.scrollArea()->horizontalScrollBar()->value(), w.scrollArea()->verticalScrollBar()->value()};
}

} // namespace

TEST(TShowBitWin, OpensReducedToTheScreenCentredWithItsZoomMenu)
{
    // Both geometries are the zoomed picture plus 45 x 65, centred with halves dropped. 800 x 600
    // gives 845 x 665 at ((1024 - 845) / 2, (768 - 665) / 2) = (89, 51). At 934 / 2048 the wide
    // picture is 934 x 273, giving 979 x 338 at (22, 215).
    struct Row { const char* what; int number; const char* file; int W, H; double zoom; QRect geometry; } rows[] = {
        {"fits: natural size", 15, "bin/frs.bmp", 800, 600, 1.0, {89, 51, 845, 665}},
        {"twice the screen wide: fits the width", 4, "bin/r2200.bmp", 2048, 600, 934.0 / 2048, {22, 215, 979, 338}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new fixture for each row starts with no recorded messages and no window from the row
        // before.
        PictureFixture f;
        f.picture(row.file, row.W, row.H);
        TShowBitWin* w = f.open(row.number, "FRS  (GSI, Darmstadt)");
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(f.hooks.messages.empty());
        EXPECT_DOUBLE_EQ(w->zoom(), row.zoom);
        EXPECT_EQ(w->geometry(), row.geometry);
        EXPECT_EQ(w->windowTitle(), "FRS  (GSI, Darmstadt)");
        const QList<QAction*> items = w->menuBar()->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), " Zoom &In ");
        EXPECT_EQ(CommandIdOf(items[0]), 18700);
        EXPECT_EQ(items[1]->text(), " Zoom &Out ");
        EXPECT_EQ(CommandIdOf(items[1]), 18701);
        // The picture fits its window: nothing to scroll.
        EXPECT_EQ(w->scrollArea()->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(w->scrollArea()->verticalScrollBar()->maximum(), 0);
    }
}

TEST(TShowBitWin, ZoomsByMenuAndMouseWithinBounds)
{
    PictureFixture f;
    f.picture("bin/ed.bmp", 400, 300);
    TShowBitWin* w = f.open(7);
    ASSERT_NE(w, nullptr);
    // The widget that draws the picture is found by its object name, so renaming it breaks this
    // lookup.
    QWidget* view = w->findChild<QWidget*>("picture");
    ASSERT_NE(view, nullptr);
    // In from the menu's command, in with the left button, out with the right one.
    w->menuBar()->actions()[0]->trigger();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
    // Two steps in, each doubling: 1, 2, 4. Powers of two are exact in a double, so plain equality
    // works here and below.
    EXPECT_EQ(w->zoom(), 4.0);
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(w->zoom(), 2.0);
    EXPECT_EQ(view->size(), QSize(800, 600));
    // Now larger than the client area: the ranges are what the picture exceeds it by.
    const QSize client = w->scrollArea()->viewport()->size();
    EXPECT_EQ(w->scrollArea()->horizontalScrollBar()->maximum(), 800 - client.width());
    EXPECT_EQ(w->scrollArea()->verticalScrollBar()->maximum(), 600 - client.height());

    // From 2.0, five steps reach 64. The other five change nothing, yet the command still counts
    // as handled.
    for (int step = 0; step < 10; ++step)
        EXPECT_TRUE(SendCommand(w, TShowBitWin::CM_ZOOM_IN));
    EXPECT_EQ(w->zoom(), 64.0);
    EXPECT_EQ(view->size(), QSize(400 * 64, 300 * 64));
    // Painting at the largest zoom draws only the exposed part.
    EXPECT_FALSE(test::Screenshot(*w, "picture-window-zoom-64").isNull());
    // Twelve halvings lead from 64 to 1/64, and the remaining eight leave it there.
    for (int step = 0; step < 20; ++step)
        EXPECT_TRUE(SendCommand(w, TShowBitWin::CM_ZOOM_OUT));
    EXPECT_EQ(w->zoom(), 1.0 / 64);
}

TEST(TShowBitWin, KeysScrollHomeReturnsEndStays)
{
    PictureFixture f;
    f.picture("bin/levels4.bmp", 400, 300);
    TShowBitWin* w = f.open(6);
    ASSERT_NE(w, nullptr);
    // Two steps in make the picture 1600 x 1200, which gives both bars a range to move in.
    w->ZoomIn();
    w->ZoomIn();
    QScrollArea* area = w->scrollArea();
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    // setValue() clamps to the range, so a maximum above 100 ensures that the fixed start
    // positions below are really reached.
    ASSERT_GT(h->maximum(), 100);
    ASSERT_GT(v->maximum(), 100);

    // Expected positions are worked out from the bars' own steps, not fixed pixel counts. Page
    // Down may hit the end of the range, hence the min.
    struct Row { Qt::Key key; QPoint from, to; } rows[] = {
        {Qt::Key_Right, {10, 20}, {10 + h->singleStep(), 20}},
        {Qt::Key_Left, {50, 20}, {50 - h->singleStep(), 20}},
        {Qt::Key_Down, {10, 20}, {10, 20 + v->singleStep()}},
        {Qt::Key_Up, {10, 50}, {10, 50 - v->singleStep()}},
        {Qt::Key_PageDown, {10, 0}, {10, std::min(v->maximum(), v->pageStep())}},
        {Qt::Key_PageUp, {10, v->maximum()}, {10, v->maximum() - v->pageStep()}},
        {Qt::Key_End, {37, 41}, {37, 41}},
        {Qt::Key_Home, {37, 41}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QTest::toString(QKeySequence(row.key)));
        // Both bars are set afresh, so no row depends on where the previous key left them.
        h->setValue(row.from.x());
        v->setValue(row.from.y());
        QTest::keyClick(area, row.key);
        EXPECT_EQ(scrollPosition(*w), row.to);
    }
}

TEST(TShowBitWin, MissingOrUnreadablePictureSaysSoAndLeavesNoWindow)
{
    // A null content means no file is written, while "" is a non-null pointer and produces an
    // empty file.
    struct Row { const char* what; const char* content; } rows[] = {
        {"no file", nullptr},
        {"a file that is no picture", "BM this is text, not a bitmap"},
        {"an empty file", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PictureFixture f;
        if (row.content)
            test::WriteFile(f.dir / "bin/mars.bmp", row.content);
        EXPECT_EQ(f.open(16), nullptr);
        // Exactly one message is expected per failed opening, and the ASSERT protects the indexing
        // that follows.
        ASSERT_EQ(f.hooks.messages.size(), 1u);
        EXPECT_EQ(f.hooks.messages[0].text, "Could Not Open BMP-file");
        EXPECT_EQ(f.hooks.messages[0].caption, f.folder() + "bin/mars.bmp");
        QApplication::processEvents();
        EXPECT_EQ(pictureWindows(), 0);

        // Constructed and created by hand, it is gone once the events have run.
        QPointer<TShowBitWin> direct = new TShowBitWin(nullptr, "Picture", f.folder() + "bin/mars.bmp");
        EXPECT_FALSE(direct->hasPicture());
        direct->Create();
        EXPECT_FALSE(direct->isVisible());
        // Deferred deletes are delivered explicitly, because processEvents() does not deliver them
        // when no event loop is running. The QPointer then shows that the window has gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(direct.isNull());
    }
}

TEST(TShowBitWin, ScreenshotAtHalfZoomShowsEachQuadrantScaled)
{
    PictureFixture f;
    f.picture("bin/RIPS.bmp", 400, 300);
    TShowBitWin* w = f.open(3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->zoom(), 1.0);
    w->ZoomOut();
    ASSERT_EQ(w->zoom(), 0.5);
    const QImage shot = test::Screenshot(*w, "picture-window-half-zoom");
    const QWidget* view = w->findChild<QWidget*>("picture");
    ASSERT_NE(view, nullptr);
    // At half zoom the picture is 200 x 150 and each quadrant 100 x 75, so the centres lie at 50
    // and 150 across, 37 and 112 down.
    const QPoint centres[4] = {{50, 37}, {150, 37}, {50, 112}, {150, 112}};
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        // The shot covers the whole window, menu bar included, so picture coordinates are mapped
        // to the window first.
        EXPECT_EQ(shot.pixelColor(view->mapTo(w, centres[q])), kQuadrants[q]);
    }
    // Beyond the half-size picture the window shows none of its colours.
    const QPoint beyond = view->mapTo(w, QPoint(0, 0)) + QPoint(260, 200);
    for (const QColor& c : kQuadrants)
        EXPECT_NE(shot.pixelColor(beyond), c);
}

TEST(TShowBitWin, PrintedPictureFillsThePrintedRectangleWhateverTheZoom)
{
    PictureFixture f;
    f.picture("bin/GraphTwinsol.bmp", 400, 300);
    TShowBitWin* w = f.open(5);
    ASSERT_NE(w, nullptr);
    // The window is zoomed to 4 so that a printout following the screen zoom would put the wrong
    // colours at the points checked.
    w->ZoomIn();
    w->ZoomIn();
    for (bool scaling : {true, false}) {
        SCOPED_TRACE(scaling);
        TWindowPrintout printout("Twinsol scheme", w);
        printout.SetScaling(scaling);
        const auto pages = test::RenderPages(printout, QSize(800, 600), 72);
        ASSERT_EQ(pages.size(), 1u);
        const QImage page = test::SaveScreenshot(pages[0], scaling ? "picture-window-printed" : "picture-window-printed-unscaled");
        // The printed part: the page less a fortieth of its width and height each side (20, 15, 780, 585).
        const QPoint centres[4] = {{210, 157}, {590, 157}, {210, 442}, {590, 442}};
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(page.pixelColor(centres[q]), kQuadrants[q]) << q;
        EXPECT_EQ(page.pixelColor(10, 8), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(790, 592), QColor(Qt::white));
        // This point and the next lie two or three pixels inside opposite corners of the
        // rectangle, while the two white ones above lie in the margin. Together they pin down its
        // edges.
        EXPECT_EQ(page.pixelColor(22, 17), kQuadrants[0]);
        EXPECT_EQ(page.pixelColor(777, 582), kQuadrants[3]);
    }
}

TEST(TShowBitWin, EveryShippedPictureOpensDrawn)
{
    // One fixture serves all the numbers, so a message recorded for one picture also fails the
    // check for those after it.
    PictureFixture f;
    std::filesystem::create_directories(f.dir / "bin");
    for (const auto& entry : std::filesystem::directory_iterator(test::SourceDataDir()))
        if (entry.path().extension() == ".bmp")
            std::filesystem::copy_file(entry.path(), f.dir / "bin" / entry.path().filename());
    const QColor paper(245, 245, 235);
    // The numbers are listed by hand: a picture added to the data folder is copied above but not
    // opened until its number is added here.
    for (int number : {0, 1, 2, 3, 5, 6, 7, 8, 14, 15, 16}) {
        SCOPED_TRACE(number);
        TShowBitWin* w = f.open(number);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(f.hooks.messages.empty());
        EXPECT_EQ(w->zoom(), 1.0);   // drawn to fit a 1024 x 768 screen
        const QImage shot = test::Screenshot(*w, "picture-window-" + std::to_string(number));
        const QWidget* view = w->findChild<QWidget*>("picture");
        // The ink is counted inside the picture's own rectangle, in window coordinates, so the
        // menu bar and frame do not add to it.
        const QRect picture(view->mapTo(w, QPoint(0, 0)), view->size());
        // A drawing, not an empty page: a good part of the picture differs from its background.
        EXPECT_GT(test::InkIn(shot, picture, number == 6 ? QColor(Qt::white) : paper), picture.width() * picture.height() / 50);
        w->close();
    }
}
