#pragma once
// The session: every program-wide context (options, numeric services, nuclear data, the line set-up and the
// calculation state) and what belongs to the program as a whole (the chart fonts, the last settings line of
// the plot captions). The application builds one at start and installs it; tests install their own with
// ScopedSession. Only entry points (commands, dialog launchers, start-up, batch) call Global(); code below
// this layer gets the context or the values it needs.
#include "base/made_on_first_use.h"
#include "beamline/LineSetup.h"
#include "montecarlo/o_gate.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/NuclearData.h"
#include "numerics/NumericServices.h"
#include "options/Options.h"
#include "options/s_switch_caption.h"
#include "session/DocumentTexts.h"
#include "session/window_flags.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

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
    // The flags and memories the windows share (session/window_flags.h).
    WindowFlags windows;

    // The normal and small fonts of the nuclide chart (session/ChartFonts.h), made on first use.
    std::unique_ptr<ChartFonts> chartFonts;
    // The last settings line built for the plot captions (session/settings_summary.h).
    std::string settingsSummary;

    // The material of the MSP144 detector dialog ([MSP144] "detector"): aluminium, made at stage 1.
    std::unique_ptr<Compound> msp144Detector;
    // Working records of the start-up (stage 6) that dialogs and tools borrow: three compounds of
    // silicon 100 micron thick, three nuclei, and one hundred compounds of silicon with their indexes.
    std::vector<Compound> workingCompounds;
    std::array<Celement, 3> workingNuclei{};
    std::vector<Compound> layerCompounds;
    std::array<int, 100> layerIndexes{};
    // The set-up panel's three switches (stage 9): charge states, cross sections from fit or file,
    // acquisition start; and the four Monte Carlo gates.
    std::array<s_switch_caption, 3> setupSwitches{};
    std::array<o_gate, 4> monteCarloGates{};
    // The number of rays of the input-rays file (Options::paths.mcInputRaysFile) when it was chosen; 0
    // without a file.
    int monteCarloInputRays = 0;
    // Which abrasion-fission variant (0 low, 1 middle, 2 high excitation: mechanisms 4..6) the production
    // mechanism dialog's "Abrasion-Fission" button stands for; kept for the program's run, in no file.
    int AbrasionFissionChoice = 0;
    // The factor the matrix calculator last multiplied or divided by; offered again for the program's run.
    double MatrixCalculatorCoefficient = 1.0;
    // The [general] texts of the current document: its path as last written, the date and time of that
    // write and the kind letters of its blocks (session/DocumentTexts.h).
    DocumentTexts documentTexts;

    // Last member: the line's blocks go first when the session ends.
    LineSetup lineSetup;
};

// The session in force. Reading it when none is installed stops the program with a message.
Session& Global();

// The calculation context of a session: what an entry point builds once and passes down.
CalculationContext CalculationContextOf(Session& session);

// Installs a session (not owned) with all its contexts and returns the previous one; nullptr uninstalls.
Session* InstallSession(Session* session);

// Installs a session (not owned) for a scope and puts the previous one (or none) back after.
class SessionInForce {
public:
    explicit SessionInForce(Session& session) : m_previous(InstallSession(&session)) {}
    ~SessionInForce() { InstallSession(m_previous); }
    SessionInForce(const SessionInForce&) = delete;
    SessionInForce& operator=(const SessionInForce&) = delete;
private:
    Session* m_previous;
};

// A fresh session for a scope, installed on construction (the previous one restored after) and built as a
// session without the program's start-up needs it: stage 1 with a line of the permanent blocks only, then the
// working objects of a calculation (InitPhysicsTables in session/global_state.h).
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
