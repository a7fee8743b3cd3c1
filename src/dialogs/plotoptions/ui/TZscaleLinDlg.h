#pragma once
// "Edit  Z-scale (lin)": where a linear colour scale starts and how far apart its levels are. OK writes
// both values; a step of 0 or below is refused (the levels would be equal or descending) and the dialog
// stays open.
#include "platform/ui/Dialog.h"

namespace zefo {

class TZscaleLinDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 12765;
    static constexpr int kMinimum = 12076, kStep = 12077;

    // minimum, step: the plot's linear z minimum and step (not owned).
    TZscaleLinDlg(QWidget* parent, double* minimum, double* step, int resourceId = kResource);
    ~TZscaleLinDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    double* m_minimum;
    double* m_step;
};

} // namespace zefo
