#pragma once
// "Fragment momentum distribution :  <Convolution> method": the chain of fragments and which characteristic
// of their momentum distribution in the convolution model to plot along it.
#include "dialogs/plotoptions/ui/TPlotCS2Dlg.h"

namespace zefo {

class TPlotCS_VelocityConvolution_Dlg : public TPlotCS2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18823;
    // The template is that of the cross-section dialog; the registry knows this use by its own key.
    static constexpr int kRegistryKey = 218823;
    static constexpr int kCharacteristicList = 7162, kListLabel = 7194;
    static constexpr int kCharacteristics = 10;

    TPlotCS_VelocityConvolution_Dlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                                    int resource = kResource);
    ~TPlotCS_VelocityConvolution_Dlg() override;

protected:
    void SetupWindow() override;
    void Ok() override;
};

} // namespace zefo
