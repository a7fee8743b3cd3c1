#include "platform/ui/Artwork.h"

#include <QFile>
#include <QPainter>

namespace zefo::Artwork {

namespace {

QString bitmapPath(int id) { return QStringLiteral(":/bmp/%1.png").arg(id); }
QString cursorPath(int id) { return QStringLiteral(":/cur/%1.png").arg(id); }

QPixmap placeholder(int id, QSize size)
{
    QPixmap pixmap(size.isValid() && !size.isEmpty() ? size : QSize(32, 32));
    pixmap.fill(QColor(224, 224, 224));
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(std::max(6, std::min(pixmap.height() - 4, 12)));
    painter.setFont(font);
    painter.setPen(QColor(64, 64, 64));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(id));
    return pixmap;
}

} // namespace

bool hasBitmap(int id) { return QFile::exists(bitmapPath(id)); }

QImage image(int id)
{
    QImage picture;
    if (hasBitmap(id))
        picture.load(bitmapPath(id));
    return picture;
}

QPixmap bitmap(int id, QSize placeholderSize)
{
    QPixmap pixmap;
    if (hasBitmap(id) && pixmap.load(bitmapPath(id)))
        return pixmap;
    return placeholder(id, placeholderSize);
}

QCursor cursor(int id)
{
    QPixmap pixmap;
    if (QFile::exists(cursorPath(id)) && pixmap.load(cursorPath(id)))
        return QCursor(pixmap);
    return QCursor(id == kHandCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace zefo::Artwork
