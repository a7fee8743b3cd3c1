#pragma once
// Converts between the pole-tip field (kG) of a multipole's quadrupole and its magnet current (A) through
// the block's calibration file, and hands the field back to its caller: the user types either value (the
// radio of its row picks which) and the other follows. "Accept value & Exit" gives the caller the field.
#include "dialogs/optics/calibration_table.h"
#include "dialogs/optics/ui/drift_dialog_opener.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <filesystem>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace zefo {

class BLOCK_Drift;

class TQuadCalibr : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18523;
    static constexpr int kCalibrationFile = 18521, kFieldRadio = 34061, kCurrentRadio = 34062,
                         kFieldEdit = 34063, kCurrentEdit = 34064, kFieldUnit = 34065, kCurrentUnit = 34066;
    static constexpr int kCalibrationDialog = 17480;   // the block's calibration-file dialog
    static constexpr int kFieldRow = 0, kCurrentRow = 1;

    // field_kG: the caller's field (not owned), the dialog's start value and, on IDOK, its answer.
    TQuadCalibr(QWidget* parent, BLOCK_Drift& block, double& field_kG, int resourceId,
                std::filesystem::path calibrations, DriftDialogOpener open);
    ~TQuadCalibr() override;

    int selectedRow() const { return m_selected; }
    const CalibrationTable& table() const { return m_table; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    struct Row {
        QRadioButton* radio = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* unit = nullptr;
        double value = 0.0;
        bool shown = true;
    };

    int ReadCalibrationFile();
    void SelectRow();
    void Recompute(int row);
    void ChooseCalibrationFile();
    void showRow(int row, double value);

    BLOCK_Drift& m_block;   // not owned
    double& m_field_kG;     // not owned
    std::filesystem::path m_calibrations;
    DriftDialogOpener m_open;
    bool m_ready = false;
    int m_selected = kFieldRow;
    std::array<Row, 2> m_rows{};
    CalibrationTable m_table;
};

} // namespace zefo
