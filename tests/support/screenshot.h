#pragma once
// Screenshots for the UI tests: a window grabbed as the user sees it, saved as
// <build>/screenshots/<name>.png (kept for people to look at) and read back, then checked by colours at
// computed points and by ink in regions, never by glyph shapes.
//
//     const QImage shot = test::Screenshot(gauge, "progress-window");
//     EXPECT_EQ(shot.pixelColor(2, 2), QColor(176, 216, 224));
//     EXPECT_GT(test::InkIn(shot, QRect(0, 20, 300, 16), QColor(176, 216, 224)), 50);
#include <QColor>
#include <QImage>
#include <QRect>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace zefo {
class Printout;
}

namespace zefo::test {

// Where screenshots are saved: <build>/screenshots (made on first use).
std::filesystem::path ScreenshotFolder();

// Handles pending events, grabs the widget (its children included), saves the PNG and returns the image
// read back from it. A failed save fails the test.
QImage Screenshot(QWidget& widget, const std::string& name);
// Saves an image the same way (a printed page, a picture).
QImage SaveScreenshot(const QImage& image, const std::string& name);

// The pixels of area (clipped to the image) whose colour differs from background by more than tolerance
// in some channel.
int InkIn(const QImage& image, const QRect& area, const QColor& background, int tolerance = 48);
// The pixels of area that satisfy a test of their colour.
int PixelsIn(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test);
// The smallest rectangle holding every pixel that differs from background; empty when there is none.
QRect InkBounds(const QImage& image, const QColor& background, int tolerance = 48);

// The pages of a printout drawn on white images of pageSize pixels at dpi, as a printer would draw them
// (print parameters first, then each page).
std::vector<QImage> RenderPages(Printout& printout, const QSize& pageSize, int dpi);

} // namespace zefo::test
