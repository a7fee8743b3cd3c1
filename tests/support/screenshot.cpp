#include "support/screenshot.h"

#include "platform/ui/QtCanvas.h"
#include "platform/ui/printing.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace zefo::test {

std::filesystem::path ScreenshotFolder()
{
    const std::filesystem::path folder = std::filesystem::path(ZEFO_BUILD_DIR) / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

QImage SaveScreenshot(const QImage& image, const std::string& name)
{
    const QString path = QString::fromStdString((ScreenshotFolder() / (name + ".png")).string());
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
    QImage back(path);
    EXPECT_FALSE(back.isNull()) << path.toStdString();
    return back.convertToFormat(QImage::Format_RGB32);
}

QImage Screenshot(QWidget& widget, const std::string& name)
{
    QCoreApplication::processEvents();
    return SaveScreenshot(widget.grab().toImage(), name);
}

int PixelsIn(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test)
{
    const QRect r = area.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

namespace {
bool differs(const QColor& c, const QColor& background, int tolerance)
{
    return std::abs(c.red() - background.red()) > tolerance || std::abs(c.green() - background.green()) > tolerance
           || std::abs(c.blue() - background.blue()) > tolerance;
}
} // namespace

int InkIn(const QImage& image, const QRect& area, const QColor& background, int tolerance)
{
    return PixelsIn(image, area, [&](const QColor& c) { return differs(c, background, tolerance); });
}

QRect InkBounds(const QImage& image, const QColor& background, int tolerance)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (differs(image.pixelColor(x, y), background, tolerance))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

std::vector<QImage> RenderPages(Printout& printout, const QSize& pageSize, int dpi)
{
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    const PageInfo info{pageSize.width(), pageSize.height(), dpi, dpi};
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(dotsPerMeter);
        probe.setDotsPerMeterY(dotsPerMeter);
        QPainter painter(&probe);
        QtCanvas dc(painter);
        printout.SetPrintParams(dc, info);
    }
    std::vector<QImage> pages;
    for (int page = 1; page <= printout.pageCount(); ++page) {
        QImage image(pageSize, QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter painter(&image);
        QtCanvas dc(painter);
        printout.printPage(page, dc, info);
        painter.end();
        pages.push_back(std::move(image));
    }
    return pages;
}

} // namespace zefo::test
