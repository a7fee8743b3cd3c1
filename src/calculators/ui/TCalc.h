#pragma once
// "Calculator": a small scientific pocket calculator (PocketCalculator) in a modeless window; several may be
// open at once. Every key is a button whose id is its key code, so a click and a typed key take one path;
// a typed key first shows its button pushed for a moment. "deg" and "rad" choose the angle unit after
// converting the shown number to it. Esc closes the window.
#include "calculators/pocket_calculator.h"
#include "platform/ui/Dialog.h"

class QTimer;

namespace zefo {

class TCalc : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 91;
    static constexpr int kDisplay = 94;
    static constexpr int kDegrees = 'D';
    static constexpr int kRadians = 'R';
    static constexpr int kFlashMilliseconds = 100;

    explicit TCalc(QWidget* parent);

    const PocketCalculator& calculator() const { return m_calculator; }

protected:
    void SetupWindow() override;
    // The keys of the key pad typed on the keyboard (Esc included); other keys as every dialog takes them.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A click on the key's button, or (typed) its accelerator after the button's flash.
    void Key(int code);
    void Typed(int code);
    void Flash(int id);
    void UpdateDisplay();

    PocketCalculator m_calculator;
};

} // namespace zefo
