#pragma once
// How the effective length of a multipole or electrostatic-quadrupole drift is found: equal to the block
// length, typed by the user, or the block length plus a coefficient times the aperture radius (the length
// from a calibration file is shown but not offered). OK stores the mode and, for the calculated mode, the
// coefficient in the block.
#include "platform/ui/Dialog.h"

namespace zefo {

class BLOCK_Drift;

class TQuadEffLen : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18524;
    static constexpr int kFirstMode = 34070, kCoefficient = 34075, kPreview = 34076;
    static constexpr const char* kHelpDocument = "9_8/QuadEffLengths.pdf";

    TQuadEffLen(QWidget* parent, BLOCK_Drift& block, int resourceId);

    int mode() const { return m_mode; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void ModeChosen();
    void showPreview();

    BLOCK_Drift& m_block;   // not owned
    bool m_ready = false;
    int m_mode = 0;
};

} // namespace zefo
