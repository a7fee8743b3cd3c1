#pragma once
// The beam-line editor ("Spectrometer design", 29548): the whole line as a list, one row per block, with
// buttons that insert a block of any kind before or after the selected one, move it up or down, delete
// it, open its own settings dialog and run operations on a run of blocks (TSetupArrayDlg); the cells of
// the selected block set its name (automatic or the user's), enabled flag, length and charge state Z-Q.
// Every change goes into the line at once: closing, in any way, keeps it, and tells the main window
// (26277) when the line changed. The production target and the stripper (rows 0 and 1) are never deleted,
// moved or disabled here, and no block goes in front of them.
//
// While the editor is open LineSetup::LineEditorOpen is set, so that the set-up panel leaves the refresh
// to it.
#include "platform/ui/Dialog.h"

#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zefo {

class BLOCK;
class BeamLine;
class TMListWindow;
struct LineSetup;
struct Options;

// Opens a block's own settings dialog (resource, mode as views/scheme_hit_test.h gives them) modally with
// the given parent; answers IDOK when it ended with OK. The program's opener goes through its dialog
// registry, so a dialog this build lacks says so.
using BlockDialogOpener = std::function<int(QWidget* parent, BLOCK& block, int resource, int mode)>;

class TSpectrometerDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 29548;
    static constexpr int kList = 150;
    static constexpr int kBefore = 102, kAfter = 103;
    static constexpr int kUp = 140, kDown = 141;
    static constexpr int kEdit = 142, kDelete = 143;
    static constexpr int kArrayOperations = 160;
    static constexpr int kHelp = 9;
    static constexpr int kFirstKindButton = 120;   // + kind, 18 of them
    static constexpr int kEnable = 112;
    static constexpr int kBlockType = 105;
    static constexpr int kAutoName = 154;
    static constexpr int kName = 106;
    static constexpr int kChargeLabel = 114, kChargeState = 113;
    static constexpr int kLength = 107;
    static constexpr int kLengthAfter = 110;
    static constexpr int kSequence = 330;
    static constexpr int kBlockCount = 331;
    static constexpr int kTotalLength = 108;
    static constexpr int kCmReadSelection = 111;
    static constexpr int kCmTargetDialog = 18843, kCmStripperDialog = 18844;   // to the main window
    static constexpr int kArrayDialog = 29551;

    // setup: whose line is edited and whose flags are set (not owned). options: the charge-state option
    // (not owned). openBlockDialog: how Edit opens a block's dialog (none: Edit opens nothing).
    TSpectrometerDlg(QWidget* parent, LineSetup& setup, const Options& options, BlockDialogOpener openBlockDialog,
                     int resourceId = kResource);
    ~TSpectrometerDlg() override;

    // The row of the selected block and the number of rows, as the dialog last read them.
    int SelectedRow() const { return m_selected; }
    int BlockCount() const { return m_count; }
    bool Changed() const { return m_changed; }
    TMListWindow* List() const { return m_list; }

    // Rebuilds the rows from the line (after a structural change made elsewhere, e.g. fast optics editing
    // opened on top of the editor): labels and pictures are fixed when a row is made.
    void FillBlockList();
    // Repaints the list and shows the selected block's cells again.
    void RefreshSelectedBlock();

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    BLOCK* selectedBlock() const;
    void ReadSelection();
    void ShowSelectedBlock();
    void ApplyAutoName();
    void writeLengths();
    void closeEditor(int code);
    void refused();

    void CmEnable();
    void CmAutoName();
    void NameChanged();
    void ChargeStateLeft();
    void LengthLeft();
    void CmInsertMode();
    void CmInsertBlock(int id);
    void CmMove(int id);
    void CmDelete();
    void CmEdit();
    void CmArrayOperations();
    void CmHelp();

    LineSetup& m_setup;
    const Options& m_options;
    BlockDialogOpener m_openBlockDialog;
    BeamLine& m_line;
    std::array<QAbstractButton*, 18> m_kindButtons{};   // children
    bool m_ready = false;
    bool m_insertBefore = true;
    bool m_changed = false;
    int m_selected = 0;
    int m_count = 0;
    TMListWindow* m_list = nullptr;   // child
    QRadioButton* m_before = nullptr;
    QRadioButton* m_after = nullptr;
    QCheckBox* m_enable = nullptr;
    QCheckBox* m_autoName = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_chargeState = nullptr;
    QLabel* m_chargeLabel = nullptr;
    QLineEdit* m_length = nullptr;
};

} // namespace zefo
