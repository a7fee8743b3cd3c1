#pragma once
// "Optics settings (fast editing)" (29550): every enabled optical block from the stripper to the first
// enabled Faraday cup in one list of 14 columns, and for the selected block what is most often tuned: its
// name, length and charge state Z-Q, the fit flags of its fields, and the three cuts of both planes
// (angular acceptance, inside aperture, slits: values, use and shape). Buttons open the block's own
// dialog, its acceptances, its optical matrix and the multipole of a quadrupole drift, and ask the main
// window for three views of the first-order optics.
//
// Every change goes into the block at once and nothing is restored: Quit, Cancel (Escape) and the close
// box each tell the main window (26277). While the dialog is open LineSetup::LineEditorOpen is set.
#include "dialogs/beamline/ui/line_editor_dialog.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zefo {

class BLOCK_Optic;
class BeamLine;
class TMListWindow;
struct LineSetup;
struct Options;

class TSetupQuadDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 29550;
    static constexpr int kList = 150;
    static constexpr int kBlockType = 105, kName = 106, kLength = 107, kLengthAfter = 110;
    static constexpr int kChargeLabel = 114, kChargeState = 113;
    static constexpr int kAutoName = 154, kFitFirst = 156, kFitSecond = 157;
    static constexpr int kEdit = 142, kMultipoleEdit = 204, kCuts = 14000, kOpticalMatrix = 14001;
    static constexpr int kFirstCutCell = 300;   // 300-309
    static constexpr int kAcceptanceUseX = 341, kAcceptanceUseY = 342;
    static constexpr int kAcceptanceRectangle = 345, kAcceptanceEllipse = 346;
    static constexpr int kApertureRectangle = 351, kApertureEllipse = 352;
    static constexpr int kApertureUseX = 355, kApertureUseY = 356;
    static constexpr int kSlitUseX = 360, kSlitUseY = 361;
    static constexpr int kSlitRectangle = 366, kSlitEllipse = 367;
    static constexpr int kMatrixPlot = 320, kMatrixView = 321, kBeamSigmaPlot = 322;
    static constexpr int kCmMatrixPlot = 18882, kCmBeamSigmaPlot = 18880, kCmMatrixView = 18881;
    static constexpr int kCmReadSelection = 111;
    static constexpr int kHelp = 9;
    // The dialogs the buttons open.
    static constexpr int kAcceptanceDialog = 6096, kMatrixDialog = 1028, kMultipoleDialog = 18522;

    // setup: whose line is shown and whose flag is set (not owned); options: the charge-state option (not
    // owned); openBlockDialog: how the block's own, acceptance, matrix and multipole dialogs are opened.
    TSetupQuadDlg(QWidget* parent, LineSetup& setup, const Options& options, BlockDialogOpener openBlockDialog,
                  int resourceId = kResource);
    ~TSetupQuadDlg() override;

    TMListWindow* List() const { return m_list; }
    int SelectedRow() const { return m_selected; }
    BLOCK_Optic* SelectedBlock() const;

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void FillBlockList();
    void ReadSelection();
    // Writes the selected block into the controls, all cut cells but skip (-1: none).
    void ShowSelectedBlock(int skip = -1);
    void ApplyAutoName();
    void refreshAfter(bool redrawRow);
    void closeDialog(int code);

    void CutCellLeft(int id);
    void CmUse(int id);
    void CmShape(int id);
    void CmFitFlags();
    void NameChanged();
    void LengthLeft();
    void ChargeStateLeft();
    void CmAutoName();
    void CmEdit();
    void CmCuts();
    void CmOpticalMatrix();
    void CmMultipoleEdit();
    void CmHelp();

    LineSetup& m_setup;
    const Options& m_options;
    BlockDialogOpener m_openBlockDialog;
    BeamLine& m_line;
    std::vector<BLOCK_Optic*> m_rows;
    bool m_ready = false;
    bool m_pendingChange = false;
    int m_selected = 0;
    TMListWindow* m_list = nullptr;   // children below
    QLineEdit* m_name = nullptr;
    QLineEdit* m_length = nullptr;
    QLineEdit* m_chargeState = nullptr;
    QLabel* m_chargeLabel = nullptr;
    QCheckBox* m_autoName = nullptr;
    QCheckBox* m_fitFirst = nullptr;
    QCheckBox* m_fitSecond = nullptr;
    QLabel* m_fitQ = nullptr;
    QLabel* m_fitS = nullptr;
    std::array<QLineEdit*, 10> m_cutCells{};
};

} // namespace zefo
