#include "views/ui/glyph_pictures.h"

#include "platform/ui/Artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace zefo {

namespace {

// Axes with a peaked curve, in colour or greyed.
void drawPlot(QPainter& p, bool enabled)
{
    const QColor axes = enabled ? QColor(0, 0, 0) : QColor(150, 150, 150);
    const QColor curve = enabled ? QColor(0, 0, 200) : QColor(170, 170, 170);
    p.setPen(QPen(axes, 1.5));
    p.drawLine(3, 2, 3, 15);
    p.drawLine(3, 15, 16, 15);
    QPainterPath peak;
    peak.moveTo(4, 14);
    peak.cubicTo(8, 14, 8, 3, 10, 3);
    peak.cubicTo(12, 3, 12, 14, 16, 14);
    p.setPen(QPen(curve, 2));
    p.drawPath(peak);
}

// A printer: paper going in at the top, the body, the printed sheet coming out.
void drawPrinter(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(5, 1, 8, 5);
    p.setBrush(QColor(120, 120, 130));
    p.drawRoundedRect(QRectF(1.5, 6, 15, 7), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(4, 11, 10, 6);
    p.drawLine(6, 13, 12, 13);
    p.drawLine(6, 15, 11, 15);
}

} // namespace

bool HasGlyphPicture(int resource)
{
    switch (resource) {
    case kCalculateGlyph:
    case kAcceptGlyph:
    case kQuitGlyph:
    case kHelpGlyph:
    case kPlotGlyph:
    case kPlotGlyphDisabled:
    case kPrintGlyph: return true;
    default: return Artwork::hasBitmap(resource);
    }
}

QPixmap GlyphPicture(int resource)
{
    if (Artwork::hasBitmap(resource))
        return Artwork::bitmap(resource);
    QPixmap picture(18, 18);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    switch (resource) {
    case kCalculateGlyph: {   // a run arrow
        QPainterPath arrow;
        arrow.moveTo(4, 2);
        arrow.lineTo(15, 9);
        arrow.lineTo(4, 16);
        arrow.closeSubpath();
        p.fillPath(arrow, QColor(0, 0, 160));
        break;
    }
    case kAcceptGlyph: {      // a tick
        QPainterPath tick;
        tick.moveTo(2, 9);
        tick.lineTo(7, 14);
        tick.lineTo(16, 3);
        p.setPen(QPen(QColor(0, 140, 0), 3));
        p.drawPath(tick);
        break;
    }
    case kQuitGlyph:          // a cross
        p.setPen(QPen(QColor(200, 0, 0), 3));
        p.drawLine(4, 4, 14, 14);
        p.drawLine(14, 4, 4, 14);
        break;
    case kHelpGlyph: {        // a question mark in a blue disc
        p.setBrush(QColor(30, 80, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 16, 16);
        QFont font = p.font();
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case kPlotGlyph:
    case kPlotGlyphDisabled:
        drawPlot(p, resource == kPlotGlyph);
        break;
    case kPrintGlyph: drawPrinter(p); break;
    default: break;
    }
    return picture;
}

} // namespace zefo
