#pragma once
// The program's own push buttons.
//
// TMyButton: a push button of a window's command row (text windows, set-up panel). A click sends the
// button's id as a command to the nearest window above it that takes commands:
//
//     new TMyButton(viewport, 12038, "Print", x, 2, 125, 25, true);   // the window's CmPrint runs on a click
//
// TMyGlyphButton: a push button in the platform's style, with an optional picture (glyph) and text. It shows
// a pointing hand, takes its highlighted look (blue text, focus rectangle) as soon as the mouse moves over
// it or it gets the keyboard focus, and keeps it until the focus leaves or the mouse leaves while the
// button is held. A press pushes it in (picture and text move by one pixel); it clicks only when the
// mouse is released over it while it is still pushed, so pressing, moving out and releasing does nothing.
// Every click sends the button's id to the window, also one made through QAbstractButton::click or
// animateClick (accessibility tools, shortcuts).
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QPushButton>

#include <array>
#include <string>

namespace zefo {

struct Rect;

// Sends a button's click to the nearest ancestor of button that takes commands.
void SendClickToParent(QWidget* button, int id);

class TMyButton : public QPushButton {
    Q_OBJECT
public:
    // The button at (x, y) of parent, width x height pixels, object name "id<id>". defaultButton gives it
    // the look of a window's default button.
    TMyButton(QWidget* parent, int id, const std::string& text, int x, int y, int width, int height,
              bool defaultButton);
    ~TMyButton() override;

    int id() const { return m_id; }
    bool IsDefault() const { return m_isDefault; }
    bool IsCurrentDefault() const { return m_isCurrentDefault; }

protected:
    int m_id;
    bool m_isDefault = false;          // kept for the default-button protocol; nothing sets it yet
    bool m_isCurrentDefault = false;   // true while the dialog's current default button
};

class TMyGlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    // State flags.
    static constexpr unsigned kPushed = 1, kHighlighted = 2, kDefault = 4, kDisabled = 8, kShowText = 16,
                              kHasGlyph = 32;
    // Glyph kinds.
    static constexpr int kGlyphUp = 0, kGlyphDisabled = 3, kGlyphDown = 4, kGlyphFocus = 5;
    // Answer bits of GetState.
    static constexpr int BST_PUSHED = 0x0004, BST_FOCUS = 0x0008;
    // Styles of SetStyle.
    static constexpr unsigned BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1;

    TMyGlyphButton(QWidget* parent, int id, const std::string& text, int x, int y, int width, int height,
                   bool defaultButton);
    ~TMyGlyphButton() override;

    int id() const { return m_id; }
    unsigned state() const { return m_state; }

    // The picture of a state from the program's pictures (Artwork), or as given. Setting a kind replaces
    // its earlier picture; the button has a glyph while it has an up glyph. Unknown kinds are ignored.
    void LoadGlyphBitmap(int resourceId, int kind);
    void SetGlyph(const QPixmap& glyph, int kind);
    const QPixmap& glyph(int kind) const;

    // Layout style 1 or 2 (views/glyph_layout.h); repaints when it changes.
    void SetLayoutStyle(int style);
    int layoutStyle() const { return m_layoutStyle; }
    // Stored; drawing does not read them.
    void SetTextOrigin(QPoint origin);
    void SetGlyphOrigin(QPoint origin);
    QPoint textOrigin() const { return m_textOrigin; }
    QPoint glyphOrigin() const { return m_glyphOrigin; }
    // Stored; the next paint uses them.
    void SetFaceColor(const QColor& color) { m_faceColor = color; }
    void SetDisabledFaceColor(const QColor& color) { m_disabledFaceColor = color; }
    void SetShowText(bool show);

    // BST_PUSHED when pushed, with BST_FOCUS when highlighted.
    int GetState() const;
    // Pushes or releases the button and repaints it at once.
    void SetState(bool pushed);
    // BS_PUSHBUTTON clears the default flag of a default button, BS_DEFPUSHBUTTON sets it on another one.
    void SetStyle(unsigned style);

    // Places text and glyph in the client rectangle (views/glyph_layout.h) by the layout style.
    virtual void LayoutTextGlyph(const Rect& client, Rect& text, Rect& glyph);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void highlight();
    void loseHighlight();
    void releasePush();
    void setFlag(unsigned flag, bool on) { m_state = on ? m_state | flag : m_state & ~flag; }
    bool has(unsigned flag) const { return (m_state & flag) != 0; }

    int m_id;
    unsigned m_state = kShowText;
    QColor m_faceColor, m_disabledFaceColor;
    std::array<QPixmap, 4> m_glyphs;     // up, disabled, down, focus
    int m_layoutStyle = 2;
    QPoint m_textOrigin{-1, -1}, m_glyphOrigin{-1, -1};
    bool m_captured = false;             // the mouse is held down on the button since a press
};

} // namespace zefo
