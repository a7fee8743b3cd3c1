#pragma once
// "Materials": the choice of the matter block whose implantation profiles the range distributions plot. A
// "Choose material" list of the enabled matter blocks behind the stripper, in line order, opening on the
// position chosen last time (kept by the caller for the program's run). OK stores the chosen block, or the
// target block when nothing is chosen; Quit stores nothing.
#include "platform/ui/Dialog.h"

namespace zefo {

class BLOCK;
class BeamLine;

class TInputNumberDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1004;
    static constexpr int kList = 509;

    // result: receives the chosen block on OK (not owned). rememberedPosition: the list position chosen
    // last, updated on OK (not owned; it outlives the dialog).
    TInputNumberDlg(QWidget* parent, BLOCK** result, int resource, BeamLine& line, int& rememberedPosition);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    BLOCK* blockAt(int position) const;

    BLOCK** m_result;
    BeamLine& m_line;
    int& m_remembered;
};

} // namespace zefo
