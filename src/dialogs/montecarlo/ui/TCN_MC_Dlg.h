#pragma once
// "Choose nucleus" of the Monte Carlo transmission (modeless): what is traced (one fragment, the
// calculated isotopes, an isotope list or the rays of an input file), the X and Y quantities with their
// blocks, four gates and the options; its plot buttons run the Monte Carlo into a plot window, a new one
// or the previous one. The quantity choices and (after the close box) the source mode are remembered for
// the next dialog in the program's Monte Carlo memory.
#include "dialogs/montecarlo/McDialogModel.h"
#include "dialogs/montecarlo/monte_carlo_run.h"
#include "selection/ui/TCN2reactDlg.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QCloseEvent;

namespace zefo {

class BLOCK;
class MatrixKinem;
class McRunHostQt;
class TGraph;

class TCN_MC_Dlg : public TCN2reactDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1055;
    static constexpr int kFirstSource = 8361;                 // 8361..8364: source mode 0..3
    static constexpr int kListFileButton = 8367, kInputRaysButton = 8368;
    static constexpr int kFirstXQuantity = 8106, kFirstYQuantity = 8206;   // + radio index 0..19
    static constexpr int kXBlock = 8103, kYBlock = 8203;
    static constexpr int kXStart = 8131, kXStop = 8132, kYStart = 8231, kYStop = 8232;
    static constexpr int kXVelocity = 8126, kYVelocity = 8226, kXIon = 8127, kYIon = 8227;
    static constexpr int kXCaption = 8102, kYCaption = 8202;
    static constexpr int kXRfSignal = 8245, kYRfSignal = 8246;
    static constexpr int kXAsY = 18284, kYAsX = 18285;
    static constexpr int kFirstGateUse = 18211;               // + 10 k: use, settings, two text lines
    static constexpr int kEnvelopePicture = 18282, kDepositionPicture = 18283;
    static constexpr int kAddToPrevious = 8338;
    static constexpr int kCalculatedCount = 8369;
    static constexpr int kOrderButton = 7390, kOrderGlyph = 7379;
    static constexpr int kDistribution = 8301, kPlot = 8302, kOptions = 8304, kPrefragments = 8306,
                         kToFile = 8307;
    static constexpr int kListFileDialog = 17391, kInputRaysDialog = 17487, kFragmentInformation = 10601;
    static constexpr int kCmShowChart = 26204, kCmRefreshAfterDistribution = 26202, kCmCalculateOneNucleus = 7778;

    // As TCN2reactDlg; blockPlace: the menu item's block place counted from the stripper as 1.
    TCN_MC_Dlg(QWidget* parent, Session& session, Creglage& fragment, const char* caption, int mode,
               int* resultCode, int blockPlace, int resourceId = kResource);
    ~TCN_MC_Dlg() override;

    // Opens a dialog of the program by resource with this dialog as parent (the registry); answers as the
    // dialog's Execute. Without one, the file choices are greyed.
    using DialogOpener = std::function<int(int resource)>;
    void SetDialogOpener(DialogOpener opener) { m_openDialog = std::move(opener); }
    // Shows the result of the "Distribution" calculation of the current fragment.
    void SetCalculationViewer(std::function<void()> viewer) { m_showCalculation = std::move(viewer); }
    // Runs the dialog's own modal dialogs (options, gates, rays generator); Execute when not set.
    void SetModalRunner(std::function<int(Dialog&)> runner) { m_runModal = std::move(runner); }

    // Checks the settings of the two axes after reading the block boxes; false after the box.
    bool CheckSettings();
    void RunMonteCarlo();
    void ShowCalculatedCount();
    // The dialog's kinematics matrix filled for the nucleus made by the mechanism (2..7), with [Mechanism]
    // Reaction restored after: 1 when it has a conjugate fragment, else 0.
    double PrepareConjugateKinematics(const Creglage& nucleus, int mechanism);

    const McDialogModel& Model() const { return m_model; }
    const TransPlot_component& Component(int axis) const { return axis == McDialogModel::kX ? m_x : m_y; }
    int SourceMode() const { return m_sourceMode; }
    // The last run's outcome, its window while it is open, and the host the run uses.
    const McRunResult& LastRun() const { return m_lastRun; }
    TGraph* PreviousGraph() const;
    McRunHostQt& Host() { return *m_host; }

protected:
    void SetupWindow() override;
    void CheckEntry(int force) override;
    void StoreReactionChoice() override;
    void CmOk() override;
    void CmCancel() override;
    void closeEvent(QCloseEvent* event) override;

private:
    class RunHost;

    void buildControls();
    void quantityClicked(int id);
    void deriveAxes();
    void refreshAxisLabels();
    void rfClicked(int axis);
    void sourceClicked(int id);
    void gateUseClicked(int gate);
    void gateSettings(int gate);
    void refreshGate(int gate);
    void copyBlock(int from, int to);
    void nextOrder();
    void showOrder();
    void openOptions();
    void distribution();
    void showPrefragments();
    void toFile();
    void openListFile();
    void openInputRays();
    void refreshFileButtons();
    void plotWindowClosing();
    void readSelections();
    int runModal(Dialog& dialog);

    McDialogModel m_model;
    TransPlot_component m_x, m_y;
    std::unique_ptr<McRunHostQt> m_host;
    std::unique_ptr<MatrixKinem> m_kinematics;   // made on first use
    McRunResult m_lastRun;
    QPointer<QWidget> m_previousGraph;   // the last run's window (a TGraph) while it is open
    int m_sourceMode = 0;
    char m_writeRays = 0;
    std::array<const BLOCK*, s_RayFileData::kLocations> m_locationBlocks{};
    BLOCK* m_initialBlock = nullptr;
    bool m_ready = false;
    bool m_closeBox = false;
    bool m_closed = false;
    std::vector<BLOCK*> m_blocks, m_matter;
    DialogOpener m_openDialog;
    std::function<void()> m_showCalculation;
    std::function<int(Dialog&)> m_runModal;
};

} // namespace zefo
