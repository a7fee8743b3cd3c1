#pragma once
// The convolution model of a fragment's momentum distribution (a Gaussian folded with an exponential
// friction tail): the variant of the separation energy, each variant's coefficient and shift, the Gaussian
// reference width and the surface coefficient g. For the fragment it shows what each variant gives beside
// the velocity and width models chosen in the fragmentation settings, and offers two plots: the momentum
// distribution by the convolution against an asymmetric Gaussian, and one convolution quantity over a
// range of nuclide chains. Settings are written as they change; Cancel puts them back.
#include "dialogs/mechanism/ConvolutionCells.h"
#include "dialogs/mechanism/ui/queued_refresh.h"
#include "platform/ui/Dialog.h"

#include <functional>

namespace zefo {

class FragmentModelServices;
struct Options;

class TConvolutionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 15000;
    static constexpr int kOptionGroup = 9;
    static constexpr int kMakeDefault = 10519, kHelp = 9;
    static constexpr int kRefreshCalculation = 26203, kClearRates = 26208;
    static constexpr const char* kHelpPage = "4_9/zefo_4_9.htm";

    struct Services {
        // The plot-type dialog; IDOK when the user chose an analysis (then in the options' plot chain,
        // range and dimension).
        std::function<int(QWidget* parent)> choosePlot;
        std::function<void(QWidget* parent, const MomentumPlotSpec&)> momentumPlot;
        std::function<void(QWidget* parent, const AnalysisPlotSpec&, const AnalysisRequest&)> analysisPlot;
        std::function<void()> showChargeStates;   // the status bar's charge states of the fragment
        std::function<void(const char* page)> help;
    };

    // models: not owned.
    TConvolutionDlg(QWidget* parent, Options& options, const FragmentationReaction& reaction,
                    FragmentModelServices& models, Services services, int resource = kResource);

    bool cellsValid() const { return m_valid; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void CoefChanged(int row);
    void ShiftChanged(int row);
    void SurfaceChanged();
    void SigmaChanged();
    void ModeChanged();
    void CheckCells();
    void UpdateValues();
    void UpdateRow(int row);
    void CmPlot1D();
    void CmPlotAnalysis();
    bool refuseInvalid();
    void showTexts(const std::vector<ShownText>& texts);

    Options& m_options;               // not owned
    FragmentationReaction m_reaction;
    FragmentModelServices& m_models;  // not owned
    Services m_services;
    bool m_ready = false;
    bool m_valid = true;
    int m_keptMode = 0;
    ConvolutionCells m_kept;
    double m_P0 = 0.0;                // MeV/c
    mechanism_ui::QueuedRefresh m_refreshAll;
    mechanism_ui::QueuedRefresh m_refreshRows[3];
};

} // namespace zefo
