#pragma once
// "Radiation residue calculator": the user picks how nuclei are implanted (one nucleus chosen in the cells,
// the implanted-isotope list file, or the fragments stopped in a matter block of the line), types the
// implantation rate, the irradiation time IT and the decay time DT, runs the decay-chain calculation and
// looks at the residues and the activity as plots and as a text table. Modeless; the mode, the detector
// position, the rate and the times outlive it (Quit marks them for the option file).
//
// While a run goes on, events are still handled (the progress window, ESC), so every control that feeds the
// run is disabled until it ends: nothing can change the inputs of a run in progress.
#include "radioactivity/RadiationCalculator.h"
#include "selection/ui/TCNSDlg.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QWidget;

namespace zefo {

class Session;

class TGraph;
class TListWin;

// What the window takes from outside itself; empty entries take the session's.
struct RadiationWindowServices {
    // The fragments of the main calculation with their rates stopped in a block.
    std::function<std::vector<StoppedFragment>(const BLOCK& block)> stoppedFragments;
    // The chart the chains are built from (null: the session's nuclear data); must outlive the window.
    const DecayChainSources* sources = nullptr;
};

class TRadiationCalculatorDlg : public TCNSDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1033;
    // Control ids.
    static constexpr int kModeFirst = 4873;   // 4873..4875: mode 0..2
    static constexpr int kHalfLife = 4870, kRate = 9090, kIrradiationTime = 9091, kDecayTime = 9092;
    static constexpr int kListFile = 23027, kDetector = 23028, kRefreshDetectors = 3026;
    static constexpr int kFileIsotopes = 23025, kDetectorIsotopes = 23026, kTotalRate = 3042;
    static constexpr int kYieldAtIT = 4871, kYieldAtFT = 9094, kTotalYield = 9093;
    static constexpr int kIsotopesAtIT = 4879, kIsotopesAtFT = 4878, kElapsed = 3027;
    static constexpr int kStiffnessIrradiation = 3044, kStiffnessDecay = 3045;
    static constexpr int kCalculate = 9095, kOptions = 4877;
    static constexpr int kResiduePlotButton = 9096, kActivityPlotButton = 3034, kChartPlotButton = 9097;
    static constexpr int kViewResults = 3077;
    static constexpr int kLink = 9;
    static constexpr int kPictureFirst = 3071;   // 3071..3074
    static constexpr int kEscapeHint = 3076, kRatesGroup = 3040, kModeZeroGroup = 4861;
    static constexpr int kQuitConfigGroup = 1;
    static constexpr const char* kDocument = "9_10/RadiationResidue.pdf";
    static constexpr const char* kReportCaption = "Radiation Residue calculations results";

    using Services = RadiationWindowServices;

    // session: the options, the chains, the line and the fragments (not owned). nucleus: the nucleus the
    // cells start with (read now; not owned).
    TRadiationCalculatorDlg(QWidget* parent, Session& session, Celement& nucleus, Services services = {});
    ~TRadiationCalculatorDlg() override;

    const RadiationCalculator& calculator() const { return *m_calculator; }

    // The run behind "Calculate" (bad cells say so and run nothing); 1 or the run's negative code.
    int Calculate();
    // The plot and report windows; null when there is nothing to show.
    TGraph* PlotResidues();
    TGraph* PlotActivity();
    TGraph* PlotChart();
    TListWin* ViewResults();

protected:
    void SetupWindow() override;
    void CheckEntry(int force) override;
    void BeforeReadCells() override;
    void CmOk() override;       // refreshes only
    void CmCancel() override;   // "Quit"

private:
    void buildControls();
    void refresh();
    void setFilling(bool on) { m_filling = on; }
    void ReadTimeCells();
    void CmMode();
    void CmRefreshDetectors();
    void CbnDetectorChanged();
    void ComputeDetectorRates();
    void CmOptions();
    void CmListFile();
    void CmHelp();
    TGraph* showCurves(const RadiationCurvePlot& plot, int legendMode, int curveMode, bool markers, bool residues);
    // Disables the controls that feed a run (true) or gives them back (false).
    void lockInputs(bool lock);

    Session& m_session;   // not owned
    Services m_services;
    std::unique_ptr<DecayChainSources> m_ownSources;   // when the services give none
    std::unique_ptr<RadiationCalculator> m_calculator;
    bool m_ready = false;     // set at the end of SetupWindow; handlers do nothing before
    bool m_filling = false;   // the window is writing its own cells
    std::vector<QWidget*> m_locked;   // children disabled during a run
    QWidget* m_modeZero = nullptr;    // children
    QWidget* m_rates = nullptr;
    QComboBox* m_detectorBox = nullptr;
};

} // namespace zefo
