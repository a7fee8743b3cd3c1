#pragma once
// "mrad <--> degrees": the horizontal and vertical angular acceptances (half-angles) in mrad and in
// degrees; typing either unit fills the other. The caller's two values change only on OK.
#include "platform/ui/Dialog.h"

namespace zefo {

class TAngleDM_Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 6098;
    static constexpr int kHorizontalMrad = 6065, kHorizontalDeg = 6066, kVerticalMrad = 6067, kVerticalDeg = 6068;

    // horizontal_mrad, vertical_mrad: not owned; copied now, written on OK.
    TAngleDM_Dlg(QWidget* parent, double* horizontal_mrad, double* vertical_mrad, int resource = kResource);
    ~TAngleDM_Dlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void mradChanged(int plane);
    void degreesChanged(int plane);

    double* m_target[2];
    double m_mrad[2];
    double m_degrees[2] = {0.0, 0.0};
    bool m_ready = false;   // the dialog writes its own cells while clear
};

} // namespace zefo
