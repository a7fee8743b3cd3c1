// The main window's charge-state plots: the questions they ask go through its dialogs.
#include "app/TMainWindow.h"

#include "platform/user_hooks.h"
#include "resultplots/ui/charge_state_plot_commands.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"

namespace zefo {

namespace {

constexpr int kAfterMaterialDialog = 1004;   // TInputAfterMaterialDlg

ChargeStatePlotSteps chargePlotSteps(TMainWindow& window)
{
    ChargeStatePlotSteps steps;
    steps.chooseBlock = [&window]() -> BLOCK* {
        // The dialog writes the chosen block through the pointer it finds in the request's record.
        BLOCK* chosen = nullptr;
        NucleusChoice request;
        request.record = &chosen;
        return window.RunChooseDialog(kAfterMaterialDialog, request) == IDOK ? chosen : nullptr;
    };
    steps.chooseNucleus = [&window](const std::string& caption) {
        return window.ChooseNucleusWithChargeStates(caption);
    };
    return steps;
}

} // namespace

void TMainWindow::CmChargeDistributions()
{
    RunChargeStatePlot(ChargeStatePlotKind::Distributions, this, m_session, chargePlotSteps(*this));
}

void TMainWindow::CmMeanChargePlot()
{
    RunChargeStatePlot(ChargeStatePlotKind::MeanCharge, this, m_session, chargePlotSteps(*this));
}

} // namespace zefo
