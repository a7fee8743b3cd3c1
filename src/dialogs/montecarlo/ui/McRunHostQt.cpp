/*
 * Carries out what a Monte Carlo run asks of its surroundings, with Qt windows and the user hooks.
 * RunMonteCarlo gathers a session's settings into a context and hands it to MonteCarloRun, which
 * calls back into the host. NewWindow pairs a TGraph with a wrapper and a ray transport, and
 * RememberWindow keeps the wrapper so that a later run can add to it. The gauge calls share a
 * caption and a shown flag: text and percent have an effect only between GaugeStart and
 * GaugeClose.
 */
#include "dialogs/montecarlo/ui/McRunHostQt.h"

#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "dialogs/montecarlo/conjugate_kinematics.h"
#include "montecarlo/LineRayTransport.h"
#include "numerics/numerics_in_force.h"
#include "numerics/random_numbers.h"
#include "platform/ui/CommandTarget.h"
#include "platform/user_hooks.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/CalculationContext.h"
#include "views/mc_worker_lanes.h"

#include <QWidget>

#include <algorithm>

namespace zefo {

namespace {

constexpr int kCmSecondaryTargetOptions = 22904;   // opens the secondary-target options dialog

} // namespace

McGraphWindow::McGraphWindow(TGraph& graph, std::unique_ptr<RayTransport> transport)
    : QObject(&graph), m_graph(graph), m_transport(std::move(transport))
{
}

// As a QObject child this is deleted from the base destructor of the TGraph, when the TGraph part
// is already gone, so m_graph must not be used here.
McGraphWindow::~McGraphWindow() = default;

// NewWindow creates its graph with a single plot, hence index 0.
TMyPlot& McGraphWindow::Plot() { return *m_graph.Plot(0); }
void McGraphWindow::SetTitle(const std::string& text) { m_graph.SetTitle(text.c_str()); }
void McGraphWindow::SetLabel(const std::string& text, int line) { m_graph.SetLabel(text.c_str(), line); }
void McGraphWindow::StartProgress() { m_graph.StartProgress(); }
void McGraphWindow::SetProgress(int percent) { m_graph.SetProgress(percent); }
void McGraphWindow::StopProgress() { m_graph.StopProgress(); }
void McGraphWindow::Hide() { m_graph.hide(); }

void McGraphWindow::ShowAndInvalidate()
{
    m_graph.show();
    m_graph.Invalidate();
}

void McGraphWindow::Identification() { m_graph.CmIdentification(); }

void McGraphWindow::ShowMinimizedAndReset()
{
    m_graph.activateWindow();
    m_graph.showMinimized();
}

void McGraphWindow::ShowMaximized()
{
    m_graph.showMaximized();
    m_graph.activateWindow();
    // The window comes up active: its mouse is armed now, not when the window system gets round to telling
    // it, so that the click below, which any not yet started run takes as its Run, starts the events (and
    // the rays file of a run from the rays generator). The Run button has its place once the window has its
    // size; a paint gives it one at the latest.
    m_graph.mouseArm = std::max(m_graph.mouseArm, 1);
    // repaint paints at once, where update would only queue a paint and leave the rectangle unset
    // for the click below.
    if (m_graph.runButtonRect.right <= 0)
        m_graph.repaint();
    m_graph.EvLButtonDown(0, Point{0, 0});
}

void McGraphWindow::Close() { m_graph.close(); }

McRunHostQt::McRunHostQt(QWidget* parent, Session& session) : m_parent(parent), m_session(session) {}

McRunHostQt::~McRunHostQt() = default;

int McRunHostQt::PrepareConjugateKinematics(const Creglage& fragment, int mechanism)
{
    // One matrix is made on the first call and refilled by later ones. KinematicsMatrix returns
    // null until then.
    if (!m_kinematics)
        m_kinematics = std::make_unique<MatrixKinem>();
    const CalculationContext context = CalculationContextOf(m_session);
    return zefo::PrepareConjugateKinematics(context, *m_kinematics, fragment, mechanism) != 0.0 ? 1 : 0;
}

int McRunHostQt::MessageBox(const std::string& caption, const std::string& text, unsigned style)
{
    return zefo::MessageBox(caption, text, style);
}

void McRunHostQt::SendMainWindow(int command) { SendToMainWindow(command); }

void McRunHostQt::SecondaryTargetDialog() { SendToMainWindow(kCmSecondaryTargetOptions); }

void McRunHostQt::GaugeCreate(const std::string& caption)
{
    // Only the caption is kept here. A run that ends before GaugeStart therefore shows no gauge,
    // and GaugeClose then has nothing to stop.
    m_gaugeCaption = caption;
    m_gaugeShown = false;
}

void McRunHostQt::GaugeStart()
{
    zefo::Hooks().progressStart(m_gaugeCaption);
    m_gaugeShown = true;
}

void McRunHostQt::GaugeMessage(const std::string& text)
{
    if (m_gaugeShown)
        zefo::Hooks().progressMessage(text);
}

void McRunHostQt::GaugePercent(int percent)
{
    if (m_gaugeShown)
        zefo::Hooks().progressSetPercent(percent);
}

void McRunHostQt::GaugeClose()
{
    if (m_gaugeShown)
        zefo::Hooks().progressStop();
    m_gaugeShown = false;
}

McRunWindow* McRunHostQt::NewWindow(int plotKind)
{
    // The dialog is the parent and deletes the graph with itself, so neither the run nor the host
    // frees it.
    auto* graph = new TGraph(m_parent, plotKind, 1, 0, m_session.options, m_session.calculation,
                             m_session.windows,
                             {m_session.lineSetup, m_session.monteCarloGates});
    graph->Create();
    graph->CreatePlots(1, false);
    std::unique_ptr<RayTransport> transport =
        makeTransport ? makeTransport() : std::make_unique<LineRayTransport>(CalculationContextOf(m_session));
    // The views trace on the worker sessions' threads as the threads setting says.
    graph->mcLanes = std::make_unique<McWorkerLanes>(m_session);
    // The wrapper belongs to the graph, which is its QObject parent. The caller gets a plain
    // pointer that is good only while the window exists.
    return new McGraphWindow(*graph, std::move(transport));
}

McRunWindow* McRunHostQt::PreviousWindow()
{
    // The QPointer turns null once the window is destroyed. The closing flag covers the time
    // before that, when the object still exists but must not receive new isotopes.
    if (!m_previous || m_previous->Graph().closing)
        return nullptr;
    return m_previous.data();
}

void McRunHostQt::RememberWindow(McRunWindow& window)
{
    // A window that is not a McGraphWindow makes the cast null, so there is no previous window
    // afterwards, yet the callback is still called.
    m_previous = dynamic_cast<McGraphWindow*>(&window);
    if (windowRemembered)
        windowRemembered();
}

bool McRunHostQt::Escape() { return zefo::Hooks().checkEscapeBreak(); }

UserHooks& McRunHostQt::Hooks() { return zefo::Hooks(); }

McRunResult RunMonteCarlo(McRunDialogState& dialog, Session& session, McRunHost& host)
{
    // The context keeps a reference to this local, so calc has to live until MonteCarloRun
    // returns.
    const CalculationContext calc = CalculationContextOf(session);
    // The values are matched to the fields of McRunContext by position: a field added or moved
    // there must be added or moved here too.
    const McRunContext context{calc,
                               session.options,
                               session.windows.previousArea,
                               session.monteCarloGates,
                               session.options.rayFile,
                               session.monteCarloInputRays,
                               session.options.paths.mcInputRaysFile,
                               BuildSettingsSummary(1, true),
                               IsotopeWeighting(calc),
                               GlobalRandom(session.numerics)};
    return MonteCarloRun(dialog, context, host);
}

} // namespace zefo
