#pragma once
// The session: every program-wide context (options, numeric services, nuclear data, the line set-up and the
// calculation state) and what belongs to the program as a whole (the chart fonts, the last settings line of
// the plot captions). The application builds one at start and installs it; tests install their own with
// ScopedSession. Only entry points (commands, dialog launchers, start-up, batch) call Global(); code below
// this layer gets the context or the values it needs.
#include "base/made_on_first_use.h"
#include "beamline/LineSetup.h"
#include "nucdata/NuclearData.h"
#include "numerics/NumericServices.h"
#include "options/Options.h"
#include "transport/CalculationState.h"

#include <memory>
#include <string>

namespace zefo {

struct ChartFonts;

class Session {
public:
    static constexpr const char* kContextName = "session";

    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Options options;
    NumericServices numerics;
    NuclearData nuclear;
    CalculationState calculation;

    // The normal and small fonts of the nuclide chart (session/ChartFonts.h), made on first use.
    std::unique_ptr<ChartFonts> chartFonts;
    // The last settings line built for the plot captions (session/settings_summary.h).
    std::string settingsSummary;

    // Last member: the line's blocks go first when the session ends.
    LineSetup lineSetup;
};

// The session in force. Reading it when none is installed stops the program with a message.
Session& Global();

// Installs a session (not owned) with all its contexts and returns the previous one; nullptr uninstalls.
Session* InstallSession(Session* session);

// Creates the objects of the session that the physics needs: the line with its permanent blocks, the
// projectile, the setting fragment, the result-column layout, the fusion system, the range tables, the
// charge-state cache and the straggling samplers.
void InitPhysicsTables(Session& session);
// The same on the session in force.
void InitPhysicsTables();

// A fresh session for a scope: installed and initialised on construction, the previous one restored after.
class ScopedSession {
public:
    ScopedSession();
    ~ScopedSession();
    ScopedSession(const ScopedSession&) = delete;
    ScopedSession& operator=(const ScopedSession&) = delete;
    Session& state() { return *m_state; }
private:
    std::unique_ptr<Session> m_state;
    Session* m_previous;
};

} // namespace zefo
