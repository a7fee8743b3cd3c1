// The main window's cross-section plot along chains of nuclides and the fusion excitation functions.
#include "app/TMainWindow.h"

#include "app/DialogRegistry.h"
#include "resultplots/ui/cross_section_plot_commands.h"

namespace zefo {

namespace {

// The set-up dialog of a resource, named in the box of a build that does not have it.
const char* setupDialogName(int resource)
{
    switch (resource) {
    case kPlotCSnewDlg: return "TPlotCSnewDlg";
    case kFusionPlotDlg: return "TFusionPlotDlg";
    case kFusFissionPlotDlg: return "TFusFissionPlotDlg";
    case kFissionPlotDlg: return "TFissionPlotDlg";
    default: return "T_AF_PlotDlg";
    }
}

} // namespace

TGraph* TMainWindow::PlotCrossSections(int mode)
{
    if (calculationRunning())
        return nullptr;
    CrossSectionPlotServices services;
    // The set-up dialogs fill the chain records of the options and get the mechanism as their argument.
    services.setup = [this](int resource, int mechanism) {
        return m_dialogs.Open(resource, {this, m_session, mechanism}, setupDialogName(resource));
    };
    return zefo::PlotCrossSections(this, m_session, mode, services);
}

} // namespace zefo
