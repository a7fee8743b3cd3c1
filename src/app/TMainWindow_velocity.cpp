// The main window's velocity comparison and the fission-fragment property plots it hands over to.
#include "app/TMainWindow.h"

#include "platform/ui/DialogRegistry.h"
#include "resultplots/ui/fission_property_commands.h"
#include "resultplots/ui/velocity_plot_commands.h"
#include "session/Session.h"

namespace zefo {

TGraph* TMainWindow::CmVelocityAfterReaction()
{
    if (calculationRunning())
        return nullptr;
    VelocityPlotServices services;
    services.setup = [this](int resource) { return m_dialogs.Open(resource, {this, m_session, 0}); };
    services.fissionProperties = [this] { PlotFissionFragmentProperties(); };
    return RunVelocityAfterReaction(this, m_session, services);
}

void TMainWindow::PlotFissionFragmentProperties()
{
    // The set-up dialogs of the mechanisms fill the chain records; a build without them says so.
    FissionPropertyServices services;
    services.setup = [this](int resource, int mechanism) {
        return m_dialogs.Open(resource, {this, m_session, mechanism});
    };
    zefo::PlotFissionFragmentProperties(this, m_session, services);
}

} // namespace zefo
