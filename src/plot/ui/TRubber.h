#pragma once
// Mouse drags of a window. TDrag follows the left button from down to up and reports the drag through
// three operations; TRubber shows the rectangle spanned by the drag and hands it over when the button is
// released:
//
//     class Zoomable : public TRubber {
//         void RubberDone(Rect r, unsigned flags) override { zoomTo(r); }
//     };
//
// There is no inverting pen to draw and erase the outline on the window itself: the rectangle is an
// overlay that the window draws over its last picture (PaintRubber) in a light repaint, asked for by
// RequestOverlay at each move. Qt keeps the mouse with the window from button down to button up.
#include "platform/Canvas.h"
#include "platform/ui/Window.h"

#include <QColor>

class QMouseEvent;
class QPainter;

namespace zefo {

class TDrag : public Window {
    Q_OBJECT
public:
    using Window::Window;

    // Starts a drag at point unless one runs.
    void BeginDrag(unsigned flags, Point point);
    // Reports the move while a drag runs.
    void ContinueDrag(unsigned flags, Point point);
    // Ends a running drag.
    void EndDrag(unsigned flags, Point point);
    bool dragging() const { return m_dragging; }

protected:
    virtual void DragBegin(unsigned flags, Point point) = 0;
    virtual void DragMove(unsigned flags, Point point) = 0;
    virtual void DragEnd(unsigned flags, Point point) = 0;

    // Left button down, moves and left button up drive the drag; a derived window that takes these
    // events itself calls BeginDrag and ContinueDrag as it decides.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
};

// The key and button flags of a mouse event: Shift, Control, Alt bits of Qt's modifiers.
unsigned MouseKeyFlags(const QMouseEvent& event);
Point MousePoint(const QMouseEvent& event);

class TRubber : public TDrag {
    Q_OBJECT
public:
    using TDrag::TDrag;

    Point anchor;   // where the drag started
    Point corner;   // the last point of the drag
    // The outline: light blue, two pixels wide, dotted.
    static constexpr QRgb kRubberColor = 0xff8080ff;
    static constexpr int kRubberWidth = 2;

    // The rectangle of anchor and corner, left <= right and top <= bottom.
    Rect rubberRect() const;
    // Whether the outline is shown: a drag runs and has moved away from its anchor.
    bool rubberVisible() const { return dragging() && !(anchor == corner); }

protected:
    void DragBegin(unsigned flags, Point point) override;
    void DragMove(unsigned flags, Point point) override;
    void DragEnd(unsigned flags, Point point) override;
    // The finished rectangle; a drag without movement gives one of no size.
    virtual void RubberDone(Rect rect, unsigned flags) { (void)rect; (void)flags; }
    // Asks for a repaint that draws the outline where it now is; by default a plain update.
    virtual void RequestOverlay();
    // Draws the outline while it is shown.
    void PaintRubber(QPainter& painter) const;
};

} // namespace zefo
