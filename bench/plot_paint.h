#pragma once
// One full repaint of a plot window into an image, as the plot benchmarks time it: the picture cleared and
// drawn anew, not taken from the window's cache.
#include "platform/ui/QtCanvas.h"
#include "plot/PlotWindowModel.h"

#include <QImage>
#include <QPainter>

namespace zefo::bench {

inline void PaintOnce(PlotWindowModel& window, QImage& image, const PlotWindowPaint& paint)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    QtCanvas dc(painter);
    window.lightRepaint = false;
    window.pictureValid = false;
    window.PaintWindow(dc, {0, 0, image.width(), image.height()}, paint);
}

} // namespace zefo::bench
