#include "plot/ui/TRubber.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace zefo {

unsigned MouseKeyFlags(const QMouseEvent& event)
{
    // The old key flags: Shift 4, Control 8; Alt has no bit of its own there and is given as 0x20.
    unsigned flags = 0;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= 0x4;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= 0x8;
    if (event.modifiers() & Qt::AltModifier)
        flags |= 0x20;
    return flags;
}

Point MousePoint(const QMouseEvent& event)
{
    const QPointF p = event.position();
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

void TDrag::BeginDrag(unsigned flags, Point point)
{
    if (m_dragging)
        return;
    m_dragging = true;
    DragBegin(flags, point);
}

void TDrag::ContinueDrag(unsigned flags, Point point)
{
    if (m_dragging)
        DragMove(flags, point);
}

void TDrag::EndDrag(unsigned flags, Point point)
{
    if (!m_dragging)
        return;
    DragEnd(flags, point);
    m_dragging = false;
}

void TDrag::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        BeginDrag(MouseKeyFlags(*event), MousePoint(*event));
    else
        Window::mousePressEvent(event);
}

void TDrag::mouseMoveEvent(QMouseEvent* event)
{
    ContinueDrag(MouseKeyFlags(*event), MousePoint(*event));
}

void TDrag::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EndDrag(MouseKeyFlags(*event), MousePoint(*event));
    else
        Window::mouseReleaseEvent(event);
}

Rect TRubber::rubberRect() const
{
    return {std::min(anchor.x, corner.x), std::min(anchor.y, corner.y), std::max(anchor.x, corner.x),
            std::max(anchor.y, corner.y)};
}

void TRubber::DragBegin(unsigned flags, Point point)
{
    (void)flags;
    anchor = corner = point;
}

void TRubber::DragMove(unsigned flags, Point point)
{
    (void)flags;
    if (point == corner)
        return;
    corner = point;
    RequestOverlay();
}

void TRubber::DragEnd(unsigned flags, Point point)
{
    (void)point;   // the rectangle ends at the last move, not where the button went up
    const bool shown = rubberVisible();
    const Rect rect = rubberRect();
    anchor = corner;   // the outline is gone from the next repaint on
    if (shown)
        RequestOverlay();
    RubberDone(rect, flags);
}

void TRubber::RequestOverlay() { update(); }

void TRubber::PaintRubber(QPainter& painter) const
{
    if (!rubberVisible())
        return;
    painter.save();
    QPen pen{QColor::fromRgb(kRubberColor)};
    pen.setWidth(kRubberWidth);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const Rect r = rubberRect();
    painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
    painter.restore();
}

} // namespace zefo
