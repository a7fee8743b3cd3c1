#pragma once
// "Edit  Z-scale (log)": the lowest value of a logarithmic colour scale and the distance of its levels in
// decades, chosen from twelve steps. A threshold of 0 or below is stored as 1e-10.
#include "platform/ui/Dialog.h"

namespace zefo {

class TZscaleDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 12062;
    static constexpr int kThreshold = 12063, kStep = 12064;

    // threshold, step: the plot's logarithmic z threshold and step (not owned).
    TZscaleDlg(QWidget* parent, double* threshold, double* step, int resourceId = kResource);
    ~TZscaleDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    double* m_threshold;
    double* m_step;
};

} // namespace zefo
