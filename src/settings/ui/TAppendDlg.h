#pragma once
// The dialog that asks where the blocks of another file are to be appended: a list of the line's fixed
// stripper and every enabled block behind it, the last one chosen. OK stores the chosen block; Quit stores
// nothing.
#include "platform/ui/Dialog.h"

class QComboBox;

namespace zefo {

class BLOCK;
class BeamLine;

class TAppendDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResourceId = 8750;
    static constexpr int kBlockList = 8751;
    static constexpr int kTextLimit = 100;   // characters of a block name in the list
    static constexpr int kButtonWidth = 80, kButtonHeight = 25;

    // result: receives the block to append behind (null when the list ran past the end of the line); not
    // owned, like the line.
    TAppendDlg(QWidget* parent, BLOCK*& result, BeamLine& line, int resourceId = kResourceId);
    ~TAppendDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    QComboBox* m_blocks;   // child
    BLOCK*& m_result;
    BeamLine& m_line;
};

} // namespace zefo
