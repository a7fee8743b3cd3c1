#pragma once
// The RF separator optimisation command without its windows: the log in the working folder (told at once
// when its folder cannot take it; the scan then runs without it), the scan of the separator over its phase
// shift or slit centre against the slit width on the rectangle around the setting fragment, the labels of
// the maps. The separator's phase shift and slit come back on every way out (the scan's own guard); the
// rates are cleared afterwards.
//
// What the command needs of the windows around it it asks of an RfScanWindow (the main window's, or a fake
// in tests); the calculations go through a CalculationSteps.
#include "dialogs/optics/rf_scan_grid.h"
#include "resultplots/scan_command_window.h"
#include "resultplots/target_wedge_program.h"

#include <array>
#include <memory>
#include <string>

namespace zefo {

class BLOCK_Kicker;
class CalculationSteps;
class Session;

// The RF scan's own part of the windows: the line's window steps of the program's services, the services of
// the tests, the log's text window and the four maps. The scan has no plot window of its own before it
// ends (OpenPlot and Finished are not called).
class RfScanWindow : public ScanCommandWindow {
public:
    // The rates shown cleared, the set-up panel and the short pause of each point.
    virtual TargetWedgeWindowSteps LineWindowSteps() = 0;
    // Services in the place of the program's (tests); null: the program's own.
    virtual std::unique_ptr<RfScanServices> ReplacedServices(BLOCK_Kicker& block)
    {
        (void)block;
        return nullptr;
    }
    // The log written whole to path, shown in a text window.
    virtual void ShowLog(const std::string& path) = 0;
    virtual void ShowMaps(const RfScanResult& result, const std::array<std::string, 3>& labels) = 0;
};

class RfScanCommand {
public:
    static constexpr const char* kCaption = "RF separator optimization";

    // session, steps, window: not owned; they outlive the command.
    RfScanCommand(Session& session, CalculationSteps& steps, RfScanWindow& window)
        : m_session(session), m_steps(steps), m_window(window)
    {
    }

    // Scans block (the separator the RF separator dialog chose) with the options' [DataTW] settings. False
    // when nothing was scanned: no block, beam, setting fragment, line or target.
    bool Run(BLOCK_Kicker* block);

private:
    Session& m_session;
    CalculationSteps& m_steps;
    RfScanWindow& m_window;
};

} // namespace zefo
