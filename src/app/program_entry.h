#pragma once
// The program's entry after the Qt application exists: records the command line, installs the user
// hooks, and runs the application object.
#include <memory>

#include <csignal>

class QSocketNotifier;

namespace zefo {

class TApp;

// Records the program's folder, the file argument and the start mode, then constructs, runs and destroys
// the application; returns the process's exit code. The program folder is the executable's folder (as Qt
// gives it, letter case kept), or for an installed program its data folder, installedDataFolder relative
// to the executable's (ProgramFolderOf). A termination request (SIGTERM) ends the program at once, its
// unsaved work kept in a recovery copy.
int OwlMain(int argc, char** argv, const char* installedDataFolder = "");

// Turns SIGTERM into TApp::EndOnTerminationRequest, served in the event loop (until the loop runs, the
// request waits). With a deadline the process ends by SIGALRM that many seconds after the signal if it has
// not ended by itself: a desktop that logs out gives a program only a moment.
class TerminationWatcher {
public:
    TerminationWatcher(TApp& app, unsigned deadline_s);
    ~TerminationWatcher();
    TerminationWatcher(const TerminationWatcher&) = delete;
    TerminationWatcher& operator=(const TerminationWatcher&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous {};
};

} // namespace zefo
