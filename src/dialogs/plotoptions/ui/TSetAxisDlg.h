#pragma once
// "Change axis scales": the x and y limits of one plot of a window. The number buttons and the list show
// the limits of the plot they name without closing; OK sets the typed limits as the home ranges of the
// plot shown last (y in ascending order, x as typed). A logarithmic axis shows and takes the limits
// themselves, and refuses a limit of 0 or below; the dialog then stays open and the plot keeps its axes.
#include "dialogs/plotoptions/ui/TChoicePlotDlg.h"

namespace zefo {

class TSetAxisDlg : public TChoicePlotDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1043;
    static constexpr int kXMin = 18711, kXMax = 18712, kYMin = 18713, kYMax = 18714;

    TSetAxisDlg(QWidget* parent, PlotWindowModel& window, int resourceId = kResource);
    ~TSetAxisDlg() override;

    int currentPlot() const { return m_current; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void NumberButton(int id) override;

private:
    void showLimits(int plot);
    void listChanged();

    int m_current = 0;
    bool m_ready = false;
};

} // namespace zefo
