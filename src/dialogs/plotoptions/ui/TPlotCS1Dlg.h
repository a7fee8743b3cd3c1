#pragma once
// The plot-type dialog with the value of the quantity held constant along the chain (the lower limit).
// Used by itself (template 18821 "Choose a Plot Type ") by the velocity plot: OK then stores the plot type
// and the abscissa as the remembered ones, but not the value.
#include "dialogs/plotoptions/ui/TPlotCS0Dlg.h"

namespace zefo {

class TPlotCS1Dlg : public TPlotCS0Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18821;
    static constexpr int kLowerLimit = 7150, kLowerLabel = 7151;

    // setupFlag 0: the set-up runs PlotTypeChanged itself; derived dialogs pass 1 and run it later.
    TPlotCS1Dlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records, int setupFlag,
                int resource, bool hideFunctionOf = false);
    ~TPlotCS1Dlg() override;

protected:
    void SetupWindow() override;
    // Refuses a limit outside the plot type's range, with the validator's message.
    bool CanClose() override;
    void PlotTypeChanged() override;
    virtual void LowerLimitChanged();
    virtual void UpdateLimitLabels();
    virtual void SetLimitValidators();
    // Stores the lower limit as the remembered one, then the base's OK.
    void StoreLowerLimitAndClose();

    // The limit cell's text: a decimal integer, 0 when it is none.
    int limitOf(int cell) const;
    // Writes the value as "%d" into the cell with the ready flag clear.
    void writeLimit(int cell, int value);
    // A limit outside the plot type's range: the box, focus on the cell; false.
    bool limitInRange(int cell);

private:
    const int m_setupFlag;
};

} // namespace zefo
