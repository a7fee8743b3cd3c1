#pragma once
// "Operations with block arrays" (29551): one operation on a run of consecutive blocks behind the
// stripper, the array, given by its first and last block in either order: enable all, disable all,
// delete all, or move all behind another block (the stripper or any block outside the array). Each
// execution asks first, changes the line at once and tells the main window (26277); the dialog stays
// open until "Quit". The target and the stripper are never listed as array blocks.
#include "platform/ui/Dialog.h"
#include "platform/user_hooks.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zefo {

class BeamLine;

class TSetupArrayDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 29551;
    static constexpr int kOperations = 380;
    static constexpr int kFirstOperation = 381;   // + operation: make Enable, make Disable, Delete, Copy, Move
    static constexpr int kFirstBox = 391, kLastBox = 392, kInsertAfterBox = 393, kInsertAfterLabel = 394;
    static constexpr int kSize = 395;
    static constexpr int kExecute = IDOK;
    static constexpr int kQuit = IDCANCEL;

    // line: the line operated on (not owned).
    TSetupArrayDlg(QWidget* parent, BeamLine& line, int resourceId = kResource);
    ~TSetupArrayDlg() override;

    int Operation() const { return m_operation; }
    int ArraySizeShown() const { return m_size; }

protected:
    void SetupWindow() override;
    // Execute: the dialog stays open.
    void CmOk() override;

private:
    void FillBlockBoxes();
    void ReadBlockBoxes();
    void CmOperation();

    BeamLine& m_line;
    bool m_ready = false;
    int m_operation = 0;
    int m_size = 0;
    int m_first = 0, m_last = 0, m_insertAfter = 0;
    QComboBox* m_firstBox = nullptr;   // children
    QComboBox* m_lastBox = nullptr;
    QComboBox* m_insertAfterBox = nullptr;
    QLabel* m_insertAfterLabel = nullptr;
    QPushButton* m_execute = nullptr;
};

} // namespace zefo
