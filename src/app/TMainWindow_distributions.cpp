// The main window's distribution plots after a block and its Brho and wedge selection plots.
#include "app/TMainWindow.h"

#include "platform/ui/DialogRegistry.h"
#include "resultplots/distribution_plots.h"
#include "resultplots/ui/distribution_plot_commands.h"
#include "resultplots/ui/range_distribution_commands.h"

namespace zefo {

namespace {

// What the distribution commands ask of the main window.
class MainWindowDistributionSteps : public DistributionCommandSteps {
public:
    explicit MainWindowDistributionSteps(TMainWindow& window) : m_window(window) {}
    int EnsureCalculatedFragment() override { return m_window.EnsureCalculatedFragment(); }
    void CalculateOneNucleus() override { m_window.CalculateOneNucleus(); }
    void RefreshViews() override { m_window.RefreshViews(); }
    void StoreRestored() override { m_window.CalculatedFragmentsRestored(); }

private:
    TMainWindow& m_window;
};

RegisteredDialogOpener dialogOpener(TMainWindow& window)
{
    return [&window](int resource) { return window.OpenRegisteredDialog(resource); };
}

constexpr int kMaterialsDialog = 1004;   // TInputNumberDlg

} // namespace

void TMainWindow::CmRangeDistributions()
{
    if (calculationRunning())
        return;
    MainWindowDistributionSteps steps(*this);
    RunRangeDistributions(this, m_session, steps, [this](BLOCK*& chosen) {
        DialogRequest request{this, m_session, 0};
        request.chosenBlock = &chosen;
        return m_dialogs.Open(kMaterialsDialog, request);
    });
}

void TMainWindow::CmDistributionAfterBlock(int id)
{
    if (calculationRunning())
        return;
    MainWindowDistributionSteps steps(*this);
    RunDistributionAfterBlock(this, m_session, id, steps, dialogOpener(*this));
}

void TMainWindow::CmBrhoSelectionPlot()
{
    if (calculationRunning())
        return;
    MainWindowDistributionSteps steps(*this);
    RunSelectionPlot(this, m_session, false, steps, dialogOpener(*this));
}

void TMainWindow::CmWedgeSelectionPlot()
{
    if (calculationRunning())
        return;
    MainWindowDistributionSteps steps(*this);
    RunSelectionPlot(this, m_session, true, steps, dialogOpener(*this));
}

} // namespace zefo
