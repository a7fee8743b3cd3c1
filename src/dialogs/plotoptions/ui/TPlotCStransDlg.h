#pragma once
// The plot-type dialog of the transmission characteristics: the chain of nuclei and which result column of
// the calculation (rates, cross sections, transmissions per block) to plot for the calculated fragments.
#include "dialogs/plotoptions/ui/TPlotCS2Dlg.h"

namespace zefo {

class TPlotCStransDlg : public TPlotCS2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18823;
    // The template is that of the cross-section dialog; the registry knows this use by its own key.
    static constexpr int kRegistryKey = 118823;
    static constexpr int kColumnList = 7162, kListLabel = 7194;

    TPlotCStransDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                    int resource = kResource);
    ~TPlotCStransDlg() override;

protected:
    void SetupWindow() override;
    void Ok() override;
    void NuclideChartPreset() override;
};

} // namespace zefo
