#pragma once
// Edits a caller's optical matrix: the caller's target changes only on OK. Edit mode 0 lets every
// element be edited, 1 none, 2 only the lower triangle (column <= row); with the units switch off the
// length unit stays the target's.
#include "dialogs/beamline/ui/TOpticMatrixSimpleDlg.h"

namespace zefo {

class TOpticMatrixSimpleCancelDlg : public TOpticMatrixSimpleDlg {
    Q_OBJECT
public:
    // target: not owned, written by OK.
    TOpticMatrixSimpleCancelDlg(QWidget* parent, MATRIX& target, const char* caption, int editMode,
                                int unitsSwitch, int resource = kEditResource, std::string filesFolder = {});
    ~TOpticMatrixSimpleCancelDlg() override;

protected:
    void SetupWindow() override;
    void UpdateCells(int grid) override;
    void CmOk() override;
    void CmCancel() override;

private:
    int m_editMode;
    int m_unitsSwitch;
    MATRIX* m_target;
};

} // namespace zefo
