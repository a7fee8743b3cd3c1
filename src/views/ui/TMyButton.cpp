#include "views/ui/TMyButton.h"

#include "platform/Canvas.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "views/glyph_layout.h"
#include "views/ui/glyph_pictures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace zefo {

void SendClickToParent(QWidget* button, int id)
{
    for (QObject* up = button->parent(); up; up = up->parent())
        if (dynamic_cast<CommandTarget*>(up)) {
            SendCommand(up, id);
            return;
        }
}

TMyButton::TMyButton(QWidget* parent, int id, const std::string& text, int x, int y, int width, int height,
                     bool defaultButton)
    : QPushButton(ToQString(text), parent), m_id(id)
{
    SetControlId(this, id);
    SetSendsOwnCommands(this);   // a click goes to the window through SendClickToParent
    setGeometry(x, y, width, height);
    setAutoDefault(false);
    setDefault(defaultButton);
    connect(this, &QPushButton::clicked, this, [this] { SendClickToParent(this, m_id); });
}

TMyButton::~TMyButton() = default;

namespace {

int glyphSlot(int kind)
{
    switch (kind) {
    case TMyGlyphButton::kGlyphUp: return 0;
    case TMyGlyphButton::kGlyphDisabled: return 1;
    case TMyGlyphButton::kGlyphDown: return 2;
    case TMyGlyphButton::kGlyphFocus: return 3;
    default: return -1;
    }
}

Rect toRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

TMyGlyphButton::TMyGlyphButton(QWidget* parent, int id, const std::string& text, int x, int y, int width,
                               int height, bool defaultButton)
    : QAbstractButton(parent), m_id(id)
{
    SetControlId(this, id);
    SetSendsOwnCommands(this);   // a click goes to the window through SendClickToParent
    // Whatever clicked it: the mouse, Space, or QAbstractButton::click through a base-class pointer.
    connect(this, &QAbstractButton::clicked, this, [this] { SendClickToParent(this, m_id); });
    setText(ToQString(text));
    setGeometry(x, y, width, height);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);   // the highlight follows the mouse without a button held
    setCursor(Artwork::cursor(Artwork::kHandCursor));
    m_faceColor = palette().color(QPalette::Button);
    m_disabledFaceColor = m_faceColor;
    setFlag(kDefault, defaultButton);
    setFlag(kDisabled, !isEnabled());
}

TMyGlyphButton::~TMyGlyphButton() = default;

void TMyGlyphButton::LoadGlyphBitmap(int resourceId, int kind)
{
    // The common glyphs (print, help, quit...) have drawings where the program has no bitmap; only an
    // unknown one falls back to the labelled placeholder.
    SetGlyph(HasGlyphPicture(resourceId) ? GlyphPicture(resourceId) : Artwork::bitmap(resourceId), kind);
}

void TMyGlyphButton::SetGlyph(const QPixmap& glyph, int kind)
{
    const int slot = glyphSlot(kind);
    if (slot < 0)
        return;
    m_glyphs[static_cast<std::size_t>(slot)] = glyph;
    setFlag(kHasGlyph, !m_glyphs[0].isNull());
    update();
}

const QPixmap& TMyGlyphButton::glyph(int kind) const
{
    static const QPixmap kNone;
    const int slot = glyphSlot(kind);
    return slot < 0 ? kNone : m_glyphs[static_cast<std::size_t>(slot)];
}

void TMyGlyphButton::SetLayoutStyle(int style)
{
    if (style == m_layoutStyle)
        return;
    m_layoutStyle = style;
    update();
}

void TMyGlyphButton::SetTextOrigin(QPoint origin)
{
    if (origin == m_textOrigin)
        return;
    m_textOrigin = origin;
    update();
}

void TMyGlyphButton::SetGlyphOrigin(QPoint origin)
{
    if (origin == m_glyphOrigin)
        return;
    m_glyphOrigin = origin;
    update();
}

void TMyGlyphButton::SetShowText(bool show)
{
    setFlag(kShowText, show);
    update();
}

int TMyGlyphButton::GetState() const
{
    int answer = 0;
    if (has(kPushed))
        answer |= BST_PUSHED | (has(kHighlighted) ? BST_FOCUS : 0);
    return answer;
}

void TMyGlyphButton::SetState(bool pushed)
{
    if (has(kPushed) == pushed)
        return;
    setFlag(kPushed, pushed);
    repaint();
}

void TMyGlyphButton::SetStyle(unsigned style)
{
    if (style == BS_PUSHBUTTON && has(kDefault))
        setFlag(kDefault, false);
    else if (style == BS_DEFPUSHBUTTON && !has(kDefault))
        setFlag(kDefault, true);
    update();
}

void TMyGlyphButton::LayoutTextGlyph(const Rect& client, Rect& text, Rect& glyph)
{
    zefo::LayoutTextGlyph(client, text, glyph, m_layoutStyle);
}

void TMyGlyphButton::highlight()
{
    setFlag(kHighlighted, true);
    update();
}

void TMyGlyphButton::loseHighlight()
{
    setFlag(kHighlighted, false);
    if (has(kPushed))
        releasePush();
    else
        update();
}

void TMyGlyphButton::releasePush()
{
    m_captured = false;
    setFlag(kPushed, false);
    update();
}

void TMyGlyphButton::focusInEvent(QFocusEvent* event)
{
    (void)event;
    highlight();
}

void TMyGlyphButton::focusOutEvent(QFocusEvent* event)
{
    (void)event;
    loseHighlight();
}

void TMyGlyphButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_captured = true;
    SetState(true);
    if (!has(kHighlighted))
        setFocus(Qt::MouseFocusReason);
}

void TMyGlyphButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TMyGlyphButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_captured)
        return;
    m_captured = false;
    SetState(false);
    if (rect().contains(event->position().toPoint()))
        click();
}

void TMyGlyphButton::mouseMoveEvent(QMouseEvent* event)
{
    // The keyboard focus stays where it is; only the look follows the mouse.
    if (rect().contains(event->position().toPoint()))
        highlight();
    else if (m_captured || has(kHighlighted))
        loseHighlight();
}

void TMyGlyphButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        SetState(true);
    else
        event->ignore();
}

void TMyGlyphButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && has(kPushed)) {
        SetState(false);
        click();
    } else {
        event->ignore();
    }
}

void TMyGlyphButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled()) {
            setFlag(kDisabled, false);
        } else {
            releasePush();
            setFlag(kDisabled, true);
        }
        update();
    }
    QAbstractButton::changeEvent(event);
}

void TMyGlyphButton::paintEvent(QPaintEvent* event)
{
    (void)event;
    // Drawn whole into an off-screen picture, then copied: no flicker between fill and contents.
    QPixmap canvas(size() * devicePixelRatioF());
    canvas.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&canvas);
    const QRect client = rect();
    const bool disabled = has(kDisabled);
    const bool pushed = has(kPushed);
    const bool highlighted = has(kHighlighted);
    // The platform's push-button panel in the button's face colour: raised, sunk while pushed, framed as
    // the default button where it is one. The window shows through its rounded corners.
    painter.fillRect(client, palette().color(QPalette::Window));
    QStyleOptionButton panel;
    panel.initFrom(this);
    panel.rect = client;
    panel.state |= pushed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (disabled)
        panel.state &= ~QStyle::State_Enabled;
    if (has(kDefault))
        panel.features |= QStyleOptionButton::DefaultButton;
    panel.palette.setColor(QPalette::Button, disabled ? m_disabledFaceColor : m_faceColor);
    style()->drawControl(QStyle::CE_PushButtonBevel, &panel, &painter, this);

    // The glyph of the state, else the up glyph.
    const QPixmap* shown = nullptr;
    bool upShown = false;
    if (has(kHasGlyph)) {
        if (pushed && !m_glyphs[2].isNull())
            shown = &m_glyphs[2];
        else if (disabled && !m_glyphs[1].isNull())
            shown = &m_glyphs[1];
        else if (highlighted && !m_glyphs[3].isNull())
            shown = &m_glyphs[3];
        else
            shown = &m_glyphs[0], upShown = true;
    }
    Rect glyphRect{};
    if (shown) {
        const QSize glyphSize = shown->deviceIndependentSize().toSize();
        glyphRect = {0, 0, glyphSize.width(), glyphSize.height()};
    }

    Rect textRect{};
    const bool drawsText = has(kShowText) && !text().isEmpty();
    painter.setFont(font());
    if (drawsText) {
        const int width = std::max(1, client.width() - (glyphRect.right - glyphRect.left));
        const QRect measured = painter.fontMetrics().boundingRect(QRect(0, 0, width, 32767), Qt::TextWordWrap, text());
        textRect = {0, 0, measured.width(), measured.height()};
    }
    if (shown || drawsText)
        LayoutTextGlyph(toRect(client), textRect, glyphRect);
    if (pushed) {
        if (upShown)
            glyphRect = {glyphRect.left + 1, glyphRect.top + 1, glyphRect.right + 1, glyphRect.bottom + 1};
        textRect = {textRect.left + 1, textRect.top + 1, textRect.right + 1, textRect.bottom + 1};
    }
    if (shown)
        painter.drawPixmap(glyphRect.left, glyphRect.top, *shown);
    if (drawsText) {
        QColor color = palette().color(QPalette::ButtonText);
        if (disabled) {
            color = palette().color(QPalette::Disabled, QPalette::WindowText);
            if (color == m_faceColor || color == palette().color(QPalette::ButtonText))
                color = palette().color(QPalette::Dark);
        } else if (highlighted) {
            color = QColor(0, 0, 255);
        }
        painter.setPen(color);
        painter.drawText(toQRect(textRect), Qt::TextWordWrap, text());
    }
    if (highlighted) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(client.adjusted(1, 1, -2, -2));
    }
    painter.end();
    QPainter(this).drawPixmap(0, 0, canvas);
}

} // namespace zefo
