#pragma once
// The rigidity-scan command without its windows: the checks before the scan, the program's side of the
// scan (the first rigidity block after the stripper set point by point, the charge-state transmission and
// the background rectangle into the store), the scan itself and the results it leaves for the batch
// command. Everything the scan changes comes back on every way out, the fragments the user had calculated
// before it included.
//
// What the command needs of the windows around it (the scan's question, the progress window, the plot) it
// asks of a BrhoScanWindow: the main window answers with its dialogs, tests with a fake. The calculations
// go through a CalculationSteps (the main window's run, or ProgramCalculationSteps without windows).
#include "resultplots/brho_scan.h"
#include "resultplots/scan_command_window.h"

#include <memory>
#include <string>

namespace zefo {

class CalculationSteps;
class Session;

// The program's side of a rigidity scan on the session's line. Keeps the rigidity of the scanned block and
// of every rigidity block after it, and gives them back when it is destroyed. session, steps: not owned,
// they outlive the services.
std::unique_ptr<ScanServices> MakeProgramBrhoScanServices(Session& session, CalculationSteps& steps);

// The rigidity scan's own part of the windows: its question, the services of the tests, the plot's curves.
class BrhoScanWindow : public ScanCommandWindow {
public:
    // The scan's question (limits, rectangle, switches) on the record; the nucleus it chooses is the
    // selected fragment. False when the user cancelled.
    virtual bool AskScanSettings(BrhoScanRecord& record) = 0;
    // Services in the place of the program's (tests); null: the program's own.
    virtual std::unique_ptr<ScanServices> ReplacedServices() { return nullptr; }
    virtual void ShowScan(const BrhoScanResult& result, const std::string& fragmentName, const ScanRectangle& box,
                          bool primaryBeam) = 0;
};

class BrhoScanCommand {
public:
    static constexpr const char* kCaption = "Brho Scanning Plot";
    static constexpr const char* kStatusFormat = "Brho scanning for %s .....  ESC - abort";

    // session, steps, window: not owned; they outlive the command.
    BrhoScanCommand(Session& session, CalculationSteps& steps, BrhoScanWindow& window)
        : m_session(session), m_steps(steps), m_window(window)
    {
    }

    // Scans the setting fragment (or the nucleus the question chose) over the record's Brho limits; the
    // record keeps the user's answer, results the optimum and the target thickness. False when nothing was
    // scanned: no line, a cancelled question, an unknown nucleus, the beam chosen (said in a message box)
    // or a mechanism whose secondary reactions the user refused.
    bool Run(BrhoScanRecord& record, ScanResults& results);

private:
    Session& m_session;
    CalculationSteps& m_steps;
    BrhoScanWindow& m_window;
};

} // namespace zefo
