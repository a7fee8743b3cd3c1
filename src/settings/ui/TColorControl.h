#pragma once
// A colour swatch with the word "change" on it. A click tells the dialog it sits in: the dialog's command
// table gets (the control's id, kColorClicked), and the dialog usually opens a colour dialog and sets the
// new colour. The label is drawn in the window's text colour, or in white when that is the swatch's own
// colour. Colours are 32-bit values with red in the low byte, as the option files store them.
#include <QWidget>

#include <cstdint>

namespace zefo {

class TColorControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColorClicked = 1777;   // the notification of a click

    // id: the control's id in its dialog.
    TColorControl(QWidget* parent, int id, std::uint32_t colour);

    static const char* GetClassNameA() { return "ColorControl"; }

    // Stores the colour and draws the swatch again.
    virtual void SetColor(std::uint32_t colour);
    std::uint32_t Color() const { return m_colour; }

    // The dialogs' data transfer: direction 0 copies the colour into buffer, 1 takes it from buffer, any
    // other direction does nothing. Always 4, the bytes of a colour.
    int Transfer(void* buffer, int direction);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::uint32_t m_colour;
};

// Between the files' colour values (red in the low byte) and Qt's colours.
QColor ColorFromRef(std::uint32_t colour);
std::uint32_t RefFromColor(const QColor& colour);

} // namespace zefo
