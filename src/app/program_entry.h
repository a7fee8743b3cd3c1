#pragma once
// The program's entry after the Qt application exists: records the command line, installs the user
// hooks, and runs the application object.

namespace zefo {

// Records the program's folder (as Qt gives it, letter case kept), the file argument and the start mode,
// then constructs, runs and destroys the application; returns the process's exit code. A termination
// request (SIGTERM) closes the main window as its close box does.
int OwlMain(int argc, char** argv);

} // namespace zefo
