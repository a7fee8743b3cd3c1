#pragma once
// The particle-identification window: for every calculated fragment it predicts where the fragment lands
// in a detector plot (energy loss against time of flight, Z against A/Q, ...) and draws one peak per
// fragment, mean and width on both axes, valued by its rate. The detectors are the blocks the plot options
// name; what is missing is reported, the plot-options command is sent and the window closes itself. A dE
// detector without thickness is given one; the window then closes at once and asks the main window to
// refresh its views and open the plot again on the changed line.
//
//     // "Z-A/Q" over count fragments
//     auto* window = new TGraph2(mainWindow, 12, count, session.options, session.nuclear, session.calculation,
//                                session.windows, {session.lineSetup, session.monteCarloGates});
//     window->Create();                                                      // computes in SetupWindow
//
// With "Acquisition start" = RF and a time-of-flight axis every fragment is shown once per RF period
// ("HF diviser" periods): entry i stands for fragment i mod a in period i div a. The run button then
// draws events from the peaks (TGraph::BuildIdentificationEvents).
#include "plot/identification_window.h"
#include "plot/ui/TGraph.h"

#include <array>
#include <functional>

namespace zefo {

struct LineSetup;
struct NuclearData;

class TGraph2 : public TGraph {
    Q_OBJECT
public:
    static constexpr int kCmPlotOptions = 18900;        // "Plot &Options" of the main window
    static constexpr int kCmThicknessChanged = 26277;   // the line changed under the window
    static constexpr int kCmFirstIdentificationPlot = 29010;   // the main window's command of kind 0

    // identKind 0..16; fragments b: how many calculated fragments to show (all stored when not above 0).
    TGraph2(QWidget* parent, int identKind, int fragments, Options& options, NuclearData& nuclear,
            CalculationState& state, WindowFlags& windows, const PlotWindowLine& line);
    ~TGraph2() override;

    // Entry means and sigmas of every quantity from the line calculation; 1, or -1 without a fragment or
    // when ESC stopped it.
    int ComputeIdentification();
    // The axis ranges over the entries above the rate threshold.
    void ComputeRanges();

    int identKind = 0;
    int entryCount = 0;       // N
    int fragmentCount = 0;    // a
    int setupError = -1;      // what SetupWindow found missing (IdentificationErrorText), -1 none
    IdentificationEntries entries;                               // freed at the end of SetupWindow
    std::array<IdentRange, kIdentQuantities> ranges{};
    // The line calculation of one entry; the fast line calculation on the window's line unless replaced.
    std::function<void(s_physline_request&)> physLineCalculation;

protected:
    void SetupWindow() override;

private:
    void postClose();
    BLOCK* setupAxis(int q, std::string& description, bool xAxis);

    Options& m_options;
    NuclearData& m_nuclear;
    CalculationState& m_state;
    LineSetup& m_setup;
};

} // namespace zefo
