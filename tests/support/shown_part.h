#pragma once
// Where a widget shows in its window, for the checks that a control can be seen without scrolling.
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace zefo::test {

// The widget's rectangle in the coordinates of window (one of its parents).
inline QRect PlaceIn(const QWidget& widget, const QWidget& window)
{
    return {widget.mapTo(&window, QPoint(0, 0)), widget.size()};
}

// The part of that rectangle that shows without scrolling: clipped by every widget the widget lies in up
// to window, a scroll area's viewport among them. Equal to PlaceIn when the widget shows whole.
inline QRect ShownPart(const QWidget& widget, const QWidget& window)
{
    QRect shown = PlaceIn(widget, window);
    for (const QWidget* w = widget.parentWidget(); w; w = w->parentWidget()) {
        shown &= PlaceIn(*w, window);
        if (w == &window)
            break;
    }
    return shown;
}

} // namespace zefo::test
