#pragma once
// The rotation block's dialog: the block turns the beam's transverse coordinates about the optical axis
// by one of four angles (0, -90, 90, 180 degrees) chosen from a list. The block changes only on OK, on
// Cancel (the angle it opened with goes back) and before its matrix dialog opens, which shows the
// rotation chosen.
#include "dialogs/optics/ui/TDOB.h"

namespace zefo {

class BLOCK_Rotate;

class TRotateDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18509;
    static constexpr int kAngleList = 18619;
    static constexpr const char* kHelpDocument = "6_1/zefo++_6.pdf#page=13";

    TRotateDlg(QWidget* parent, BLOCK_Rotate& block, int resourceId, TDOB::DialogOpener open);

    // The angle of the list's selection (degrees).
    int SelectedAngle() const;

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    virtual void Help();

private:
    void openBlockOptions();
    void openOpticalMatrix();

    BLOCK_Rotate& m_block;   // not owned
    TDOB::DialogOpener m_open;
    double m_keptAngle = 0.0;   // degrees, at set-up
};

} // namespace zefo
