#pragma once
// "Plot calibrations": shows each axis of the window's first plot in physical values or in channels, and
// edits each axis's calibration. The dialog keeps copies of the plot's calibrations and of the two axis
// flags; Apply and OK write them into the plot (and repaint the window), Cancel leaves the plot as the
// last Apply left it. An axis without calibration has its button and radios disabled.
#include "beamline/Calibration.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <optional>

namespace zefo {

class TMyPlot;

class TPlotCalibrationChoiceDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 7900;
    static constexpr int kYCalibration = 7901, kXCalibration = 7902;
    static constexpr int kXChannels = 7903, kXValues = 7904;
    static constexpr int kYChannels = 7905, kYValues = 7906;
    static constexpr int kXGroup = 7913, kYGroup = 7915;
    static constexpr int kApply = 7916;

    // repaint: how the plot window redraws itself after the plot changed.
    TPlotCalibrationChoiceDlg(QWidget* parent, TMyPlot& plot, std::function<void()> repaint,
                              int resourceId = kResource);
    ~TPlotCalibrationChoiceDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void XAxisModeChanged();
    void YAxisModeChanged();
    void EditCalibration(std::optional<Calibration>& copy, const std::string& title);
    void Store();
    void Apply();

    TMyPlot& m_plot;
    std::function<void()> m_repaint;
    std::optional<Calibration> m_x, m_y;
    bool m_xValues, m_yValues;
    bool m_ready = false;
};

} // namespace zefo
