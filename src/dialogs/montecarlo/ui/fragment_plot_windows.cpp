/*
 * Opens the plot windows of the fragment tools and fills them. The TKE scan runs to its end inside
 * the call: its window is created first so that the progress bar can follow the scan, and the
 * result is then laid out as two plots side by side. The scatter plot works the other way round:
 * the dialog comes first, then the window is given its plot, texts and bands, and only then is it
 * shown and its run queued on the event loop. Both work on the caller's Session, not on a copy.
 */
#include "dialogs/montecarlo/ui/fragment_plot_windows.h"

#include "dialogs/montecarlo/fission_tke_scan.h"
#include "dialogs/montecarlo/fragment_plot_window.h"
#include "dialogs/montecarlo/ui/TFisDlgPlotDlg.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/fission/MonteCarloFissionPlot.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "session/Session.h"

#include <QTimer>

#include <algorithm>
#include <memory>

namespace zefo {

namespace {

constexpr int kSimulationDisplayMode = 1;

// The plots' places (left, top, right, bottom in thousandths of the window), y-range modes and titles.
struct TkePlotPlace {
    double frame[4];
    int yRangeMode;
    // A run of neighbouring curves in the scan result; the same index picks their names from
    // kTkeCurveNames.
    int firstCurve, curveCount;
    const char* yTitle;
};
// The left half takes curves 0 to 3 and the right half curves 4 to 6, so these rows must stay in
// step with the order of the result's curves.
constexpr TkePlotPlace kTkePlots[2] = {
    {{0, 1000, 500, 0}, 0, 0, 4, "Energy (MeV)"},
    {{500, 1000, 1000, 0}, 1, 4, 3, "Average number of evaporated nucleons"},
};

// A click into the plot of a new simulation window starts its run, as the user's first click would. The
// run button's place is known once the window has been painted.
void startRun(TGraph* graph)
{
    // The zero timer defers the click until control is back in the event loop. With graph as its
    // context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, graph, [graph] {
        if (graph->runButtonRect.right <= 0)
            graph->repaint();
        // Raises an unarmed mouse to 1 and leaves a higher value alone.
        graph->mouseArm = std::max(graph->mouseArm, 1);
        graph->EvLButtonDown(0, {0, 0});
    });
}

} // namespace

void ShowFissionTkeCurves(TGraph& graph, const FissionTkeScanResult& r)
{
    graph.CreatePlots(2, false);
    const double weights[4] = {1.0, 1.0, 1.0, 1.0};
    for (int k = 0; k < 2; ++k) {
        const TkePlotPlace& place = kTkePlots[k];
        TMyPlot& plot = *graph.Plot(k);
        const double yMax = k == 0 ? r.energyMax : r.nucleonsMax;
        // Energies are drawn from 0, nucleon numbers from 10 % below their smallest value: a
        // minimum of 2 starts the axis at 1.8.
        const double yMin = k == 0 ? 0.0 : 0.9 * r.nucleonsMin;
        // A range without height is widened to one unit: with both nucleon extremes at 0 the axis
        // runs from 0 to 1.
        plot.SetFrame(place.frame[0], place.frame[1], place.frame[2], place.frame[3], place.yRangeMode, r.xMin,
                      r.xMax, yMin, yMax > yMin ? yMax : yMin + 1.0, false, true, false);
        // Sized for the larger plot; the second one fills three places and leaves the last null.
        const distribution* sets[4] = {};
        for (int c = 0; c < place.curveCount; ++c)
            sets[c] = &r.curves[static_cast<std::size_t>(place.firstCurve + c)];
        plot.AttachDistributions(place.curveCount, sets, &kTkeCurveNames[place.firstCurve], weights, 0, true, 0,
                                 false);
        plot.SetAxisTitles("Z (Atomic number)", place.yTitle);
        plot.SetXBand(r.bandHalfWidth, r.bandCentre);
    }
    for (int i = 0; i < 3; ++i)
        graph.SetLabel(r.labels[i].c_str(), i);
    graph.Invalidate();
}

TGraph* ShowFissionTkeScan(QWidget* parent, Session& session, const ReactionCinematique& kinematics)
{
    const FissionScanContext context{session.options, session.nuclear};
    // A compound of Z 4 or less ends here. The scan is called with empty hooks just for the text
    // of its message.
    if (kinematics.CompoundZ() < 5) {
        // Refused before any work: no window.
        MessageBox(kAttentionCaption, FissionTkeScan(kinematics, context, {}).message, MB_ICONINFORMATION);
        return nullptr;
    }
    auto* graph = new TGraph(parent, kGraphCurves, 0, 1, session.options, session.calculation,
                             session.windows);
    graph->Create();
    graph->StartProgress();
    // Both hooks refer to this local, so they must not be called after the function returns.
    int percent = 0;
    ScanHooks hooks;
    hooks.progress = [graph, &percent](int value, const std::string&) {
        percent = value;
        graph->SetProgress(value);
    };
    // ProgressOrStop returns false to stop, hence the negation; it is handed the percentage
    // reported last.
    hooks.escapePressed = [graph, &percent] { return !graph->ProgressOrStop(percent); };
    // The flag is cleared so that an earlier stop does not carry over into this scan, and put back
    // afterwards so that the rest of the session finds it unchanged.
    const bool keptStop = session.calculation.StopFlag;
    session.calculation.StopFlag = false;
    const FissionTkeScanResult result =
        FissionTkeScan(kinematics, context, hooks);
    session.calculation.StopFlag = keptStop;
    graph->SetTitle(result.title.c_str());
    graph->StopProgress();
    ShowFissionTkeCurves(*graph, result);
    return graph;
}

std::function<void(QWidget* parent, const ReactionCinematique& kinematics)> FissionTkeScanOn(Session& session)
{
    // The session is captured by reference, so the returned function must not be called once the
    // session is gone.
    return [&session](QWidget* parent, const ReactionCinematique& kinematics) {
        ShowFissionTkeScan(parent, session, kinematics);
    };
}

TGraph* FragmentPlotMonteCarlo(const FragmentCalculatorData& calculator, QWidget* parent, Session& session)
{
    if (!calculator.Complete())
        return nullptr;
    // Fill works on a copy, so the calculator's own kinematics are not refilled.
    ReactionCinematiqueDistribution copy(*calculator.kinematics);
    copy.Fill(calculator.PlotEnergy());
    s_kinematics_plot_settings& options = session.options.fragmentPlot;
    {
        // The enclosing braces destroy the dialog before the simulation window opens.
        TFisDlgPlotDlg dialog(parent, {session.options, session.nuclear}, options, copy, calculator.label,
                              calculator.mode, 0, FissionTkeScanOn(session));
        if (dialog.Execute() != IDOK)
            return nullptr;
    }

    // Built after OK, so the texts follow the settings as they stand once the dialog has closed.
    const FragmentPlotWindowTexts texts = FragmentPlotTexts(calculator, copy, options);
    return ShowFragmentSimulation(parent, session, copy, calculator.PlotEnergy(), nullptr, texts);
}

TGraph* ShowFragmentSimulation(QWidget* parent, Session& session, const ReactionCinematiqueDistribution& reaction,
                               double beamEnergy, const distribution* angleDistribution,
                               const FragmentPlotWindowTexts& texts)
{
    s_kinematics_plot_settings& options = session.options.fragmentPlot;
    auto* graph = new TGraph(parent, 26, kSimulationDisplayMode, 0, session.options, session.calculation,
                             session.windows);
    graph->CreatePlots(1, false);
    TMyPlot& plot = *graph->Plot(0);
    plot.SetKind(26, session.options.plotDetectors.threshold);
    graph->mcFissionPlot = std::make_unique<MonteCarloFissionPlot>(session.options, session.nuclear,
                                                                   reaction, options,
                                                                  beamEnergy, angleDistribution);
    // The window owns the simulation and the plot only borrows it; replacing the window's pointer
    // means setting this one again.
    plot.mcFissionPlot = graph->mcFissionPlot.get();

    graph->SetTitle(texts.title.c_str());
    for (int i = 0; i < 3; ++i)
        graph->SetLabel(texts.labels[i].c_str(), i);
    plot.SetAxisTitles(texts.xTitle, texts.yTitle);
    if (texts.xBand.on)
        plot.SetXBand(texts.xBand.halfWidth, texts.xBand.centre);
    if (texts.yBand.on)
        plot.SetYBand(texts.yBand.halfWidth, texts.yBand.centre);
    // Shown last, so that the first paint and the queued click find the plot, its texts and its
    // bands in place.
    graph->Create();
    graph->showMaximized();
    startRun(graph);
    return graph;
}

} // namespace zefo
