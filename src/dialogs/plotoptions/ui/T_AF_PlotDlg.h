#pragma once
// The set-up of the abrasion-fission plots: cross sections (template 18828) or fragment properties (18829)
// along chains, for one excitation region of the fissioning prefragments (low, middle, high) or all three.
// A region that is switched off or has no cross section is not offered.
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"

namespace zefo {

class T_AF_PlotDlg : public TPlotCSnewDlg {
    Q_OBJECT
public:
    static constexpr int kCrossSectionResource = 18828, kPropertyResource = 18829;
    static constexpr int kFirstRegionText = 7385;
    static constexpr int kRegionGroup = 7379, kFirstRegion = 7380, kAllRegions = 7383;

    T_AF_PlotDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records, int resource);
    ~T_AF_PlotDlg() override;

protected:
    void SetupWindow() override;
    void Ok() override;

private:
    const bool m_property;
};

} // namespace zefo
