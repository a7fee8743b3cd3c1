#pragma once
// Where a value of a chart map (a plot window of kind 25) lands in its screenshot, and how much of the
// green band colour a column or row of the plot box holds: the map tests check their cells and bands so.
#include "plot/TMyPlot.h"
#include "support/screenshot.h"

#include <QColor>
#include <QImage>
#include <QRect>

namespace zefo::test {

struct ChartMapPixels {
    const TMyPlot& plot;
    const QImage& shot;

    double px(double x) const
    {
        const Rect& box = plot.boxOnDevice;
        return box.left + (x - plot.xMin) / (plot.xMax - plot.xMin) * (box.right - box.left);
    }
    double py(double y) const
    {
        const Rect& box = plot.boxOnDevice;
        return box.bottom - (y - plot.yMin) / (plot.yMax - plot.yMin) * (box.bottom - box.top);
    }
    static bool green(const QColor& c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; }
    // Green pixels within 6 pixels of the column of x (of the row of y), across the whole box.
    int greenColumn(double x) const
    {
        const Rect& box = plot.boxOnDevice;
        return PixelsIn(shot, QRect(static_cast<int>(px(x)) - 6, box.top, 13, box.bottom - box.top), green);
    }
    int greenRow(double y) const
    {
        const Rect& box = plot.boxOnDevice;
        return PixelsIn(shot, QRect(box.left, static_cast<int>(py(y)) - 6, box.right - box.left, 13), green);
    }
};

} // namespace zefo::test
