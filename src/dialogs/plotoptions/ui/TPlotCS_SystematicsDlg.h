#pragma once
// "Choose a Plot Type of Cross-Section Calculations vs. Systematics": the method dialog with the neutron and
// proton odd-even corrections of the systematics, and without the choice of a map.
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"

namespace zefo {

// The odd-even correction words the systematics plots read, and the caller's mode word: above 1 the
// corrections are not offered.
inline constexpr int kNeutronCorrectionWord = 4, kProtonCorrectionWord = 5, kSystematicsModeWord = 6;
inline constexpr int kNeutronCorrection = 7160, kProtonCorrection = 7161;

class TPlotCS_SystematicsDlg : public TPlotCSnewDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18334;

    TPlotCS_SystematicsDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                           int kind,
                           int resource = kResource);
    ~TPlotCS_SystematicsDlg() override;

protected:
    void SetupWindow() override;
    void Ok() override;
};

} // namespace zefo
