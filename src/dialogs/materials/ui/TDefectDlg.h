#pragma once
// "Thickness defect": the dead part of a material layer, in percent of its thickness or in micron (see
// DefectBox). Every change goes into the layer at once; OK keeps it, Cancel puts back the value and unit
// of the start.
#include "dialogs/materials/ui/DefectBox.h"
#include "platform/ui/Dialog.h"

namespace zefo {

class TDefectDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11039;

    TDefectDlg(QWidget* parent, Ctarget& layer, int resource = kResource);

protected:
    void SetupWindow() override;
    void CmCancel() override;   // CmDefectCancel

private:
    DefectBox m_box;
};

} // namespace zefo
