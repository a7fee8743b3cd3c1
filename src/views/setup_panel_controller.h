#pragma once
// What the set-up panel does when it is refreshed, apart from drawing: it asks the main window to bring
// the state up to date after a change of the line, checks the compound nucleus of the fusion mechanisms,
// keeps the stripper at the target's tilt when the user asked for it, checks the abrasion-fission regions
// against the beam and target, saves changed options every third refresh that finds them, steps the logo,
// recalculates the line's optics when they wait for it and shows the pending notices. Then it computes the
// texts the panel draws.
//
// The refresh commands and the panel's timer run it, never a paint: a paint may come from inside a
// message box or a calculation's event polling, where sending commands, changing the line or opening
// boxes would re-enter the code that is waiting. While a long calculation runs (the busy count above 0)
// it does nothing, and the panel keeps drawing what it computed last.
#include "base/result.h"
#include "views/setup_panel_layout.h"

#include <functional>
#include <string>

namespace zefo {

class Session;

class SetupPanelController {
public:
    static constexpr int kLogos = 14;
    static constexpr int kCmSynchroniseState = 18877;

    struct Actions {
        std::function<void(int)> sendToMainWindow;            // a command, sent at once
        std::function<Result<int>()> writeOptionFile;         // the changed groups to the current file
        std::function<void(const std::string&)> showStatus;   // a line in the status bar
    };

    // session, geometry: not owned, outlive the controller (the panel's geometry record).
    SetupPanelController(Session& session, s_panel_geometry& geometry, Actions actions);

    void setActions(Actions actions) { m_actions = std::move(actions); }

    // Runs the checks in order and computes the texts; false (nothing done) while a calculation is busy.
    bool refresh();
    // The panel's timer: the next refresh shows the next logo, unless a calculation is busy (false).
    bool timerTick();

    int shownMechanism() const { return m_mechanism; }
    const SetupPanelText& texts() const { return m_texts; }
    int logoIndex() const { return m_logo; }   // -1 before the first refresh
    int refreshCount() const { return m_refreshes; }
    // Set while the main window is starting: the mass-file notice is then cleared without a box.
    bool startingUp = false;

    // The compound-nucleus check of the fusion mechanisms (also run by refresh when it is pending).
    void CheckCompoundNucleus();

private:
    bool busy() const;
    void checkStripperAngle();
    void checkAbrasionFissionRegions();
    void saveOptionsWhenDue();
    void showNotices();

    Session& m_session;
    s_panel_geometry& m_geometry;
    Actions m_actions;
    SetupPanelText m_texts;
    int m_mechanism = 0;
    int m_logo = -1;
    bool m_advanceLogo = true;
    bool m_refreshing = false;   // a command sent from refresh may come back here: it is not run again
    int m_refreshes = 0;
    // The compound-nucleus keys of the last check: target, stripper, projectile (1000 N + 10 Z, + 1 for a
    // material of several elements), projectile energy (MeV/u), target and stripper thickness (mg/cm2).
    int m_targetKey = 0, m_stripperKey = 0, m_projectileKey = 0;
    double m_energy = 0.0, m_targetThickness = 0.0, m_stripperThickness = 0.0;
};

} // namespace zefo
