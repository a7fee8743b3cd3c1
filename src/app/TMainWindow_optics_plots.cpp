// The main window's optics plots along the line: the questions they ask go through its dialogs.
#include "app/TMainWindow.h"

#include "platform/user_hooks.h"
#include "resultplots/ui/TMatrixEnvelopeDlg.h"
#include "resultplots/ui/optics_plot_commands.h"
#include "session/Session.h"

namespace zefo {

namespace {

OpticsPlotSteps opticsPlotSteps(TMainWindow& window, Session& session)
{
    OpticsPlotSteps steps;
    steps.chooseNucleus = [&window](const std::string& caption) {
        return window.ChooseNucleusWithChargeStates(caption);
    };
    steps.chooseMatrixElements = [&window, &session] {
        return window.dialogRegistry().Open(TMatrixEnvelopeDlg::kResource, {&window, session, 0}) == IDOK
                   ? 1
                   : 0;
    };
    return steps;
}

} // namespace

void TMainWindow::CmEnvelopePlot() { RunEnvelopePlot(this, m_session, opticsPlotSteps(*this, m_session)); }

void TMainWindow::CmFirstOrderMatrixPlot()
{
    RunFirstOrderMatrixPlot(this, m_session, opticsPlotSteps(*this, m_session));
}

void TMainWindow::PlotBeamSigmas(int mode) { RunBeamSigmaPlot(this, m_session, mode); }

} // namespace zefo
