#include "platform/ui/QtCanvas.h"

#include "base/number_text.h"
#include "platform/ui/qt_text.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <string_view>
#include <vector>

namespace zefo {

namespace {

enum class FaceKind { Sans, Serif, Fixed };

// Faces of the old platform and what kind of face stands in for each when it is not installed.
FaceKind kindOfFace(std::string_view face, bool fixedPitch)
{
    static constexpr std::array<std::string_view, 6> kSerif = {"times", "times new roman", "ms serif",
                                                               "roman", "georgia", "century schoolbook"};
    static constexpr std::array<std::string_view, 7> kFixed = {"courier", "courier new", "fixedsys", "terminal",
                                                               "lucida console", "consolas", "system fixed"};
    const auto named = [face](std::span<const std::string_view> faces) {
        return std::any_of(faces.begin(), faces.end(), [face](std::string_view f) { return EqualIgnoringCase(face, f); });
    };
    if (fixedPitch || named(kFixed))
        return FaceKind::Fixed;
    if (named(kSerif))
        return FaceKind::Serif;
    return FaceKind::Sans;
}

QColor toQColor(Color c) { return QColor(c.r, c.g, c.b); }

Qt::PenStyle toQtPenStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Solid: return Qt::SolidLine;
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Null: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

double magnitude(double scale) { return std::max(std::abs(scale), 1e-9); }

} // namespace

bool DrawsFixedPitch(const QFont& font)
{
    // Narrow, wide and punctuation glyphs: a proportional face gives them advances a factor 2-4 apart.
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(QLatin1Char('W'));
    if (width <= 0.0)
        return false;
    for (const QChar c : {QLatin1Char('i'), QLatin1Char('m'), QLatin1Char('.'), QLatin1Char('1')})
        if (std::abs(metrics.horizontalAdvance(c) - width) > 0.01 * width)
            return false;
    return true;
}

QString FixedPitchFamily()
{
    // Resolved once: the installed fonts do not change while the program runs.
    static const QString family = [] {
        // Judged by the advances the face draws, not by its fixed-pitch flag: some monospaced faces (Noto
        // Sans Mono) do not set it, and a fontconfig alias may send "monospace" to a proportional face.
        const auto fixedFamilyOf = [](QFont candidate) -> QString {
            candidate.setStyleHint(QFont::TypeWriter);
            return DrawsFixedPitch(candidate) ? QFontInfo(candidate).family() : QString();
        };
        // The desktop's fixed-pitch face first, then the faces the set-up script installs, then any
        // installed face that draws with one advance.
        QList<QFont> candidates{QFontDatabase::systemFont(QFontDatabase::FixedFont)};
        for (const char* installed : {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Noto Sans Mono",
                                      "Nimbus Mono PS"})
            candidates.append(QFont(QString::fromLatin1(installed)));
        for (const QFont& candidate : candidates)
            if (const QString found = fixedFamilyOf(candidate); !found.isEmpty())
                return found;
        for (const QString& installed : QFontDatabase::families())
            if (const QString found = fixedFamilyOf(QFont(installed)); !found.isEmpty())
                return found;
        return QStringLiteral("monospace");   // nothing fixed-pitch is installed: the best fontconfig has
    }();
    return family;
}

QFont FixedPitchFont()
{
    QFont font(FixedPitchFamily());
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont QtFontFor(const Font& font, double pixelHeight)
{
    const QString face = ToQString(font.face);
    const FaceKind kind = kindOfFace(font.face, font.fixedPitch);
    QFont qfont;
    const bool installed = !face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive);
    if (installed && (kind != FaceKind::Fixed || QFontDatabase::isFixedPitch(face))) {
        qfont.setFamily(face);
    } else if (kind == FaceKind::Fixed) {
        // Asked by kind: a "monospace" or "Courier New" that fontconfig aliases to a proportional face
        // (as some font packages do) would cost listings their columns.
        qfont.setFamily(FixedPitchFamily());
    } else {
        static constexpr const char* kGeneric[] = {"sans-serif", "serif"};
        qfont.setFamily(QString::fromLatin1(kGeneric[int(kind)]));
    }
    qfont.setStyleHint(kind == FaceKind::Fixed ? QFont::TypeWriter
                       : kind == FaceKind::Serif ? QFont::Serif
                                                 : QFont::SansSerif);
    qfont.setFixedPitch(kind == FaceKind::Fixed);
    // Whole-pixel advances keep the columns of fixed-pitch text where a character-by-character layout
    // (labels, text windows) puts them.
    if (kind == FaceKind::Fixed)
        qfont.setHintingPreference(QFont::PreferFullHinting);
    qfont.setPixelSize(std::max(1, int(std::lround(pixelHeight))));
    qfont.setWeight(QFont::Weight(std::clamp(font.weight > 0 ? font.weight : 400, 100, 900)));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    return qfont;
}

struct QtCanvas::CachedFont {
    Font key;
    double scaleX = 0.0, scaleY = 0.0;   // the character width follows the horizontal scale
    QFont font;
};

namespace {
constexpr std::size_t kCachedFonts = 4;
} // namespace

QtCanvas::QtCanvas(QPainter& painter) : m_painter(painter) {}

QtCanvas::~QtCanvas() = default;

const QFont& QtCanvas::currentFont() const
{
    const Mapping& m = mapping();
    const double scale = magnitude(m.scaleY());
    const double scaleX = magnitude(m.scaleX());
    const Font& f = font();
    for (auto it = m_fonts.begin(); it != m_fonts.end(); ++it) {
        if (it->scaleY == scale && it->scaleX == scaleX && it->key == f) {
            std::rotate(m_fonts.begin(), it, it + 1);
            return m_fonts.front().font;
        }
    }
    const double logicalHeight = f.height != 0 ? std::abs(f.height) : 12.0;
    QFont qfont = QtFontFor(f, logicalHeight * scale);
    if (f.height > 0) {
        // A positive height is the whole cell (ascent + descent): shrink the character size to fit it.
        const QFontMetricsF metrics(qfont, m_painter.device());
        const double cell = metrics.ascent() + metrics.descent();
        if (cell > 0)
            qfont.setPixelSize(std::max(1, int(std::lround(qfont.pixelSize() * logicalHeight * scale / cell))));
    }
    if (f.width > 0) {
        const QFontMetricsF metrics(qfont, m_painter.device());
        const double wanted = f.width * scaleX;
        if (metrics.averageCharWidth() > 0)
            qfont.setStretch(std::clamp(int(std::lround(100.0 * wanted / metrics.averageCharWidth())), 1, 4000));
    }
    if (m_fonts.size() == kCachedFonts)
        m_fonts.pop_back();
    m_fonts.insert(m_fonts.begin(), CachedFont{f, scaleX, scale, std::move(qfont)});
    return m_fonts.front().font;
}

void QtCanvas::applyClip()
{
    if (!state().clipped) {
        m_painter.setClipping(false);
        return;
    }
    const Point a = mapping().toDevice({state().clip.left, state().clip.top});
    const Point b = mapping().toDevice({state().clip.right, state().clip.bottom});
    m_painter.setClipRect(QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1)));
}

void QtCanvas::applyPenAndBrush()
{
    const Pen& p = pen();
    if (p.style == PenStyle::Null) {
        m_painter.setPen(Qt::NoPen);
    } else {
        // Width 0 is Qt's cosmetic one-pixel pen; a wider pen scales with the mapping.
        const double width = p.width > 0 ? std::max(1.0, p.width * magnitude(mapping().scaleX())) : 0.0;
        QPen qpen(toQColor(p.color), width, toQtPenStyle(p.style));
        qpen.setCapStyle(p.width > 0 ? Qt::RoundCap : Qt::FlatCap);
        qpen.setJoinStyle(Qt::RoundJoin);
        m_painter.setPen(qpen);
    }
    const Brush& b = brush();
    m_painter.setBrush(b.style == BrushStyle::Null ? QBrush(Qt::NoBrush) : QBrush(toQColor(b.color)));
}

namespace {
QPoint devicePoint(const Mapping& m, Point p)
{
    const Point d = m.toDevice(p);
    return {d.x, d.y};
}

QPolygon devicePolygon(const Mapping& m, std::span<const Point> points)
{
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const Point& p : points)
        polygon.append(devicePoint(m, p));
    return polygon;
}

// The device pixels a rectangle covers: left..right-1, top..bottom-1 once the corners are mapped.
QRect deviceArea(const Mapping& m, const Rect& r)
{
    const Point a = m.toDevice({r.left, r.top});
    const Point b = m.toDevice({r.right, r.bottom});
    return QRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// An outlined shape: the outline's outer pixels are those of the area.
QRect outlineBox(const QRect& area) { return area.adjusted(0, 0, -1, -1); }
} // namespace

void QtCanvas::drawLine(Point from, Point to)
{
    applyClip();
    applyPenAndBrush();
    m_painter.drawLine(devicePoint(mapping(), from), devicePoint(mapping(), to));
}

void QtCanvas::drawPolyline(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    applyClip();
    applyPenAndBrush();
    m_painter.drawPolyline(devicePolygon(mapping(), points));
}

void QtCanvas::drawPolygon(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    applyClip();
    applyPenAndBrush();
    m_painter.drawPolygon(devicePolygon(mapping(), points), Qt::OddEvenFill);
}

void QtCanvas::drawRectangle(const Rect& rect)
{
    const QRect area = deviceArea(mapping(), rect);
    if (area.isEmpty())
        return;
    applyClip();
    applyPenAndBrush();
    m_painter.drawRect(outlineBox(area));
}

void QtCanvas::drawEllipse(const Rect& bounds)
{
    const QRect area = deviceArea(mapping(), bounds);
    if (area.isEmpty())
        return;
    applyClip();
    applyPenAndBrush();
    m_painter.drawEllipse(outlineBox(area));
}

void QtCanvas::fillRect(const Rect& rect, Color color)
{
    applyClip();
    m_painter.fillRect(deviceArea(mapping(), rect), toQColor(color));
}

void QtCanvas::setPixel(Point p, Color color)
{
    applyClip();
    m_painter.fillRect(QRect(devicePoint(mapping(), p), QSize(1, 1)), toQColor(color));
}

void QtCanvas::drawPixels(Point origin, int width, int height, std::span<const std::uint32_t> argb)
{
    if (width <= 0 || height <= 0 || argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    applyClip();
    const QImage image(reinterpret_cast<const uchar*>(argb.data()), width, height, width * 4, QImage::Format_ARGB32);
    m_painter.drawImage(QPoint(origin.x, origin.y), image);
}

void QtCanvas::drawStretchedPixels(const Rect& rect, int width, int height, std::span<const std::uint32_t> argb)
{
    if (width <= 0 || height <= 0 || argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    const QImage image(reinterpret_cast<const uchar*>(argb.data()), width, height, width * 4, QImage::Format_ARGB32);
    const QRect target = QRect(devicePoint(mapping(), {rect.left, rect.top}),
                               devicePoint(mapping(), {rect.right, rect.bottom})).normalized();
    applyClip();
    // QRect(p1, p2) takes p2 as the last pixel inside: the target ends one pixel before the mapped corner.
    m_painter.drawImage(target.adjusted(0, 0, -1, -1), image);
}

void QtCanvas::drawText(Point p, std::string_view text)
{
    const QString qtext = ToQString(text);
    const QFont& qfont = currentFont();
    const QFontMetricsF metrics(qfont, m_painter.device());
    const double width = metrics.horizontalAdvance(qtext);
    const double dx = state().hAlign == HAlign::Left ? 0.0 : state().hAlign == HAlign::Center ? -width / 2 : -width;
    const double baseline = state().vAlign == VAlign::Top        ? metrics.ascent()
                            : state().vAlign == VAlign::Baseline ? 0.0
                                                                 : -metrics.descent();
    applyClip();
    m_painter.save();
    m_painter.translate(QPointF(devicePoint(mapping(), p)));
    if (font().escapement != 0)
        m_painter.rotate(-font().escapement / 10.0);   // counter-clockwise on the device
    if (!state().backgroundTransparent)
        m_painter.fillRect(QRectF(dx, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                           toQColor(state().backgroundColor));
    m_painter.setFont(qfont);
    m_painter.setPen(toQColor(state().textColor));
    m_painter.drawText(QPointF(dx, baseline), qtext);
    m_painter.restore();
}

Size QtCanvas::textExtent(std::string_view text) const
{
    const QFontMetricsF metrics(currentFont(), m_painter.device());
    const double sx = magnitude(mapping().scaleX()), sy = magnitude(mapping().scaleY());
    return {int(std::lround(metrics.horizontalAdvance(ToQString(text)) / sx)),
            int(std::lround((metrics.ascent() + metrics.descent()) / sy))};
}

TextMetrics QtCanvas::textMetrics() const
{
    const QFontMetricsF metrics(currentFont(), m_painter.device());
    const double sx = magnitude(mapping().scaleX()), sy = magnitude(mapping().scaleY());
    const int ascent = int(std::lround(metrics.ascent() / sy));
    const int descent = int(std::lround(metrics.descent() / sy));
    return {ascent + descent, ascent, descent, int(std::lround(metrics.averageCharWidth() / sx))};
}

} // namespace zefo
