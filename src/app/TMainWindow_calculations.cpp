// The main window's calculation commands and the questions for a nucleus that start them.
#include "app/TMainWindow.h"

#include "app/MainWindowCalculationRun.h"
#include "base/number_text.h"
#include "nucdata/Creglage.h"
#include "platform/user_hooks.h"
#include "plot/ui/TGraph2.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "session/Session.h"
#include "views/calculation_commands.h"
#include "views/main_window_commands.h"
#include "views/nucleus_choice.h"
#include "views/ui/TIsoTable.h"

#include <array>

namespace zefo {

namespace {

// Must agree with the constant of the same name in the command table, which registers ids 29010 to
// 29025; the plot numbers derived from it therefore run from 0 to 15.
constexpr int kFirstIdentificationPlot = 29010;
constexpr int kChooseNucleusDialog = 1020;          // TCNSDlg
constexpr int kChargeStatesDialog = 1007;           // TCN2Dlg
constexpr int kOptimalTargetDialog = 1042;          // TCNoptimalDlg
constexpr int kOptimumChargeStatesDialog = 1052;    // TCN2chargeDlg
constexpr int kPrefragmentDialog = 1044;            // TApfDlg for projectile fragmentation
constexpr int kEvaporationDialog = 22001;           // TApfDlg for the other mechanisms
constexpr int kPrefragmentExcitationDialog = 11600; // TApfExDlg
constexpr int kFirstBlockCommand = 36301;           // the Monte Carlo items give their block from here
constexpr int kBlockCommandsPerKind = 500;

// The rules of each question (views/nucleus_choice.h).
constexpr ChooseRules kReopenWhenPicked{true, true, ChooseRules::ChargeStates::Keep};
constexpr ChooseRules kReopen{true, false, ChooseRules::ChargeStates::Keep};
constexpr ChooseRules kReopenWithChargeStates{true, false, ChooseRules::ChargeStates::FromOptionsWhenOn};
constexpr ChooseRules kReopenWithOptionChargeStates{true, false, ChooseRules::ChargeStates::FromOptions};
constexpr ChooseRules kOnePick{false, false, ChooseRules::ChargeStates::Keep};

// The choice points at the caller's nucleus and holds no copy, so that object must outlive the
// choice and sees any change made through it.
NucleusChoice choiceFor(Creglage& nucleus, std::string caption, int mode = 0)
{
    NucleusChoice choice;
    choice.nucleus = &nucleus;
    choice.caption = std::move(caption);
    choice.mode = mode;
    return choice;
}

} // namespace

// The run object is made on first use, so a window that has not needed one yet counts as idle.
bool TMainWindow::calculationRunning() const { return m_run && m_run->running(); }

bool TMainWindow::EvCommand(int id, int notify)
{
    // Only clicks on commands this window answers are stopped here. Other notifications and
    // unknown ids still go to the base class.
    if (notify == BN_CLICKED && calculationRunning() && !AllowedDuringCalculation(id) && answersCommand(id)) {
        // A command that is not held is dropped. Either way the caller gets true and does not look
        // for another handler.
        if (HeldDuringCalculation(id))
            m_run->hold(id);
        return true;   // answered: nothing starts or changes under the running calculation
    }
    const bool answered = Window::EvCommand(id, notify);
    // Done whether or not the command was answered, but not on the path above, where no handler
    // ran.
    ShowModifiedMarker();
    return answered;
}

// One run object serves all commands of the window. calculationRunning() looks at the same object,
// which is how the check in EvCommand sees a calculation that an earlier command started.
MainWindowCalculationRun& TMainWindow::calculationRun()
{
    if (!m_run)
        m_run = std::make_unique<MainWindowCalculationRun>(*this);
    return *m_run;
}

// The CalculationCommands object is a temporary that ends with the statement. Anything that must
// last until the next command has to live in the session or in the shared run.
void TMainWindow::CmOneNucleus() { CalculationCommands(m_session, calculationRun()).OneNucleus(); }

void TMainWindow::CalculateOneNucleus() { CalculationCommands(m_session, calculationRun()).CalculateOneNucleus(); }

void TMainWindow::CalculatePrimaryBeam() { CalculationCommands(m_session, calculationRun()).CalculatePrimaryBeam(); }

bool TMainWindow::CheckMechanismAvailable(const Celement& upper, const Celement& lower)
{
    return CalculationCommands(m_session, calculationRun()).CheckMechanismAvailable(upper, lower);
}

void TMainWindow::CmAreaOfNuclei() { CalculationCommands(m_session, calculationRun()).AreaOfNuclei(); }

void TMainWindow::CmPreviousArea() { CalculationCommands(m_session, calculationRun()).PreviousArea(); }

void TMainWindow::CmAllNuclei() { CalculationCommands(m_session, calculationRun()).AllNuclei(); }

int TMainWindow::EnsureCalculatedFragment()
{
    return CalculationCommands(m_session, calculationRun()).EnsureCalculatedFragment();
}

void TMainWindow::CmIdentificationPlot(int id)
{
    // This comes before the window is built because the count is a constructor argument. A
    // negative count gives up without opening a plot.
    const int count = EnsureCalculatedFragment();
    if (count < 0)
        return;
    // Id 29012 gives plot number 2. The window takes this one as its parent and is not deleted
    // here.
    auto* window = new TGraph2(this, id - kFirstIdentificationPlot, count, m_session.options, m_session.nuclear,
                               m_session.calculation, m_session.windows,
                               {m_session.lineSetup, m_session.monteCarloGates});
    window->Create();
}

void TMainWindow::CmClearNucleusRates() { CalculationCommands(m_session, calculationRun()).ClearNucleusRates(); }

// The evaporation and fission result caches come with their reaction models; the rates and the
// secondary-reaction curves are cleared here.
void TMainWindow::CmClearCachedResults()
{
    CmClearRates();
    ResetSecondaryReactions();
}

// Both curve stores drop their curves and take the settings anew at their next check: every nucleus is
// looked up again.
void TMainWindow::ResetSecondaryReactions()
{
    SecondaryReactionStores& stores = m_session.calculation.secondaryReactions;
    // Either store may be absent, and the one that exists is still invalidated.
    for (Base_SR* store : {stores.curves.get(), stores.curvesNoShrink.get()})
        if (store)
            store->Invalidate();
    UpdateMenuTexts();
}

// The choice travels by address, so what the dialog writes lands in the caller's object. Its mode
// is also passed as the request's plain argument.
int TMainWindow::RunChooseDialog(int resource, NucleusChoice& choice)
{
    return m_dialogs.Open(resource, DialogRequest{this, m_session, choice.mode, &choice});
}

// Returns 0 when no chart is open. The pick goes into the selected fragment of the line setup,
// whichever nucleus a question was started with.
int TMainWindow::PickOnChart()
{
    if (!m_chart)
        return 0;
    m_chart->activateWindow();
    return m_chart->PickNucleus(SelectedFragment(m_session.lineSetup));
}

void TMainWindow::CmFragmentChanged() { PickOnChart(); }

namespace {

// Joins the two ways of answering, dialog and chart, into one loop. The chart writes to the
// selected fragment, so the choice given here has to point at that same fragment, or a pick would
// not reach it. The charge-state display option is read once, before the loop starts.
int runChooseLoop(TMainWindow& window, int resource, NucleusChoice& choice, const ChooseRules& rules)
{
    return RunChooseLoop(
        choice, rules, window.session().options.option.Display_ChargeState == 1,
        [&window, resource](NucleusChoice& c) { return window.RunChooseDialog(resource, c); },
        [&window] { return window.PickOnChart(); });
}

} // namespace

int TMainWindow::ChooseNucleus(const std::string& caption)
{
    NucleusChoice choice = choiceFor(SelectedFragment(m_session.lineSetup), caption);
    return runChooseLoop(*this, kChooseNucleusDialog, choice, kReopenWhenPicked);
}

int TMainWindow::ChooseNucleusWithChargeStates(const std::string& caption)
{
    NucleusChoice choice = choiceFor(SelectedFragment(m_session.lineSetup), caption);
    return runChooseLoop(*this, kChargeStatesDialog, choice, kReopenWithChargeStates);
}

int TMainWindow::ChooseOptimalTargetNucleus(const std::string& caption, std::array<int, 3>& switches)
{
    NucleusChoice choice = choiceFor(SelectedFragment(m_session.lineSetup), caption);
    choice.switches = switches;
    const int result = runChooseLoop(*this, kOptimalTargetDialog, choice, kReopenWithChargeStates);
    // Copied back for every result, a cancelled dialog included; the return value tells the caller
    // which case it was.
    switches = choice.switches;
    return result;
}

int TMainWindow::ChooseScanNucleus(std::any record, int resource)
{
    Creglage& selected = SelectedFragment(m_session.lineSetup);
    // The question starts from the setting fragment if there is one. Otherwise the selected
    // fragment keeps the nucleus it had.
    if (m_session.lineSetup.settingFragment)
        selected.Assign(*m_session.lineSetup.settingFragment);
    NucleusChoice choice = choiceFor(selected, {});
    choice.record = std::move(record);
    return runChooseLoop(*this, resource, choice, kReopen);
}

void TMainWindow::CmChooseNucleus()
{
    NucleusChoice choice = choiceFor(SelectedFragment(m_session.lineSetup), "Choose nucleus");
    runChooseLoop(*this, kChooseNucleusDialog, choice, kOnePick);
}

void TMainWindow::CmChooseNucleusWithChargeStates()
{
    Creglage& selected = SelectedFragment(m_session.lineSetup);
    NucleusChoice choice = choiceFor(selected, "Choose nucleus", 1);
    // Any result but 1 overwrites the selected fragment, so the nucleus chosen before this command
    // does not survive a cancel.
    if (runChooseLoop(*this, kChargeStatesDialog, choice, kReopenWithChargeStates) != 1)
        selected.SetNucleusFullyStripped(1, 0, 1);
}

void TMainWindow::CmOptimumChargeStates()
{
    Creglage& selected = SelectedFragment(m_session.lineSetup);
    if (m_session.lineSetup.settingFragment)
        selected.Assign(*m_session.lineSetup.settingFragment);
    NucleusChoice choice = choiceFor(selected, "Optimum charge state combination");
    runChooseLoop(*this, kOptimumChargeStatesDialog, choice, kReopenWithOptionChargeStates);
}

void TMainWindow::CmPrefragmentOptions()
{
    Creglage& selected = SelectedFragment(m_session.lineSetup);
    if (m_session.lineSetup.settingFragment)
        selected.Assign(*m_session.lineSetup.settingFragment);
    // Mechanism 0 opens dialog 1044, and every other value opens 22001.
    const bool evaporationOnly = m_session.options.option.Mechanism_Reaction != 0;
    NucleusChoice choice = choiceFor(selected, {});
    // The rates are cleared only after result 1; leaving the dialog another way keeps them.
    if (runChooseLoop(*this, evaporationOnly ? kEvaporationDialog : kPrefragmentDialog, choice, kReopen) == 1)
        CmClearRates();
}

void TMainWindow::CmPrefragmentExcitation()
{
    Creglage& selected = SelectedFragment(m_session.lineSetup);
    if (m_session.lineSetup.settingFragment)
        selected.Assign(*m_session.lineSetup.settingFragment);
    NucleusChoice choice = choiceFor(selected, {});
    // As for the prefragment options, only result 1 clears the rates.
    if (runChooseLoop(*this, kPrefragmentExcitationDialog, choice, kReopen) == 1)
        CmClearRates();
}

void TMainWindow::CmMonteCarlo(int id)
{
    // EvCommand stops clicks only, so the running calculation is checked again here. The setting
    // fragment must exist because it is dereferenced just below.
    if (calculationRunning() || m_dialogs.IsOpen(kMonteCarloDialog) || !m_session.lineSetup.settingFragment)
        return;
    // Unlike the other questions, this one works on the setting fragment itself. It opens the
    // dialog directly instead of through runChooseLoop, whose chart picks go to the selected
    // fragment.
    NucleusChoice choice =
        choiceFor(*m_session.lineSetup.settingFragment, "Monte Carlo calculation of fragment transmission", 1);
    // The remainder drops the kind and leaves the block: id 36305 gives 4, and id 36805 gives 504
    // % 500, which is 4 again for the next kind.
    choice.blockIndex = (id - kFirstBlockCommand) % kBlockCommandsPerKind;
    RunChooseDialog(kMonteCarloDialog, choice);
}

} // namespace zefo
