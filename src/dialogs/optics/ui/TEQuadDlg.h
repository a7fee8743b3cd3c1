#pragma once
// The electrostatic quadrupole drift: electrode voltage and half-aperture, lengths, the E-rho (typed in
// MJ/C) the voltage is set for, the rigidity-change action and the voltage's fit record. First order only:
// the second-order box stays off and disabled.
#include "dialogs/optics/equad_edit_model.h"
#include "dialogs/optics/ui/DriftSettingsDlg.h"

namespace zefo {

class TEQuadDlg : public DriftSettingsDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18521;

    TEQuadDlg(QWidget* parent, BLOCK_Drift& block, int resourceId, DriftDialogOpener open);
    ~TEQuadDlg() override;

    const EQuadEditModel& editModel() const { return m_model; }

protected:
    void SetupWindow() override;
    DriftEditModel& model() override { return m_model; }
    bool magnetic() const override { return false; }
    void ReadCells() override;
    void CalculateMatrix() override;
    void CellsChanged() override;
    void acceptModel(bool remote) override { m_model.Accept(remote); }
    void cancelModel() override { m_model.Cancel(); }

private:
    EQuadCells cells() const;
    void RescaleVoltage();
    void FixRigidity();

    EQuadEditModel m_model;
};

} // namespace zefo
