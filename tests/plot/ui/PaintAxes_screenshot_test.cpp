// The axes drawn on a real painter: the turned y title must stay inside the plot, upright labels below the
// box, whatever the direction of the title.
#include "options/Options.h"
#include "platform/ui/QtCanvas.h"
#include "plot/TMyPlot.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// 10000 plot units on 1000 pixels: a logical coordinate divided by 10 is a pixel (device y from the top).
QImage PaintedAxes(int yTitleEscapement)
{
    TMyPlot plot{Options{}};
    plot.SetFrame(0, 1000, 1000, 0, 2, 0, 8, 0, 8, false, false, false);
    plot.SetAxisTitles("Energy", "Rate");
    plot.axisBox = {1000, 9000, 9000, 1000};
    plot.lineWidth = 20;
    plot.textStyles[0].height = -300;
    plot.textStyles[1].height = -200;
    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtCanvas dc(painter);
    dc.setMapping(Mapping::yUp(10000, 10000, image.width(), image.height()));
    plot.PaintAxes(dc, yTitleEscapement);
    return image;
}

// The smallest rectangle holding every pixel of the area that is not white.
QRect InkBox(const QImage& image, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(PaintAxesScreenshot, YTitleStandsInsideThePlotAndLabelsSitBelowTheBox)
{
    for (const int escapement : {2700, 900}) {
        SCOPED_TRACE(escapement);
        const QImage image = PaintedAxes(escapement);
        // The frame: the box's top edge at pixel row 100, from pixel 100 to 900.
        EXPECT_EQ(image.pixel(150, 100), qRgb(0, 0, 0));
        // The y title: in the strip left of the tick labels, a column at least twice as tall as wide,
        // starting at the pen width (pixel 2) and centred on the box's middle (row 500).
        const QRect title = InkBox(image, QRect(0, 100, 60, 800));
        ASSERT_FALSE(title.isEmpty());
        EXPECT_GE(title.left(), 1);
        EXPECT_LE(title.right(), 34);
        EXPECT_GT(title.height(), 2 * title.width());
        EXPECT_NEAR(title.center().y(), 500, 6);
        // Tick labels of the x axis below the box, their cells' tops 2 pixels under it (antialiased ink may
        // reach one pixel higher), upright: no taller than the label font.
        const QRect labels = InkBox(image, QRect(60, 901, 900, 22));
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_GE(labels.top(), 901);
        EXPECT_LE(labels.height(), 20);
        EXPECT_GT(labels.width(), 600);     // "0" at pixel 100 to "7" at pixel 800
        // The x title under the labels, centred on the box.
        const QRect xTitle = InkBox(image, QRect(100, 925, 800, 60));
        ASSERT_FALSE(xTitle.isEmpty());
        EXPECT_NEAR(xTitle.center().x(), 500, 6);
        EXPECT_GT(xTitle.width(), xTitle.height());
    }
}
