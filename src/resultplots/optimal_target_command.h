#pragma once
// The optimal-target command without its windows: the questions of the interactive command, the search on
// the program's line (the target set point by point, the line retuned, the charge-state transmission read
// from the store), the second step of a charge-state optimisation and its third step (the command again on
// the accepted charge states), and the batch call. One guard puts back everything the search changes, on
// every way out.
//
// What the command needs of the windows around it it asks of an OptimalTargetWindow (the main window's, or a
// fake in tests); the calculations go through a CalculationSteps.
#include "resultplots/optimal_target.h"
#include "resultplots/scan_command_window.h"

#include <array>
#include <memory>
#include <string>

namespace zefo {

class BLOCK;
class CalculationSteps;
class Compound;
class Creglage;
class Session;

// The optimal-target search's part of the windows. Its progress (StartProgress, EndProgress) is the rates
// window's bar; OpenPlot is not called (the search opens three windows of its own).
class OptimalTargetWindow : public ScanCommandWindow {
public:
    // The search's mode: the variable and the block whose value is kept (null: none). False when cancelled.
    virtual bool AskVariable(int& variable, BLOCK*& keep) = 0;
    // The fragment's question ("Choose Fragment") with its three switches (secondary reactions, energy-
    // dependent cross sections, charge states optimised); the nucleus it chooses is the selected fragment.
    // False when the user cancelled.
    virtual bool AskFragment(std::array<int, 3>& switches) = 0;
    // The rates window with its title, the transmissions' window (hidden when quiet) and, for energy-
    // dependent cross sections, the cross section's window; the batch call's rates window is small.
    virtual void OpenPlots(const std::string& title, bool crossSection, bool quiet, bool batch) = 0;
    // No thickness lets the fragment through: the windows close unfilled.
    virtual void ClosePlots() = 0;
    virtual void ShowResult(OptimalTargetResult& result, const std::string& fragmentName, bool perChargeWidth,
                            const Compound& target, const Compound& stripper) = 0;
    // The transmissions' and the cross section's windows close (charge-state optimisation, batch).
    virtual void CloseSidePlots() = 0;
    // The batch call's rates window closes after its pause.
    virtual void CloseRatesAfterBatchPause(bool pause) = 0;
    // The program's services, or the tests' in their place (they may wrap the program's).
    virtual std::unique_ptr<OptimalTargetServices> Services(std::unique_ptr<OptimalTargetServices> program)
    {
        return program;
    }
    virtual void Wait(int ms) = 0;
    // The second step's result: the best charge states (optimum) beside the line's (current) at the optimum
    // thickness; the answer goes to resultCode (1 taken, 2 taken and the search run again on them; left as
    // it is when the user takes none).
    virtual void ShowChargeStateResults(Creglage& current, Creglage& optimum, double maxRate_pps, double thickness,
                                        int& resultCode) = 0;
};

class OptimalTargetCommand {
public:
    static constexpr const char* kStatusFormat = "Optimal target thickness for %s .....  ESC - abort";

    // session, steps, window: not owned; they outlive the command.
    OptimalTargetCommand(Session& session, CalculationSteps& steps, OptimalTargetWindow& window)
        : m_session(session), m_steps(steps), m_window(window)
    {
    }

    // The search of module's step (interactive, batch, third step); results.OptimalTargetValue gets the
    // optimum. False when nothing was searched (no line, target, stripper, beam or setting fragment, a
    // cancelled question, an unknown nucleus, no thickness that lets the fragment through).
    bool Run(OptimalTargetModule& module, ScanResults& results);

private:
    Session& m_session;
    CalculationSteps& m_steps;
    OptimalTargetWindow& m_window;
};

} // namespace zefo
