#pragma once
// The plot-type dialog with both limits of the quantity held constant, an odd/even filter of its values,
// the choice between curves and a two-dimensional map, and the "NZ chart" preset. Never opened by itself:
// the method, fusion, fission and database-comparison dialogs derive from it.
#include "dialogs/plotoptions/ui/TPlotCS1Dlg.h"

namespace zefo {

class TPlotCS2Dlg : public TPlotCS1Dlg {
    Q_OBJECT
public:
    static constexpr int kUpperLimit = 7157, kUpperLabel = 7158;
    static constexpr int kSelectionGroup = 7190, kAll = 7191, kOdd = 7192, kEven = 7193;
    static constexpr int kDimensionGroup = 3660, kOneDimensional = 3661, kTwoDimensional = 3662;
    static constexpr int kNuclideChart = 7148;

    TPlotCS2Dlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records, int resource);
    ~TPlotCS2Dlg() override;

protected:
    void SetupWindow() override;
    bool CanClose() override;
    void CmOk() override { Ok(); }
    void LowerLimitChanged() override;
    void UpdateLimitLabels() override;
    void SetLimitValidators() override;
    virtual void UpperLimitChanged();
    virtual void SelectionChanged();
    virtual void DimensionChanged();
    // Refuses limits in the wrong order; else stores the limits, method and filter as the remembered ones
    // and closes with IDOK.
    virtual void Ok();
    virtual void NuclideChartPreset();

    int lowerLimit() const;
    int upperLimit() const;
    bool twoDimensional() const;
};

} // namespace zefo
