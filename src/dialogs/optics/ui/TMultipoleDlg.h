#pragma once
// The magnetic multipole drift (quadrupole plus sextupole): pole-tip fields and half-apertures, lengths,
// the B-rho the fields are set for, second order, the rigidity-change action and both fields' fit records;
// the quadrupole's magnet current through the block's calibration file, with the calibration dialog.
#include "dialogs/optics/calibration_table.h"
#include "dialogs/optics/multipole_edit_model.h"
#include "dialogs/optics/ui/DriftSettingsDlg.h"

#include <filesystem>

namespace zefo {

class TMultipoleDlg : public DriftSettingsDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18522;
    static constexpr int kSextupoleField = 3442, kSextupoleAperture = 3443, kCurrent = 3415, kCalibration = 3407;
    static constexpr int kCalibrationDialog = 18523;   // TQuadCalibr

    // calibrations: the user's calibrations folder, where a relative calibration file name is found.
    TMultipoleDlg(QWidget* parent, BLOCK_Drift& block, int resourceId, std::filesystem::path calibrations,
                  DriftDialogOpener open);
    ~TMultipoleDlg() override;

    const MultipoleEditModel& editModel() const { return m_model; }

protected:
    void SetupWindow() override;
    DriftEditModel& model() override { return m_model; }
    bool magnetic() const override { return true; }
    void ReadCells() override;
    void CalculateMatrix() override;
    void CellsChanged() override;
    void UpdateControls() override;
    void acceptModel(bool remote) override { m_model.Accept(remote); }
    void cancelModel() override { m_model.Cancel(); }

private:
    MultipoleCells cells() const;
    void RescaleFields();
    void FixRigidity();
    void OpenCalibration();
    void ReadCalibrationFile();

    std::filesystem::path m_calibrations;
    MultipoleEditModel m_model;
    CalibrationTable m_table;
};

} // namespace zefo
