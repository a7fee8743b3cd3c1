#include "views/ui/TSpeedCourt.h"

#include <QPainter>

namespace zefo {

namespace {

IndexedPixels pixelsOf(QImage& image)
{
    return {image.bits(), image.width(), image.height(), static_cast<std::ptrdiff_t>(image.bytesPerLine())};
}

ConstIndexedPixels pixelsOf(const QImage& image)
{
    return {image.constBits(), image.width(), image.height(), static_cast<std::ptrdiff_t>(image.bytesPerLine())};
}

// A plain disc of one colour index, for a sprite that is missing or not an 8-bit picture of its size.
QImage discSprite(int size, int spriteSet, const QList<QRgb>& colours)
{
    QImage disc(size, size, QImage::Format_Indexed8);
    disc.setColorTable(colours);
    disc.fill(0);
    const double r = size / 2.0;
    const auto index = static_cast<uchar>(spriteSet == 0 ? 100 : 230);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x + 0.5 - r) * (x + 0.5 - r) + (y + 0.5 - r) * (y + 0.5 - r) <= r * r)
                disc.scanLine(y)[x] = index;
    return disc;
}

QList<QRgb> greyRamp()
{
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.append(qRgb(i, i, i));
    return colours;
}

QRect toQRect(const Rect& r) { return IsEmptyRect(r) ? QRect() : QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

TSpeedCourt::TSpeedCourt(std::vector<QImage> sprites) : m_model(SpeedCourtModel()), m_sprites(std::move(sprites))
{
    m_sprites.resize(2 * kFrames);
    const bool firstUsable = m_sprites[0].format() == QImage::Format_Indexed8 && m_sprites[0].colorCount() > 0;
    const QList<QRgb> colours = firstUsable ? m_sprites[0].colorTable() : greyRamp();
    for (int k = 0; k < 2 * kFrames; ++k) {
        const int size = kCourtFrameSizes[static_cast<std::size_t>(k % kFrames)];
        QImage& sprite = m_sprites[static_cast<std::size_t>(k)];
        if (sprite.format() != QImage::Format_Indexed8 || sprite.size() != QSize(size, size))
            sprite = discSprite(size, k / kFrames, colours);
    }
    for (int i = 0; i < kCourtBalls; ++i)
        m_balls[i].spriteSet = m_model.spriteSet[i];
    for (int i = 0; i < kCourtBalls; ++i)
        m_drawOrder[i] = i;
}

const QImage& TSpeedCourt::spriteOf(const s_court_ball& ball) const
{
    return m_sprites[static_cast<std::size_t>(ball.spriteSet * kFrames + ball.frame)];
}

Rect TSpeedCourt::ballRect(const s_court_ball& ball) const
{
    const QImage& sprite = spriteOf(ball);
    return {ball.left, ball.top, ball.left + sprite.width(), ball.top + sprite.height()};
}

void TSpeedCourt::Resize(QSize size, QPoint origin)
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    m_canvas = QImage(size, QImage::Format_Indexed8);
    // The colour table of the first ball's largest frame serves every sprite: they share one table.
    const QImage& first = spriteOf(m_balls[0]);
    QList<QRgb> colours = first.colorTable();
    if (colours.isEmpty())
        colours.append(qRgb(0, 0, 0));
    m_canvas.setColorTable(colours);
    m_canvas.fill(0);
    m_origin = origin;
    for (s_court_ball& ball : m_balls)
        ball.fitCanvas(size.width(), size.height());
}

QRect TSpeedCourt::Render()
{
    if (m_pointsStale) {
        m_matrix.Transform(m_model.points, m_screen);
        m_pointsStale = false;
    }
    m_drawOrder = CourtDrawOrder(m_screen);
    if (m_canvas.isNull())
        return {};

    IndexedPixels canvas = pixelsOf(m_canvas);
    if (m_mode == 3)
        FillIndexed(canvas, {0, 0, canvas.width, canvas.height}, 0);
    if (m_mode == 2)
        for (const int i : m_drawOrder)
            FillIndexed(canvas, ballRect(m_balls[i]), 0);

    Rect changed;
    const bool transparent = m_mode != 0;
    for (const int i : m_drawOrder) {
        s_court_ball& ball = m_balls[i];
        changed = UniteRects(changed, ballRect(ball));
        ball.Place(m_screen[i][0], m_screen[i][1], m_screen[i][2]);
        changed = UniteRects(changed, ballRect(ball));
        CopySprite(canvas, pixelsOf(spriteOf(ball)), ball.left, ball.top, transparent);
    }
    const Rect onCanvas = {std::max(changed.left, 0), std::max(changed.top, 0), std::min(changed.right, canvas.width),
                           std::min(changed.bottom, canvas.height)};
    return toQRect(onCanvas);
}

void TSpeedCourt::Paint(QPainter& painter) const
{
    if (!m_canvas.isNull())
        painter.drawImage(m_origin, m_canvas);
}

} // namespace zefo
