#pragma once
// The set-up of the Coulomb-fission plots: cross sections (template 18826) or fragment properties (18827)
// along chains. It computes the electromagnetic fission of the beam at the middle of the target (cross
// section, mean excitation energy, fission barrier) and lets the user take that excitation or give one by
// hand with its differential cross section.
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"

#include <memory>

namespace zefo {

class distribution;

class TFissionPlotDlg : public TPlotCSnewDlg {
    Q_OBJECT
public:
    static constexpr int kCrossSectionResource = 18826, kPropertyResource = 18827;
    static constexpr int kExcitationGroup = 7349, kFromEMFission = 7350, kManual = 7351;
    static constexpr int kEMCrossSection = 7352, kMeanExcitation = 7353, kBarrier = 7354;
    static constexpr int kManualExcitation = 7355, kUserDifferential = 7356, kEMDifferential = 7357;

    TFissionPlotDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                    int resource);
    ~TFissionPlotDlg() override;

    // The electromagnetic fission distribution (mb/MeV over excitation energy, MeV) the set-up computed.
    const distribution& emFission() const { return *m_emFission; }

protected:
    void SetupWindow() override;
    void UpdateLimitLabels() override;
    void Ok() override;
    void ExcitationModeChanged();
    void ManualEnergyChanged();

private:
    // Fills the distribution and the energies; false when the user stopped it with ESC.
    bool computeEMFission();

    const bool m_property;
    std::unique_ptr<distribution> m_emFission;
};

} // namespace zefo
