#pragma once
// What the main window's scan commands ask of the windows around them: the busy mark, the plot window that
// opens before the scan and is filled at its end, the running calculation, the scan's own progress window
// and the end. The main window answers with its own windows, tests with a fake that records the calls.
#include "resultplots/brho_scan.h"

#include <string>

namespace zefo {

class AtomicFile;
class Cproj;
class Creglage;
struct Options;

class ScanCommandWindow {
public:
    virtual ~ScanCommandWindow() = default;
    // The command holds the window busy from its first change to its end (calls pair).
    virtual void BeginCommand() = 0;
    virtual void EndCommand() = 0;
    virtual void OpenPlot(const char* caption) = 0;
    // The scan runs as one calculation of the program, with the user's input held (calls pair).
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;
    // The scan's one progress window; the hooks poll ESC, show the progress and read the clock. The areas
    // and nuclei the scan calculates show none of their own.
    virtual ScanHooks StartProgress(const char* caption) = 0;
    virtual void EndProgress() = 0;
    // The scan ended (whichever way after it started): the chart and what else follows the results are
    // redrawn.
    virtual void Finished() = 0;
};

// Pairs a window's Begin and End calls over a scope.
template <void (ScanCommandWindow::*Begin)(), void (ScanCommandWindow::*End)()>
class ScanWindowScope {
public:
    explicit ScanWindowScope(ScanCommandWindow& window) : m_window(window) { (m_window.*Begin)(); }
    ~ScanWindowScope() { (m_window.*End)(); }
    ScanWindowScope(const ScanWindowScope&) = delete;
    ScanWindowScope& operator=(const ScanWindowScope&) = delete;

private:
    ScanCommandWindow& m_window;
};
using ScanCommandScope = ScanWindowScope<&ScanCommandWindow::BeginCommand, &ScanCommandWindow::EndCommand>;
using ScanRunScope = ScanWindowScope<&ScanCommandWindow::BeginRun, &ScanCommandWindow::EndRun>;

// Whether the nucleus chosen for a scan is the beam itself; if so the user hears the warning sound and reads
// text in a box of the given caption and style (the caller decides whether the scan goes on).
bool TellIfTheBeamIsChosen(const Options& options, const Creglage& selected, const Cproj& projectile,
                           const std::string& caption, const std::string& text, unsigned style);

// Opens a scan's log file, its folder made first; a log that cannot be made is told in a box of the caption
// ("Error of file creation!") and the scan runs without it. Whether the log is open.
bool OpenScanLog(AtomicFile& log, const char* caption);

} // namespace zefo
