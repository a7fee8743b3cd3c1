#pragma once
// The target-and-wedge optimisation command without its windows: the checks and the fragment's question,
// the settings question, the statistics file (told at once when its folder cannot take it; the run then
// goes on without it), the secondary-reaction curves of the rectangle when they are asked for, the grid
// scan of the thicknesses on the program's line, the labels of the maps. One guard gives back everything
// the run changes on every way out, ESC included.
//
// What the command needs of the windows around it it asks of a TargetWedgeWindow (the main window's, or a
// fake in tests); the calculations go through a CalculationSteps.
#include "resultplots/scan_command_window.h"
#include "resultplots/target_wedge_program.h"
#include "resultplots/target_wedge_scan.h"

#include <array>
#include <memory>
#include <string>

namespace zefo {

class CalculationSteps;
class Session;

class TargetWedgeWindow : public ScanCommandWindow {
public:
    // The fragment's question ("Choose Fragment") with its three switches (secondary reactions, -, charge
    // states optimised); the nucleus it chooses is the selected fragment. False when the user cancelled.
    virtual bool AskFragment(std::array<int, 3>& switches) = 0;
    // The optimisation's settings (the options' [DataTW] and the statistics file's name); false when the
    // user cancelled or the program is closing.
    virtual bool AskSettings(bool chargeStates) = 0;
    // The charge states were switched on for the run (they stay on): the menus follow.
    virtual void MenuTextsChanged() = 0;
    // The rates shown cleared, the set-up panel, the pause and the views following new charge states.
    virtual TargetWedgeWindowSteps LineWindowSteps() = 0;
    // Services in the place of the program's (tests); null: the program's own.
    virtual std::unique_ptr<TargetWedgeServices> ReplacedServices() { return nullptr; }
    // The statistics file written whole to path, shown in a text window.
    virtual void ShowLog(const std::string& path) = 0;
    virtual void ShowMaps(const TargetWedgeResult& result, const std::array<std::string, 3>& labels) = 0;
};

class TargetWedgeCommand {
public:
    static constexpr const char* kCaption = "Target and Wedge optimization";

    // session, steps, window: not owned; they outlive the command.
    TargetWedgeCommand(Session& session, CalculationSteps& steps, TargetWedgeWindow& window)
        : m_session(session), m_steps(steps), m_window(window)
    {
    }

    // The optimisation of the chosen fragment; the statistics file is named after the document (unnamed:
    // the last name is kept). False when nothing was scanned: no beam, line or target, a cancelled
    // question, an unknown nucleus or a wedge of the settings that is not in the line.
    bool Run(bool documentUnnamed, const std::string& documentName);

private:
    Session& m_session;
    CalculationSteps& m_steps;
    TargetWedgeWindow& m_window;
};

} // namespace zefo
