#pragma once
// "Lin/Log switch": a linear or logarithmic scale for each axis of the window's first plot. OK sets the
// plot's two logarithm flags; the plot window carries them to its other plots and rescales.
#include "platform/ui/Dialog.h"

#include <functional>

namespace zefo {

class TMyPlot;

class TPlotLinLogDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11308;
    static constexpr int kXLog = 7903, kXLin = 7904;
    static constexpr int kYLog = 7905, kYLin = 7906;
    static constexpr int kXGroup = 7913, kYGroup = 7915;

    TPlotLinLogDlg(QWidget* parent, TMyPlot& plot, std::function<void()> repaint, int resourceId = kResource);
    ~TPlotLinLogDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    TMyPlot& m_plot;
    std::function<void()> m_repaint;
    bool m_xLinear = true, m_yLinear = true;
    bool m_ready = false;
};

} // namespace zefo
