#pragma once
// "Charge Distribution plot AFTER:": the user picks one of the line's matter blocks (target, stripper,
// wedges, materials) after which a charge-state plot is drawn. OK writes the chosen block to the caller.
#include "platform/ui/Dialog.h"

#include <vector>

class QListWidget;

namespace zefo {

class BLOCK;
class BeamLine;

class TInputAfterMaterialDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1004;
    static constexpr int kBlockList = 1005;

    // chosen: the caller's (not owned); preselected in the list when it is one of the blocks, written on
    // OK.
    TInputAfterMaterialDlg(QWidget* parent, BeamLine& line, BLOCK*& chosen, int resourceId = kResource);
    ~TInputAfterMaterialDlg() override;

    const std::vector<BLOCK*>& blocks() const { return m_blocks; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    BLOCK*& m_chosen;              // not owned
    std::vector<BLOCK*> m_blocks;  // in list order; owned by the line
    QListWidget* m_list = nullptr; // child
};

} // namespace zefo
