#pragma once
// "Evaporation calculator": runs the evaporation engine for one excited nucleus, a fragmentation of the
// beam or an evaporation input list (calculators/EvaporationCalculatorModel.h decides what is shown), and
// shows for the final nucleus in the cells its production cross section and the decay-mode balance that led
// to it. From it the user opens the result charts, the excitation-energy plot, the evaporation settings and
// the three result tables. Modeless; command 1 calculates, Quit closes.
#include "calculators/EvaporationCalculatorModel.h"
#include "calculators/evaporation_calculator_plots.h"
#include "options/calculator_memory.h"
#include "selection/ui/TCNSDlg.h"

#include <functional>
#include <optional>
#include <string>

namespace zefo {

class Session;

class TGraph;
class TListWin;
struct FileDialogData;

class TEvaporationDlg : public TCNSDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 22000;
    static constexpr int kMode = 10;   // the nucleus cells without the chart button
    static constexpr const char* kHelpPage = "6_4/zefo++_6_4.pdf#page=7";
    static constexpr const char* kHelpAbrasionPage = "9_4/94_AA.pdf#page=10";
    static constexpr const char* kExcitationTitle = "%s excitation distributions";

    // What the dialog asks of the program besides the session.
    struct Services {
        // The evaporation settings (22001) for the nucleus; IDOK when accepted.
        std::function<int(QWidget* parent, const Celement& nucleus)> settings;
        // The choose-nucleus dialog for the initial nucleus, edited in place; IDOK when accepted.
        std::function<int(QWidget* parent, Celement& nucleus)> chooseInitialNucleus;
        // The input-list dialog (1087) filling the statistics; true after OK.
        std::function<bool(QWidget* parent, s_pickup_statistics& statistics)> chooseInputList;
        // A save dialog for an output table; nothing when cancelled.
        std::function<std::optional<std::string>(QWidget* parent, const FileDialogData& data)> browse;
        // A text window on a table.
        std::function<void(QWidget* parent, const std::string& path)> showTable;
        // The decay-channel analysis dialog (13300) on the program's stored choice; true after "Plot", with
        // the choice and its description filled.
        std::function<bool(QWidget* parent, s_decay_channel_choice& choice, std::string& description)>
            decayChannelAnalysis;
        std::function<double(const Celement&)> epaxCrossSection;
        std::function<std::tm()> clock;
    };

    TEvaporationDlg(QWidget* parent, Session& session, Services services);
    ~TEvaporationDlg() override;

    const EvaporationCalculatorModel& model() const { return m_model; }
    // The plot windows made last (children of the dialog), for their callers and tests.
    TGraph* lastPlot() const { return m_lastPlot; }
    // The log window of the last initial-prefragments plot (deleted when the user closes it).
    TListWin* lastLog() const { return m_lastLog; }

    // The plots of the results.
    void CmPlotResidues() { chartPlot(EvaporationChartQuantity::kResidues); }
    void CmPlotTemperature() { chartPlot(EvaporationChartQuantity::kTemperature); }
    void CmPlotFissionExcitation() { chartPlot(EvaporationChartQuantity::kFissionExcitation); }
    void CmPlotFissionCS() { chartPlot(EvaporationChartQuantity::kFissionCS); }
    void CmPlotBreakupCS() { chartPlot(EvaporationChartQuantity::kBreakupCS); }
    void CmPlotExcitation();
    // 22411: the analysis dialog, then on "Plot" the chart of the chosen decay-channel flow.
    void CmDecayChannelAnalysis();
    void PlotDecayChannels(const s_decay_channel_choice& choice, const std::string& description);
    // 23118: one evaporation run per prefragment between the projectile and the final nucleus.
    void CmPlotPrefragments();

protected:
    // The session whose options, data and line the dialog reads (the base needs only the line set-up).
    Session& session() const { return m_session; }
    void SetupWindow() override;
    void CmOk() override;   // command 1 calculates; the dialog stays open
    // A valid final nucleus in the cells: its results are shown.
    void BeforeReadCells() override;

private:
    void buildControls();
    void apply(const EvaporationControls& controls);
    void ShowModeControls();
    void RefreshResults();
    void EvModeChanged();
    void EvShapeChanged();
    void EvInputChanged();
    void CmCalculate();
    // True when a calculation completed.
    bool calculate();
    void CmBrowseOutput(int table);
    void CmShowOutput(int table);
    void CmChooseInitialNucleus();
    void CmSettings();
    void CmHelp();
    void CmHelpAbrasion();
    void chartPlot(EvaporationChartQuantity quantity);
    void showChart(TGraph* graph, const EvaporationChart& chart);
    void SetPlotLabels(TGraph& graph);

    Session& m_session;   // not owned
    Services m_services;
    EvaporationCalculatorModel m_model;
    bool m_filling = false;   // the controls are being filled: their notifications are not the user's
    TGraph* m_lastPlot = nullptr;
    TListWin* m_lastLog = nullptr;
};

} // namespace zefo
