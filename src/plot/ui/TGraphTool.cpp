#include "plot/ui/TGraphTool.h"

#include "platform/ui/Artwork.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "plot/graph_tool_buttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

namespace {

// A picture for a button whose bitmap is not built in: a small drawing or a few letters that say what
// the button does.
QPixmap ToolGlyph(int command, int size)
{
    QPixmap glyph(size, size);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 30, 30), blue(40, 90, 200), red(200, 40, 40);
    p.setPen(QPen(ink, 1.2));
    const qreal s = size;
    const auto text = [&](const QString& t, const QColor& c = QColor(30, 30, 30)) {
        QFont font = p.font();
        font.setPixelSize(static_cast<int>(s * (t.size() > 2 ? 0.42 : 0.6)));
        font.setBold(true);
        p.setFont(font);
        p.setPen(c);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, t);
    };
    const auto page = [&](QRectF r, bool half) {
        p.setBrush(Qt::white);
        p.drawRect(r);
        QRectF printed = r.adjusted(2, 2, -2, -2);
        if (half)
            printed.setHeight(printed.height() / 2);
        p.fillRect(printed, blue);
    };
    switch (command) {
    case 12030: page(QRectF(2, 5, s - 4, s - 10), false); break;                 // whole page, landscape
    case 12037: page(QRectF(5, 2, s - 10, s - 4), true); break;                  // upper half, portrait
    case 12034: text(QStringLiteral("\u21c4"), blue); break;                      // invert X
    case 12047: text(QStringLiteral("X\u2195Y")); break;                          // interchange the axes
    case 12057:                                                                  // axis scales
        p.drawLine(QPointF(4, 3), QPointF(4, s - 4));
        p.drawLine(QPointF(4, s - 4), QPointF(s - 3, s - 4));
        for (int i = 1; i <= 3; ++i) {
            p.drawLine(QPointF(4 + i * (s - 8) / 4, s - 4), QPointF(4 + i * (s - 8) / 4, s - 7));
            p.drawLine(QPointF(4, s - 4 - i * (s - 8) / 4), QPointF(7, s - 4 - i * (s - 8) / 4));
        }
        break;
    case 12041:                                                                  // colours
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawEllipse(QRectF(3, 3, s / 2 - 2, s / 2 - 2));
        p.setBrush(QColor(40, 160, 40));
        p.drawEllipse(QRectF(s / 2, 4, s / 2 - 3, s / 2 - 3));
        p.setBrush(blue);
        p.drawEllipse(QRectF(s / 4, s / 2, s / 2 - 2, s / 2 - 3));
        break;
    case 12031: text(QStringLiteral("log")); break;
    case 12056: {                                                                // drawing method
        QPainterPath curve(QPointF(3, s - 5));
        curve.cubicTo(QPointF(s / 3, -s / 3), QPointF(2 * s / 3, s + s / 4), QPointF(s - 3, 5));
        p.setPen(QPen(red, 1.6));
        p.drawPath(curve);
        break;
    }
    case 12042:                                                                  // legend
        p.drawRect(QRectF(3, 4, s - 6, s - 8));
        for (int i = 0; i < 3; ++i) {
            const qreal y = 8 + i * (s - 14) / 2;
            p.setPen(QPen(i == 0 ? red : i == 1 ? blue : ink, 1.5));
            p.drawLine(QPointF(5, y), QPointF(s / 2 - 1, y));
        }
        break;
    case 12046: text(QStringLiteral("TXT"), blue); break;
    case 12039: text(QStringLiteral("OPT")); break;
    case 12587: text(QStringLiteral("CON")); break;
    case 12065: text(QStringLiteral("\u03a3")); break;                              // statistics
    case 12035: p.setBrush(blue); p.drawEllipse(QRectF(4, 4, s - 8, s - 8)); break;   // fill circles
    case 12036: text(QStringLiteral("ID")); break;
    case 12058: text(QStringLiteral("CAL")); break;
    case 12059: text(QStringLiteral("\u25a3")); break;                              // sized cells
    case 12061: text(QStringLiteral("Z")); break;
    case 12067: text(QStringLiteral("n\u03c3")); break;
    case 12068: text(QStringLiteral("PK"), red); break;
    case 12069: {                                                                // contour
        const QPointF corners[] = {{4, s - 6}, {s / 2, 3}, {s - 4, s / 2}, {s / 2 + 2, s - 4}};
        p.setPen(QPen(red, 1.5));
        p.drawPolygon(corners, 4);
        break;
    }
    case 12070: text(QStringLiteral("\u2193")); break;                              // projection
    case 12071: text(QStringLiteral("2D"), blue); break;                          // export
    case 12072: text(QStringLiteral("\u25a6")); break;                              // chart options
    case 12073: text(QStringLiteral("\u03b3"), red); break;                          // gamma plot
    case 12074: text(QStringLiteral("MC")); break;
    case 12755: text(QStringLiteral("1:1")); break;                               // restore the view
    case 12075: text(QStringLiteral("A+")); break;
    case 12076: text(QStringLiteral("A\u2212")); break;
    case 12048: text(QStringLiteral("?"), blue); break;
    default: text(QString::number(command % 1000)); break;
    }
    return glyph;
}

} // namespace

TGraphTool::TGraphTool(QWidget* owner, int kind, bool fragmentSelected)
    : QWidget(owner), m_owner(owner), m_kind(kind)
{
    setObjectName(QStringLiteral("TGraphTool"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    for (const GraphToolButton& entry : GraphToolButtons(kind, fragmentSelected)) {
        auto* button = new QToolButton(this);
        SetControlId(button, entry.command);
        button->setIcon(QIcon(Artwork::hasBitmap(entry.picture)
                                  ? Artwork::bitmap(entry.picture)
                                  : ToolGlyph(entry.command, kButtonSize - 4)));
        button->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setAutoRaise(false);
        button->setEnabled(entry.enabled);
        if (!entry.hint.empty()) {
            const QString hint = QString::fromUtf8(entry.hint.data(), static_cast<qsizetype>(entry.hint.size()));
            button->setToolTip(hint);
            button->setStatusTip(hint);
        }
        const int command = entry.command;
        connect(button, &QToolButton::clicked, this, [this, command] { ForwardCommand(command); });
        column->addWidget(button);
        m_buttons.emplace_back(command, button);
    }
    if (kind == 28) {
        // The second identification button is the last of the column.
        if (!m_buttons.empty() && m_buttons.back().first == 12036)
            m_identButton = m_buttons.back().second;
    } else {
        m_identButton = ButtonOf(12036);
    }
    adjustSize();
    move(0, 0);
}

void TGraphTool::ForwardCommand(int id)
{
    if (!m_owner)
        return;
    m_owner->activateWindow();
    SendCommand(m_owner, id);
}

void TGraphTool::RemoveIdentButton()
{
    if (!m_identButton)
        return;
    const auto it = std::find_if(m_buttons.begin(), m_buttons.end(),
                                 [this](const auto& entry) { return entry.second == m_identButton; });
    if (it != m_buttons.end())
        m_buttons.erase(it);
    delete m_identButton;
    m_identButton = nullptr;
    adjustSize();
}

QToolButton* TGraphTool::ButtonOf(int command) const
{
    if (command == 12036 && m_kind == 28 && m_identButton)
        return m_identButton;
    for (const auto& [id, button] : m_buttons)
        if (id == command)
            return button;
    return nullptr;
}

void TGraphTool::EnableButton(int command, bool enable)
{
    if (QToolButton* button = ButtonOf(command))
        button->setEnabled(enable);
}

std::vector<int> TGraphTool::ButtonCommands() const
{
    std::vector<int> ids;
    for (const auto& entry : m_buttons)
        ids.push_back(entry.first);
    return ids;
}

} // namespace zefo
