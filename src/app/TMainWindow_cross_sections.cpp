// The main window's cross-section plot along chains of nuclides and the fusion excitation functions.
#include "app/TMainWindow.h"

#include "dialogs/plotoptions/ui/TPlotCStransDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "resultplots/ui/cross_section_plot_commands.h"
#include "resultplots/ui/systematics_plot_commands.h"

namespace zefo {

std::function<int(int, int)> TMainWindow::setupRunner()
{
    // The set-up dialogs fill the chain records of the options and get the caller's argument.
    return [this](int resource, int argument) {
        return m_dialogs.Open(resource, {this, m_session, argument});
    };
}

TGraph* TMainWindow::PlotCrossSections(int mode)
{
    if (calculationRunning())
        return nullptr;
    CrossSectionPlotServices services;
    services.setup = setupRunner();
    return zefo::PlotCrossSections(this, m_session, mode, services);
}

TGraph* TMainWindow::PlotCrossSectionSystematicsQ(int mode)
{
    if (calculationRunning())
        return nullptr;
    return zefo::PlotCrossSectionSystematicsQ(this, m_session, mode, {setupRunner()});
}

TGraph* TMainWindow::PlotCrossSectionsVersus(int mode)
{
    if (calculationRunning())
        return nullptr;
    return zefo::PlotCrossSectionsVersus(this, m_session, mode, {setupRunner()});
}

TGraph* TMainWindow::CmTransmissionCharacteristics()
{
    if (calculationRunning())
        return nullptr;
    SystematicsPlotServices services;
    // The column dialog shares its template with the cross-section dialog: the registry knows it by a key.
    services.setup = [this](int, int argument) {
        return m_dialogs.Open(TPlotCStransDlg::kRegistryKey, {this, m_session, argument});
    };
    return PlotTransmissionCharacteristics(this, m_session, services);
}

} // namespace zefo
