#pragma once
// The program's entry after the Qt application exists: records the command line, installs the user
// hooks, and runs the application object.
#include <array>
#include <memory>

#include <csignal>

class QSocketNotifier;

namespace zefo {

class TApp;

// Records the program's folder, the file argument and the start mode, then constructs, runs and destroys
// the application; returns the process's exit code. The program folder is the executable's folder (as Qt
// gives it, letter case kept), or for an installed program its data folder, installedDataFolder relative
// to the executable's (ProgramFolderOf). A termination request (SIGTERM, SIGINT, SIGHUP) ends the program
// at once, with exit code 0, its unsaved work kept in a recovery copy, whatever box or dialog is open.
int OwlMain(int argc, char** argv, const char* installedDataFolder = "");

// Turns SIGTERM (logout, shutdown, kill), SIGINT (Ctrl+C in the terminal that started the program) and
// SIGHUP (that terminal closed) into TApp::EndOnTerminationRequest, served by the first event loop that
// runs: the main one, or that of an open box or dialog (until a loop runs, the request waits). With a
// deadline the process ends by SIGALRM that many seconds after the first signal if it has not ended by
// itself: a desktop that logs out gives a program only a moment.
class TerminationWatcher {
public:
    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

    TerminationWatcher(TApp& app, unsigned deadline_s);
    ~TerminationWatcher();
    TerminationWatcher(const TerminationWatcher&) = delete;
    TerminationWatcher& operator=(const TerminationWatcher&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::array<struct sigaction, kSignals.size()> m_previous {};
};

} // namespace zefo
