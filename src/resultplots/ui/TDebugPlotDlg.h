#pragma once
// "Debug plot mode": before the debug view of the distributions after a block, the quantity on the
// abscissa, the class of the D4 distributions (current or previous) and whether the extra dP, dX and dY
// plots follow. The fission view ("\"Fission\" mode") exists only for the mechanisms that make fission
// fragments or two-body products (2 to 7); for them the extra plots are not offered and their flag stays as
// it was. The fission view with the previous class cannot be confirmed: OK then leaves the dialog open.
// Quit ends the command.
#include "platform/ui/Dialog.h"

namespace zefo {

struct DebugPlotMode;

class TDebugPlotDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18760;
    static constexpr int kAbscissaGroup = 18769;
    static constexpr int kMomentum = 18761, kEnergy = 18762, kXSpace = 18763, kYSpace = 18764,
                         kXAngle = 18765, kYAngle = 18766, kFission = 18767;
    static constexpr int kClassGroup = 18770, kCurrent = 18771, kPrevious = 18772;
    static constexpr int kGenerate = 18773;

    // mode: the choices kept for the program's run, edited on OK (not owned). mechanism: the production
    // mechanism in force.
    TDebugPlotDlg(QWidget* parent, DebugPlotMode& mode, int mechanism, int resource = kResource);
    ~TDebugPlotDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    DebugPlotMode& m_mode;
    bool m_fissionAllowed;
};

} // namespace zefo
