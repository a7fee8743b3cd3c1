#pragma once
// "One-dimesional Plot Drawing Methods": how the curves of a plot window are drawn (line method, line
// thickness, symbols, error bars, slit marks, grids), edited as a pending copy that only Ok writes back,
// and which distributions of each plot are drawn at all. "Plot this distribution" acts on its plot at once
// and is not undone by Quit. While plots are redrawn automatically (a data fit, a Monte Carlo run) the
// dialog confirms itself as soon as it runs, keeping the values it was given.
#include "dialogs/plotoptions/plot_option_values.h"
#include "platform/ui/Dialog.h"

#include <functional>

namespace zefo {

class PlotWindowModel;

class TMethodsDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1038;
    static constexpr int kFirstMethod = 15200;   // 15200..15206: methods 0..6
    static constexpr int kSlits = 15211, kGrids = 15212, kThickness = 15213;
    static constexpr int kSymbols = 15220, kErrors = 15221;
    static constexpr int kPlotList = 15210, kDistributionList = 15223, kPlotThis = 15222;

    // choice: the first plot's values, written back on Ok (not owned); window: its plots' distributions
    // (not owned); repaint: redraws the window after a distribution was shown or hidden; automaticPlot:
    // the dialog confirms itself at once.
    TMethodsDlg(QWidget* parent, DrawingMethodChoice& choice, PlotWindowModel& window,
                std::function<void()> repaint, bool automaticPlot, int resourceId = kResource);
    ~TMethodsDlg() override;

    const DrawingMethodChoice& pending() const { return m_pending.values(); }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void fillDistributions();
    void showDistributionFlag();
    void plotThisClicked();
    int chosenPlot() const;
    int chosenDistribution() const;

    DrawingMethodChoice& m_choice;
    PlotWindowModel& m_window;
    std::function<void()> m_repaint;
    bool m_automaticPlot;
    DrawingMethodsPending m_pending;
};

} // namespace zefo
