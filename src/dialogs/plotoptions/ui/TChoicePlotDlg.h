#pragma once
// "Choose a number of plot": which plot of a window a command means. The plots up to the sixth are offered
// as numbered buttons laid out like the plots in the window (a hidden plot has no button) and in a list.
// A number button chooses its plot and closes the dialog; OK chooses the plot selected in the list.
#include "dialogs/plotoptions/plot_option_values.h"
#include "platform/ui/Dialog.h"

#include <array>

namespace zefo {

class PlotWindowModel;

class TChoicePlotDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1047;

    // window: the plot window served (not owned); chosen: receives the plot index (from 0) on OK, may be
    // null for a derived dialog that does not use it.
    TChoicePlotDlg(QWidget* parent, PlotWindowModel& window, int* chosen, int resourceId = kResource);
    ~TChoicePlotDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;
    // A number button (id 18731..18736) was clicked: chooses its plot and closes.
    virtual void NumberButton(int id);
    // The number written on button id.
    int numberOn(int id) const;

    PlotWindowModel& m_window;
    int* m_chosen;   // not owned
    std::array<int, kPlotButtonCount> m_order{};
    bool m_numberButtonUsed = false;

private:
    void buildControls();
};

} // namespace zefo
