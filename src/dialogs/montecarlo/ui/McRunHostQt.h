#pragma once
// The Monte Carlo run's host in the program: message boxes and the progress gauge through the user hooks,
// main-window commands, plot windows (TGraph) of one plot with the line's ray transport, and the
// secondary-target dialog. RunMonteCarlo builds the run's context from a session.
#include "dialogs/montecarlo/monte_carlo_run.h"
#include "transport/transport_in_force.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace zefo {

class LineRayTransport;
class MatrixKinem;
class TGraph;
class Session;

// A plot window of a run: a child object of its TGraph, so that it and the ray transport its isotopes use
// go with the window.
class McGraphWindow : public QObject, public McRunWindow {
    Q_OBJECT
public:
    McGraphWindow(TGraph& graph, std::unique_ptr<RayTransport> transport);
    ~McGraphWindow() override;

    TGraph& Graph() const { return m_graph; }
    TMyPlot& Plot() override;
    void SetTitle(const std::string& text) override;
    void SetLabel(const std::string& text, int line) override;
    void StartProgress() override;
    void SetProgress(int percent) override;
    void StopProgress() override;
    void Hide() override;
    void ShowAndInvalidate() override;
    void Identification() override;
    void ShowMinimizedAndReset() override;
    void ShowMaximized() override;
    void Close() override;
    RayTransport* Transport() override { return m_transport.get(); }

private:
    TGraph& m_graph;
    std::unique_ptr<RayTransport> m_transport;
};

class McRunHostQt : public McRunHost {
public:
    // parent: the dialog that owns the windows; session: whose options and state the windows use.
    McRunHostQt(QWidget* parent, Session& session);
    ~McRunHostQt() override;

    int MessageBox(const std::string& caption, const std::string& text, unsigned style) override;
    void SendMainWindow(int command) override;
    void SecondaryTargetDialog() override;
    void GaugeCreate(const std::string& caption) override;
    void GaugeStart() override;
    void GaugeMessage(const std::string& text) override;
    void GaugePercent(int percent) override;
    void GaugeClose() override;
    McRunWindow* NewWindow(int plotKind) override;
    McRunWindow* PreviousWindow() override;
    void RememberWindow(McRunWindow& window) override;
    bool Escape() override;
    UserHooks& Hooks() override;
    // The conjugate-fragment kinematics in a matrix of the host's own (the Monte Carlo dialog's host uses
    // the dialog's).
    int PrepareConjugateKinematics(const Creglage& fragment, int mechanism) override;
    const MatrixKinem* KinematicsMatrix() override { return m_kinematics.get(); }

    // Told when a window becomes the previous one (the dialog enables and unchecks its check box).
    std::function<void()> windowRemembered;
    // Makes the ray transport of a new window; the line's transport over the session when empty.
    std::function<std::unique_ptr<RayTransport>()> makeTransport;

private:
    QWidget* m_parent;
    Session& m_session;
    QPointer<McGraphWindow> m_previous;
    std::string m_gaugeCaption;
    bool m_gaugeShown = false;
    std::unique_ptr<MatrixKinem> m_kinematics;   // made on first use
};

// The run with the session's gates, rays settings, input rays, settings summary and generator.
McRunResult RunMonteCarlo(McRunDialogState& dialog, Session& session, McRunHost& host);

} // namespace zefo
