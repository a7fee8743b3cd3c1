#pragma once
// The gas-pressure scan command without its windows: the checks before the scan, the program's side of the
// scan (the pressure of the chosen gas-filled separator set point by point, the line behind it retuned, the
// fragment's charge-state transmission and its distributions at the separator) and the scan itself. The
// separator's pressure, gas mode and every rigidity come back on every way out.
//
// What the command needs of the windows around it it asks of a GasScanWindow (the main window's, or a fake
// in tests); the calculations go through a CalculationSteps.
#include "resultplots/gas_pressure_scan.h"
#include "resultplots/scan_command_window.h"
#include "selection/scan_settings.h"

#include <memory>

namespace zefo {

class BLOCK_GFS;
class CalculationSteps;
class Session;

// The program's side of a pressure scan at one separator of the session's line. session, steps, separator:
// not owned, they outlive the services.
std::unique_ptr<GasScanServices> MakeProgramGasScanServices(Session& session, CalculationSteps& steps,
                                                            BLOCK_GFS& separator);

// The pressure scan's own part of the windows: its question, the services of the tests, the four plots.
class GasScanWindow : public ScanCommandWindow {
public:
    // The scan's question (limits, separator) on the record; the nucleus it chooses is the selected
    // fragment. False when the user cancelled.
    virtual bool AskScanSettings(PressureScanRecord& record) = 0;
    // Services in the place of the program's (tests); null: the program's own.
    virtual std::unique_ptr<GasScanServices> ReplacedServices(BLOCK_GFS& separator)
    {
        (void)separator;
        return nullptr;
    }
    virtual void ShowScan(const GasScanResult& result, const BLOCK_GFS& separator) = 0;
};

class GasScanCommand {
public:
    static constexpr const char* kCaption = "Gas pressure (GFS) plot";
    static constexpr const char* kStatusFormat = "Gas pressure for %s .....  ESC - abort";

    // session, steps, window: not owned; they outlive the command.
    GasScanCommand(Session& session, CalculationSteps& steps, GasScanWindow& window)
        : m_session(session), m_steps(steps), m_window(window)
    {
    }

    // Scans the chosen nucleus over the record's pressure limits at the record's separator (its position
    // among the gas-filled separators after the stripper); the record keeps the user's answer. False when
    // nothing was scanned: no line, a cancelled question, an unknown nucleus or no such separator.
    bool Run(PressureScanRecord& record);

private:
    Session& m_session;
    CalculationSteps& m_steps;
    GasScanWindow& m_window;
};

} // namespace zefo
