#pragma once
// The choose-nucleus dialog for an ion: the nucleus cells of TCNSDlg and the charge state q (cell 533).
// q never exceeds Z: a larger q typed becomes Z, and every change of the nucleus (symbol, Z, arrows, a
// pick on the chart) makes the ion fully stripped again. A change of A keeps q.
#include "selection/ui/TCNSDlg.h"

namespace zefo {

struct LineSetup;

class TCN1Dlg : public TCNSDlg {
    Q_OBJECT
public:
    // As TCNSDlg. The base always arms late; delayedArming is this dialog's own: when set, the derived
    // dialog arms the cells itself.
    TCN1Dlg(QWidget* parent, LineSetup& setup, Celement& nucleus, const char* caption, int mode,
            int* resultCode, bool delayedArming, int resourceId);
    ~TCN1Dlg() override;

    // q = min(q, Z) into the nucleus and cell 533 ("%d", without reacting); unless delayed arming was
    // asked, the entry is checked.
    void SetChargeState(int q);

protected:
    void SetupWindow() override;
    // The chart button of mode 1 (9665): the pick of ApplyAsFragment, and the picked ion fully stripped.
    void CmTakeFragment();

private:
    // Runs a handler of the base with checking off (unless arming is delayed), then makes the ion fully
    // stripped.
    void fullyStrippedAfter(void (TCNSDlg::*handler)());
    void ChargeChanged();

    bool m_delayedArming;
};

} // namespace zefo
