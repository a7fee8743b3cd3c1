#pragma once
// "Fission Barrier": the choose-nucleus dialog (TCNSDlg, without the chart button) with the fission-barrier
// settings of the whole program (dialogs/fission/FissionBarrierPanel.h decides what is stored when): the
// model by radio, the fallback liquid-drop model of the tables by list, both stored by OK; the factor, the
// shell and odd-even switches, the odd-even deltas and the table choice stored while edited and put back
// by Cancel. For the dialog's nucleus (the current fragment) it shows the barriers of every model at L = 0
// and those of Sierk's fit and the rotating liquid drop at Lx; two buttons draw the barriers along chains
// of nuclei and against angular momentum. OK, even when the nucleus is refused, stores the model and sends
// the main window 26208 (the rates are computed anew).
#include "dialogs/fission/FissionBarrierPanel.h"
#include "selection/ui/TCNSDlg.h"

#include <functional>

class QGroupBox;

namespace zefo {

struct Options;

class TFissionBarrierDlg : public TCNSDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1744;
    static constexpr int kMode = 10;   // the nucleus cells without the chart button
    static constexpr int kModelGroup = 7108, kFirstModel = 7101;   // 7101..7107: models 0..6
    static constexpr int kFirstAtZero = 7140;                      // 7140..7146: models 0..6 at L = 0
    static constexpr int kZivevAtLx = 7150, kRotatingAtLx = 7151;
    static constexpr int kZivevGroundState = 7162, kRotatingGroundState = 7163;
    static constexpr int kLx = 7125, kVanishingL = 7160, kInfoGroup = 7184;
    static constexpr int kFactor = 7161, kShell = 7121, kOddEven = 7120, kDeltaZ = 7181, kDeltaN = 7182;
    static constexpr int kTableGroup = 7170, kFirstTableChoice = 7171;   // 7171..7173: in, out, max
    static constexpr int kFallbackModel = 7180;
    static constexpr int kChainPlot = 7122, kVersusLPlot = 7183;
    static constexpr int kMakeDefault = 10519, kHelp = 9;
    static constexpr const char* kHelpPage = "7_5/zefo++_7_5.pdf#page=13";

    struct Services {
        // The barriers along chains (after the plot-type question), in a window of parent.
        std::function<void(QWidget* parent)> chainPlot;
        // The barriers of the nucleus against angular momentum, up to the larger vanishing L + 10.
        std::function<void(QWidget* parent, const Celement& nucleus, double zivevVanishingL,
                           double rotatingVanishingL)>
            versusLPlot;
    };

    // options: the records the dialog edits (not owned). setup: whose selected fragment is its nucleus
    // (not owned). models: the barrier models it shows. resultCode as TCNSDlg.
    TFissionBarrierDlg(QWidget* parent, Options& options, LineSetup& setup, BarrierModels models,
                       Services services = {}, int* resultCode = nullptr);
    ~TFissionBarrierDlg() override;

    const FissionBarrierPanel& panel() const { return m_panel; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    // The cells hold a valid nucleus: its barriers are shown.
    void BeforeReadCells() override { UpdateBarrierInfo(); }

private:
    void buildControls();
    void UpdateBarrierInfo();
    void EvBarrierFactorChange();
    void EvAngularMomentumChange();
    void EvOddEvenDeltaChange();
    void EvCorrectionSwitch();
    void EvInOutMax();
    void CmBarrierChainPlot();
    void CmBarrierVersusL();
    void CmHelp();

    const Options& m_options;   // not owned; the panel edits it
    FissionBarrierPanel m_panel;
    Services m_services;
    bool m_ready = false;
    QGroupBox* m_infoGroup = nullptr;   // child
};

} // namespace zefo
