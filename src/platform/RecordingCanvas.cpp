/*
 * Turns drawing calls into a list of items, and that list into readable lines or into drawing
 * calls on another canvas. Each draw method goes through add(), which appends an item stamped with
 * the canvas state in force, and then fills in the fields that its kind of item uses. describe()
 * and replay() walk the list in drawing order and read the same fields back, so recording and
 * reading must agree on what each kind stores. Text is measured by arithmetic on the font's
 * numbers alone.
 */
#include "platform/RecordingCanvas.h"

#include "base/number_text.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

namespace zefo {

namespace {

std::string colorText(Color c) { return StringPrintf("#%02x%02x%02x", c.r, c.g, c.b); }

std::string pointsText(const std::vector<Point>& points)
{
    std::string text;
    for (const Point& p : points)
        text += StringPrintf(" %d,%d", p.x, p.y);
    return text;
}

std::string penText(const Pen& pen)
{
    // Indexed by the numeric value of the pen style, so the entries must stay in the order of
    // PenStyle; the first style adds no word.
    static constexpr const char* kStyles[] = {"", " dash", " dot", " dashdot", " dashdotdot", " null"};
    return "pen " + colorText(pen.color) + StringPrintf(" w%d", pen.width) + kStyles[int(pen.style)];
}

std::string brushText(const Brush& brush)
{
    return brush.style == BrushStyle::Null ? "brush none" : "brush " + colorText(brush.color);
}

std::string textStateText(const CanvasState& s)
{
    // Both tables are indexed by enumerator value and must follow the order of HAlign and VAlign.
    static constexpr const char* kH[] = {"left", "center", "right"};
    static constexpr const char* kV[] = {"top", "baseline", "bottom"};
    std::string text = StringPrintf(" | font %s %d w%d esc%d", s.font.face.c_str(), s.font.height,
                                    s.font.weight, s.font.escapement);
    if (s.font.italic)
        text += " italic";
    text += StringPrintf(" | %s %s ", kH[int(s.hAlign)], kV[int(s.vAlign)]) + colorText(s.textColor);
    // The background colour is written only when it is in effect, so a line without " on #..."
    // means a transparent background.
    if (!s.backgroundTransparent)
        text += " on " + colorText(s.backgroundColor);
    return text;
}

std::string rectText(const Rect& r) { return StringPrintf(" %d,%d %d,%d", r.left, r.top, r.right, r.bottom); }

int codePoints(std::string_view text)
{
    int n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: the two bytes C3
    // A9 give 1.
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

// The state is stored by value, so later pen or font changes do not alter items already recorded.
// The reference points into m_items and holds only until the next add() or clear(), so callers
// fill in the item at once.
RecordingCanvas::Item& RecordingCanvas::add(Op op)
{
    Item& item = m_items.emplace_back();
    item.op = op;
    item.state = state();
    return item;
}

void RecordingCanvas::drawLine(Point from, Point to) { add(Op::Line).points = {from, to}; }

void RecordingCanvas::drawPolyline(std::span<const Point> points)
{
    // The points are copied because the span only borrows the caller's array, while the item is
    // kept.
    add(Op::Polyline).points.assign(points.begin(), points.end());
}

void RecordingCanvas::drawPolygon(std::span<const Point> points)
{
    add(Op::Polygon).points.assign(points.begin(), points.end());
}

void RecordingCanvas::drawRectangle(const Rect& rect) { add(Op::Rectangle).rect = rect; }

void RecordingCanvas::drawEllipse(const Rect& bounds) { add(Op::Ellipse).rect = bounds; }

void RecordingCanvas::fillRect(const Rect& rect, Color color)
{
    Item& item = add(Op::FillRect);
    item.rect = rect;
    item.color = color;
}

void RecordingCanvas::setPixel(Point p, Color color)
{
    Item& item = add(Op::Pixel);
    item.points = {p};
    item.color = color;
}

void RecordingCanvas::drawText(Point p, std::string_view text)
{
    Item& item = add(Op::Text);
    item.points = {p};
    item.text = std::string(text);
}

TextMetrics RecordingCanvas::textMetrics() const
{
    const Font& f = font();
    // A negative font height counts by its size. Height -12 with width 0 gives height 12, ascent
    // 10 (9.6 rounded), descent 2 and character width 6.
    const int height = f.height != 0 ? std::abs(f.height) : 12;
    const int ascent = int(std::lround(0.8 * height));
    const int width = f.width > 0 ? f.width : std::max(1, int(std::lround(0.5 * height)));
    return {height, ascent, height - ascent, width};
}

Size RecordingCanvas::textExtent(std::string_view text) const
{
    // No kerning and no line breaks: with 6 by 12 characters "Hi" measures 12 by 12, and an empty
    // text still has the full height.
    const TextMetrics m = textMetrics();
    return {codePoints(text) * m.averageCharWidth, m.height};
}

std::vector<std::string> RecordingCanvas::texts() const
{
    std::vector<std::string> out;
    for (const Item& item : m_items)
        if (item.op == Op::Text)
            out.push_back(item.text);
    return out;
}

std::vector<std::string> RecordingCanvas::describe() const
{
    std::vector<std::string> lines;
    lines.reserve(m_items.size());
    for (const Item& item : m_items) {
        const CanvasState& s = item.state;
        // There is no default case: a new Op needs a case here and in replay(), or its items are
        // left out.
        switch (item.op) {
        case Op::Line: lines.push_back("line" + pointsText(item.points) + " | " + penText(s.pen)); break;
        case Op::Polyline: lines.push_back("polyline" + pointsText(item.points) + " | " + penText(s.pen)); break;
        case Op::Polygon:
            lines.push_back("polygon" + pointsText(item.points) + " | " + penText(s.pen) + " " + brushText(s.brush));
            break;
        case Op::Rectangle:
            lines.push_back("rectangle" + rectText(item.rect) + " | " + penText(s.pen) + " " + brushText(s.brush));
            break;
        case Op::Ellipse:
            lines.push_back("ellipse" + rectText(item.rect) + " | " + penText(s.pen) + " " + brushText(s.brush));
            break;
        case Op::FillRect: lines.push_back("fill" + rectText(item.rect) + " " + colorText(item.color)); break;
        case Op::Pixel: lines.push_back("pixel" + pointsText(item.points) + " " + colorText(item.color)); break;
        case Op::Text:
            lines.push_back("text" + pointsText(item.points) + " \"" + item.text + "\"" + textStateText(s));
            break;
        }
    }
    return lines;
}

void RecordingCanvas::replay(Canvas& target) const
{
    const CanvasState before = target.state();
    for (const Item& item : m_items) {
        // Set before each item, since an item holds its complete state and does not rely on what
        // the one before left behind.
        target.setState(item.state);
        switch (item.op) {
        case Op::Line: target.drawLine(item.points[0], item.points[1]); break;
        case Op::Polyline: target.drawPolyline(item.points); break;
        case Op::Polygon: target.drawPolygon(item.points); break;
        case Op::Rectangle: target.drawRectangle(item.rect); break;
        case Op::Ellipse: target.drawEllipse(item.rect); break;
        case Op::FillRect: target.fillRect(item.rect, item.color); break;
        case Op::Pixel: target.setPixel(item.points[0], item.color); break;
        case Op::Text: target.drawText(item.points[0], item.text); break;
        }
    }
    target.setState(before);
}

} // namespace zefo
