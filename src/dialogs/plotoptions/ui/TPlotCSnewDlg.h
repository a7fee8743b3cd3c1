#pragma once
// "Choose a Plot Type of Cross-section Calculations": the chain of nuclei and which cross-section method to
// plot for them. The list holds the methods of the production mechanism, the user's cross-section file
// when it serves the mechanism, and "All methods", which serves only one-dimensional plots of one chain.
// The base of the fusion and fission set-ups.
#include "dialogs/plotoptions/ui/TPlotCS2Dlg.h"

namespace zefo {

class TPlotCSnewDlg : public TPlotCS2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18823;
    static constexpr int kMethodList = 7162;

    // kind: the production mechanism whose methods are listed (0 fragmentation, 1 fusion-residue; others
    // list one blank entry). singleMethod: one method only, no "All methods", one-dimensional.
    TPlotCSnewDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records, int kind,
                  int resource, bool singleMethod = false);
    ~TPlotCSnewDlg() override;

    // The method chosen when "All methods" cannot serve: 4 (EPAX 3.1a) for fragmentation, else 0.
    static int DefaultMethod(int kind) { return kind == 0 ? 4 : 0; }

protected:
    void SetupWindow() override;
    void PlotTypeChanged() override;
    void LowerLimitChanged() override;
    void UpperLimitChanged() override;
    void DimensionChanged() override;
    void Ok() override;
    void MethodChanged();

    // Selects the list entry and makes it the method (word 2).
    void selectMethod(int index);
    int methodCount() const;
    bool lastMethodSelected() const;
    // A chain's limits changed: one chain ("All methods" then serves) or several (the default method
    // replaces "All methods").
    void limitsChanged();
    // The method rule of OK: "All methods" of a map or of several chains becomes the default method.
    void applyMethodRule();

    const int m_kind;
    const bool m_singleMethod;
};

} // namespace zefo
