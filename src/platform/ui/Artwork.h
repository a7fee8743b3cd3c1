#pragma once
// The program's pictures and cursors by resource number. A picture is resources/bmp/<id>.png and a
// cursor resources/cur/<id>.png (hot spot at the centre), compiled into the program. Where a picture is
// absent, a placeholder of the expected size shows a frame and the number, so that a window never lacks
// its parts; an absent cursor is the system cursor of its kind (13200, the pointing hand) or the arrow.
//
//     painter.drawPixmap(x, y, Artwork::bitmap(8903, {224, 32}));
//     setCursor(Artwork::cursor(13200));
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace zefo::Artwork {

constexpr int kHandCursor = 13200;

// The picture, or a labelled placeholder of placeholderSize.
QPixmap bitmap(int id, QSize placeholderSize = QSize(32, 32));
// The picture as it is stored: an 8-bit picture keeps its colour indices and table (Format_Indexed8).
// Null when it is not built in.
QImage image(int id);
// Whether the picture itself is built in.
bool hasBitmap(int id);
QCursor cursor(int id);

} // namespace zefo::Artwork
