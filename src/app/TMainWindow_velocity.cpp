// The main window's velocity comparison and the fission-fragment property plots it hands over to.
#include "app/TMainWindow.h"

#include "app/DialogRegistry.h"
#include "resultplots/ui/velocity_plot_commands.h"
#include "session/Session.h"

namespace zefo {

namespace {

constexpr int kFissionPlotDlg = 18827;
constexpr int kFusFissionTKEPlotDlg = 18831;
constexpr int kAFPlotDlg = 18829;

} // namespace

TGraph* TMainWindow::CmVelocityAfterReaction()
{
    if (calculationRunning())
        return nullptr;
    VelocityPlotServices services;
    services.setup = [this](int resource) { return m_dialogs.Open(resource, {this, m_session, 0}, "TPlotCS1Dlg"); };
    services.fissionProperties = [this] { PlotFissionFragmentProperties(); };
    return RunVelocityAfterReaction(this, m_session, services);
}

void TMainWindow::PlotFissionFragmentProperties()
{
    // The set-up dialog of the mechanism; a build without it says so.
    const int mechanism = m_session.options.option.Mechanism_Reaction;
    if (mechanism == 3)
        m_dialogs.Open(kFissionPlotDlg, {this, m_session, mechanism}, "TFissionPlotDlg");
    else if (mechanism == 2)
        m_dialogs.Open(kFusFissionTKEPlotDlg, {this, m_session, mechanism}, "TFusFissionTKEPlotDlg");
    else
        m_dialogs.Open(kAFPlotDlg, {this, m_session, mechanism}, "T_AF_PlotDlg");
}

} // namespace zefo
