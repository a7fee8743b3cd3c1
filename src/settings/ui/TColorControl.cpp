#include "settings/ui/TColorControl.h"

#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace zefo {

QColor ColorFromRef(std::uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t RefFromColor(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

TColorControl::TColorControl(QWidget* parent, int id, std::uint32_t colour) : QWidget(parent), m_colour(colour)
{
    SetControlId(this, id);
    setCursor(Qt::PointingHandCursor);
}

void TColorControl::SetColor(std::uint32_t colour)
{
    m_colour = colour;
    update();
}

int TColorControl::Transfer(void* buffer, int direction)
{
    if (buffer && direction == 0)
        std::memcpy(buffer, &m_colour, sizeof m_colour);
    else if (buffer && direction == 1)
        SetColor(*static_cast<const std::uint32_t*>(buffer));
    return static_cast<int>(sizeof m_colour);
}

QSize TColorControl::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("change")) * 2, metrics.height() * 2};
}

void TColorControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor fill = ColorFromRef(m_colour);
    const QRect r = rect();
    painter.fillRect(r, fill);
    // A label in the swatch's own colour would vanish: it turns white.
    QColor text = palette().color(QPalette::WindowText);
    if (RefFromColor(text) == (m_colour & 0xFFFFFF))
        text = Qt::white;
    painter.setPen(text);
    const QFontMetrics metrics(font());
    const QString label = QStringLiteral("change");
    const int x = (r.left() + r.right() + 1 - metrics.horizontalAdvance(label)) / 2;
    const int y = (r.top() + r.bottom() + 1 - metrics.height()) / 2;
    painter.drawText(QRect(x, y, metrics.horizontalAdvance(label), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     label);
}

void TColorControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    SendCommand(window(), ControlIdOf(this), kColorClicked);
}

} // namespace zefo
