#include "support/painted_texts.h"

#include "platform/Canvas.h"
#include "platform/ui/QtCanvas.h"
#include "plot/PlotWindowModel.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>
#include <sstream>

namespace zefo::test {

namespace {

// A Qt canvas that notes the device cell of every text before drawing it, the way QtCanvas places it.
class CellCanvas : public QtCanvas {
public:
    CellCanvas(QPainter& painter, std::vector<PaintedRun>& cells, std::vector<PaintedLine>& lines)
        : QtCanvas(painter), m_cells(cells), m_lines(lines)
    {
    }

    void drawLine(Point from, Point to) override
    {
        note(from, to);
        QtCanvas::drawLine(from, to);
    }
    void drawPolyline(std::span<const Point> points) override
    {
        for (std::size_t i = 1; i < points.size(); ++i)
            note(points[i - 1], points[i]);
        QtCanvas::drawPolyline(points);
    }

    void drawText(Point p, std::string_view text) override
    {
        const double sx = std::fabs(mapping().scaleX()), sy = std::fabs(mapping().scaleY());
        const double width = textExtent(text).cx * sx;
        const TextMetrics m = textMetrics();
        const double ascent = m.ascent * sy, descent = m.descent * sy;
        const double dx = state().hAlign == HAlign::Left ? 0.0 : state().hAlign == HAlign::Center ? -width / 2 : -width;
        const double baseline = state().vAlign == VAlign::Top ? ascent : state().vAlign == VAlign::Baseline ? 0.0 : -descent;
        const Point at = mapping().toDevice(p);
        QTransform place;
        place.translate(at.x, at.y);
        if (font().escapement != 0)
            place.rotate(-font().escapement / 10.0);
        const QRectF cell(dx, baseline - ascent, width, ascent + descent);
        const Color c = state().textColor;
        m_cells.push_back({std::string(text), place.mapRect(cell).toAlignedRect(), QColor(c.r, c.g, c.b),
                           font().escapement != 0});
        QtCanvas::drawText(p, text);
    }

private:
    void note(Point from, Point to)
    {
        if (pen().style == PenStyle::Null)
            return;
        const Point a = mapping().toDevice(from), b = mapping().toDevice(to);
        const Color c = pen().color;
        m_lines.push_back({QPoint(a.x, a.y), QPoint(b.x, b.y), QColor(c.r, c.g, c.b)});
    }

    std::vector<PaintedRun>& m_cells;
    std::vector<PaintedLine>& m_lines;
};

// The part of a cell that holds the body of its characters: the inner 60 % of the line (the font's leading
// above the capitals and most of the descenders go), a pixel in from the sides. A turned text is trimmed
// across its line the same way.
QRect inkPart(const PaintedRun& r)
{
    const QRect& cell = r.box;
    if (r.turned) {
        const int trimH = cell.width() / 5;
        return cell.adjusted(trimH, 1, -trimH, -1);
    }
    const int trimV = cell.height() / 5;
    return cell.adjusted(1, trimV, -1, -trimV);
}

bool sameLineNeighbours(const PaintedRun& a, const PaintedRun& b)
{
    const int vertical = std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top());
    return std::abs(b.box.left() - (a.box.right() + 1)) <= 2 && vertical > 0 && a.colour == b.colour && !a.turned &&
           !b.turned;
}

std::string runText(const PaintedRun& r)
{
    std::ostringstream out;
    out << '"' << r.text << "\" at " << r.box.x() << ',' << r.box.y() << ' ' << r.box.width() << 'x' << r.box.height();
    return out.str();
}

} // namespace

PaintedTexts PaintTexts(QSize size, const std::function<void(Canvas&)>& paint)
{
    PaintedTexts out;
    out.image = QImage(size, QImage::Format_ARGB32);
    out.image.fill(Qt::white);
    std::vector<PaintedRun> drawn;
    {
        QPainter painter(&out.image);
        CellCanvas dc(painter, drawn, out.lines);
        paint(dc);
    }
    // The characters of one label follow each other on one line; a run ends where the next one does not.
    for (const PaintedRun& c : drawn) {
        if (c.text.empty())
            continue;
        if (!out.characters.empty() && sameLineNeighbours(out.characters.back(), c)) {
            PaintedRun& r = out.runs.back();
            r.text += c.text;
            r.box = r.box.united(c.box);
        } else {
            out.runs.push_back(c);
        }
        out.characters.push_back(c);
        out.runOf.push_back(out.runs.size() - 1);
    }
    return out;
}

PaintedTexts PaintTexts(PlotWindowModel& window, QSize size, const PlotWindowPaint& paint)
{
    return PaintTexts(size, [&](Canvas& dc) {
        window.lightRepaint = false;
        window.PaintWindow(dc, {0, 0, size.width(), size.height()}, paint);
    });
}

const PaintedRun* PaintedTexts::Find(const std::string& text) const
{
    for (const PaintedRun& r : runs)
        if (r.text.find(text) != std::string::npos)
            return &r;
    return nullptr;
}

std::vector<TextClash> PaintedTexts::Overlaps() const
{
    std::vector<TextClash> clashes;
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const QRect a = inkPart(characters[i]);
        for (std::size_t j = i + 1; j < characters.size(); ++j) {
            const std::size_t ra = runOf[i], rb = runOf[j];
            if (ra == rb)
                continue;
            if (!a.intersects(inkPart(characters[j])))
                continue;
            const std::pair<std::size_t, std::size_t> pair{std::min(ra, rb), std::max(ra, rb)};
            if (std::find(seen.begin(), seen.end(), pair) != seen.end())
                continue;
            seen.push_back(pair);
            clashes.push_back({runs[pair.first], runs[pair.second]});
        }
    }
    return clashes;
}

std::vector<PaintedRun> PaintedTexts::Outside(const QRect& area) const
{
    std::vector<PaintedRun> out;
    for (const PaintedRun& r : runs)
        if (!area.contains(inkPart(r)))
            out.push_back(r);
    return out;
}

std::vector<PaintedRun> PaintedTexts::Within(const QRect& area) const
{
    std::vector<PaintedRun> out;
    for (const PaintedRun& r : runs)
        if (area.intersects(inkPart(r)))
            out.push_back(r);
    return out;
}

std::vector<PaintedLine> PaintedTexts::LinesThrough(const PaintedRun& run,
                                                   const std::function<bool(const QColor&)>& is) const
{
    const QRectF ink(inkPart(run));
    std::vector<PaintedLine> out;
    for (const PaintedLine& l : lines) {
        if (!is(l.colour))
            continue;
        // The line's points a pixel apart: one of them inside the ink is a line through it.
        const QPointF from(l.from), step(l.to - l.from);
        const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(step.x(), step.y()))));
        for (int i = 0; i <= n; ++i)
            if (ink.contains(from + step * (static_cast<double>(i) / n))) {
                out.push_back(l);
                break;
            }
    }
    return out;
}

std::string Describe(const std::vector<TextClash>& clashes)
{
    std::string out;
    for (const TextClash& c : clashes)
        out += runText(c.first) + " overlaps " + runText(c.second) + "\n";
    return out;
}

std::string Describe(const std::vector<PaintedRun>& runs)
{
    std::string out;
    for (const PaintedRun& r : runs)
        out += runText(r) + "\n";
    return out;
}

} // namespace zefo::test
