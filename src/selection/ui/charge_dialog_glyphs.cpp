/*
 * Gives a button its picture by resource number. A bitmap found in the artwork wins; otherwise an
 * 18 by 18 pixel drawing is painted on a transparent ground.
 */
#include "selection/ui/charge_dialog_glyphs.h"

#include "platform/ui/Artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace zefo {

QPixmap ChargeDialogGlyph(int resource)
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
        // The corners run from (4, 2) to (15, 9) to (4, 16), and closing the subpath adds the
        // upright left edge.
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
    // Any other number yields the blank transparent picture, not a null pixmap.
    default: break;
    }
    return picture;
}

} // namespace zefo
