#pragma once
// Where the block shapes of the beam-line scheme go. Every shape runs in two modes with the same geometry:
// drawing, where it draws on a canvas and records the window rectangle the block covered (for the highlight
// and the clicks), and measuring, where it only widens the bounds of the view so that the scheme can be
// scaled to its window. A shape "marks" the points that its block covers; a mark grows the block rectangle
// when drawing and the bounds when measuring.
#include "platform/Canvas.h"

#include <span>

namespace zefo {

struct SchemeTurtle;
struct s_scheme_view;

class SchemeSink {
public:
    // Drawing on dc (not owned).
    SchemeSink(Canvas& dc, s_scheme_view& view) : m_dc(&dc), m_view(view) {}
    // Measuring into view.bounds.
    explicit SchemeSink(s_scheme_view& view) : m_view(view) {}

    bool Drawing() const { return m_dc != nullptr; }
    s_scheme_view& View() const { return m_view; }
    double Scale() const;
    double LineWidth() const;

    // The block the next shape is for: its rectangle (written only when drawing; may be null), its colour
    // and the fill of the quadrupoles drawn with it.
    void BeginBlock(Rect* rect, Color colour, Color quadrupoleFill);
    Color BlockColour() const { return m_colour; }
    Color QuadrupoleFill() const { return m_quadrupoleFill; }

    // The first call of every shape: drawing, StartBlockRect; measuring, the point is marked.
    void StartShape(const SchemeTurtle& turtle);
    // Marks the current point: GrowBlockRect when drawing, ExtendSchemeBounds when measuring.
    void Mark(const SchemeTurtle& turtle);
    // Marks a point in whole pixels: the corners of a polygon, so that rectangle and bounds take the
    // pixels the polygon is drawn with.
    void Mark(Point pixel);

    // The block rectangle becomes the current point, both corners (truncated toward zero). Nothing without
    // a rectangle.
    void StartBlockRect(const SchemeTurtle& turtle);
    // The block rectangle takes in the point (pixels): x and y truncated as its left and top limit, x + 0.5
    // and y + 0.5 truncated as its right and bottom limit. Nothing without a rectangle.
    void GrowBlockRect(double x, double y);
    // The measuring bounds of the view widen to hold the point (pixels, not rounded).
    void ExtendSchemeBounds(double x, double y);

    // Drawing calls; nothing when measuring. The pen moves to (or draws a line to) the current point
    // truncated toward zero.
    void MoveTo(const SchemeTurtle& turtle);
    void LineTo(const SchemeTurtle& turtle);
    void SelectPen(int width, Color colour);
    void SelectBrush(Color colour);
    void Polygon(std::span<const Point> corners);
    void Ellipse(const Rect& bounds);

private:
    void markAt(double x, double y);

    Canvas* m_dc = nullptr;
    s_scheme_view& m_view;
    Rect* m_rect = nullptr;
    Color m_colour;
    Color m_quadrupoleFill;
};

} // namespace zefo
