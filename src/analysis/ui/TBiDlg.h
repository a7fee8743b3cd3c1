#pragma once
// "BI - dialogue": the peak search of one- and two-dimensional spectra. The user chooses the dimension and
// the input spectrum, optionally a model spectrum file and the result file, edits the search window and the
// settings, runs the search (its progress in the dialog's statics and a gauge) and plots the input or the
// results. Modeless; Enter does not close it; Quit and the close box write the settings ("bi.ini" in the
// user folder) and free the tables. Any change of a setting, the input, an output or the dimension clears
// the results, so that the result plot and listing always match the dialog's contents.
#include "analysis/PeakSearch.h"
#include "platform/ui/Dialog.h"

#include <memory>
#include <optional>
#include <string>

namespace zefo {

class CalculationState;
struct WindowFlags;
class TMyGauge;
struct Options;

class TBiDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 16001;
    static constexpr int kHelpTopic = 16001;
    enum Control : int {
        kDimensionGroup = 16890, kOneDimensional = 16891, kTwoDimensional = 16892,
        kInputName = 16101, kBrowseInput = 16146,
        kXSize = 16102, kYSize = 16103, kXMin = 16104, kXMax = 16105, kXPerUnit = 16106,
        kYMin = 16107, kYMax = 16108, kYPerUnit = 16109, kFormat = 16160,
        kPlotInput = 16117, kCreateOutput = 16110, kOutputName = 16116, kBrowseOutput = 16112,
        kResultName = 16114, kBrowseResult = 16115,
        kLevelLabel = 14511, kSubtract = 16848,
        kSearch = 16122, kPlotResults = 16128, kShowResults = 16129,
        kLine = 16131, kLinePeaks = 16137, kPerLine = 16140, kOrigin = 16138, kSeparate = 16142, kFinal = 16143,
        kPerLineLabel = 16144, kOriginLabel = 16894, kSeparateLabel = 16895, kFinalLabel = 16896,
        kWait = 16846, kPicture2D = 16847, kPicture1D = 16852, kHelp = 9,
    };

    // userFolder: where "bi.ini" lives; spectrumFolder: the spectrum folder of the path record, moved to
    // the folder of each chosen input (not owned, outlives the dialog); options and state: for the plot
    // windows.
    TBiDlg(QWidget* parent, std::string userFolder, std::string& spectrumFolder, Options& options,
           CalculationState& state, WindowFlags& windows, int resource = kResource);
    ~TBiDlg() override;

    // The input as chosen in the open dialog (kind = filter index - 1): what CmBrowseInput does after OK.
    void ChooseInput(const std::string& path, int kind);
    void ChooseOutput(const std::string& path, int kind);
    void ChooseResult(const std::string& path);

    void CmBrowseInput();
    void CmBrowseOutput();
    void CmBrowseResult();
    void CmCreateOutput();
    void CmSearch();
    void CmShowResults();
    void CmPlotInput() { PlotSpectrum(false); }
    void CmPlotResults() { PlotSpectrum(true); }
    void CmDimension();
    void EnChange();

    void UpdateControls();
    void ShowWait(bool on);
    void ShowProgress(const PeakSearchProgress& progress);
    bool ReadSettingsFromDialog();
    void DeriveOutputNames();
    void SyncDimensionButtons();
    // The plot window made (owned by its Qt parent, this dialog), or null.
    QWidget* PlotSpectrum(bool results);

    const PeakSearch& search() const { return m_search; }
    PeakSearch& search() { return m_search; }
    bool inputLoaded() const { return m_inputLoaded; }
    bool resultsPresent() const { return m_results; }
    bool createOutput() const { return m_createOutput; }
    const std::string& resultName() const { return m_resultName; }
    const G_spectre& output() const { return *m_output; }
    const SpectrumGeometry& geometry() const { return m_geometry; }
    // The last percentage the gauge of a search was given (-1: no search ran).
    int lastGaugePercent() const { return m_lastGaugePercent; }

protected:
    void SetupWindow() override;
    void CmOk() override;       // Enter does not close the dialog
    void CmCancel() override;   // Quit, ESC and the close box: the settings written, the tables freed

private:
    void buildControls();
    void showSettings();
    void showWindowSettings();
    std::string relativeToSpectra(const std::string& path) const;
    bool refuseModelOverInput();

    std::string m_userFolder;
    std::string& m_spectrumFolder;
    Options& m_options;
    CalculationState& m_state;
    WindowFlags& m_windows;
    PeakSearch m_search;
    std::unique_ptr<G_spectre> m_input, m_output;
    std::string m_resultName;
    SpectrumGeometry m_geometry;
    std::optional<SpectrumGeometry> m_previousInput;   // the ranges of the input chosen before, if any
    RunHeader m_header{};
    std::unique_ptr<distribution2> m_model;
    PeakSearchSummary m_summary;
    int m_goodPeaks = 0;
    bool m_inputLoaded = false;
    bool m_results = false;
    bool m_createOutput = true;
    bool m_ready = false;
    int m_lastGaugePercent = -1;
};

} // namespace zefo
