#pragma once
// A canvas that records every drawing call with the state it was drawn in. Tests check what a window or
// printout drew (items() or the readable describe()); replay() draws the same picture on another canvas,
// so a drawing can be kept and shown again, printed or exported.
//
// Its text metrics follow a fixed model, so that layout computed against them is reproducible: the
// height is |font height| (12 when 0), the ascent 80 % of it rounded, every character (UTF-8 code point)
// is the font's width wide, or half the height rounded when the width is 0, and at least 1.
#include "platform/Canvas.h"

namespace zefo {

class RecordingCanvas : public Canvas {
public:
    enum class Op { Line, Polyline, Polygon, Rectangle, Ellipse, FillRect, Pixel, Text };
    struct Item {
        Op op = Op::Line;
        std::vector<Point> points;      // line ends, polyline and polygon vertices, pixel, text position
        Rect rect;                      // rectangle, ellipse bounds, filled rectangle
        Color color;                    // fill colour of FillRect, colour of Pixel
        std::string text;
        CanvasState state;              // the state in force when the item was drawn
    };

    const std::vector<Item>& items() const { return m_items; }
    void clear() { m_items.clear(); }

    // One line per item with what it drew and the state that matters for it, e.g.
    // "line 0,0 10,5 | pen #ff0000 w0", "text 5,20 "Hi" | font Arial -12 w400 esc0 | left top #000000".
    std::vector<std::string> describe() const;

    // The texts drawn, in drawing order.
    std::vector<std::string> texts() const;

    // Draws every item on target in its recorded state; target's own state is restored afterwards.
    void replay(Canvas& target) const;

    void drawLine(Point from, Point to) override;
    void drawPolyline(std::span<const Point> points) override;
    void drawPolygon(std::span<const Point> points) override;
    void drawRectangle(const Rect& rect) override;
    void drawEllipse(const Rect& bounds) override;
    void fillRect(const Rect& rect, Color color) override;
    void setPixel(Point p, Color color) override;
    void drawText(Point p, std::string_view text) override;
    Size textExtent(std::string_view text) const override;
    TextMetrics textMetrics() const override;

private:
    Item& add(Op op);
    std::vector<Item> m_items;
};

} // namespace zefo
