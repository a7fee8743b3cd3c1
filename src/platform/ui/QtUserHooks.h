#pragma once
// The user hooks of the running program (main installs them with ScopedUserHooks):
// - checkEscapeBreak: handles the events that are waiting, without ever waiting for one, and answers
//   whether ESC was pressed among them. While it runs, every other key, mouse, wheel and close request of
//   the user is swallowed, so that no command starts inside the running calculation; windows still
//   repaint and timers still fire. A modal window opened since the calculation began (a message box it
//   asks) takes input as usual. A LongCalculationScope extends this to a whole calculation, for code
//   that lets events through in other ways (progress windows, waits).
// - message boxes through ShowMessageBox (message_box.h), parented to the active window;
// - progress in a progress window made afresh for each calculation by progressWindow (the program makes
//   its own; by default a plain progress dialog), with its message line;
// - the status-bar text through statusBarText, which the application sets (nothing without it);
// - documents and web pages opened with the desktop's handler, outside programs started with an argument
//   list, never through a shell, in the program folder. An outside program is found only in the program
//   folder (never on the search path), or opened by the runner its name is given in the [OutsidePrograms]
//   section of the settings file ("pace4.exe=/usr/bin/wine": the runner gets the program's file first).
//   A missing file, handler or program gives a clear message box and false; nothing waits for the program.
// - sounds through Qt Multimedia (QSoundEffect) when the build found it (SoundPlaybackAvailable), else
//   silent: playSound answers false, as it does at once where the system has no sound output. A sound
//   that is waited for ends the wait when it has played, fails, or after 5 s at the latest; meanwhile
//   events go on (repaints, timers). Without waiting, the sound plays on its own and is freed when it
//   ends (or, should it never start, 20 s later).
#include "platform/user_hooks.h"

#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QUrl;

namespace zefo {

class EscapeFilter;

// The window that shows one calculation's progress: made by progressStart, told each percentage, deleted
// (and so closed) by progressStop.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void setPercent(int percent) = 0;   // 0..100
    // The message line under the gauge; an empty text removes it. Windows without one ignore it.
    virtual void setMessage(const std::string& text) { (void)text; }
};

class QtUserHooks : public UserHooks {
public:
    // programFolder: where documents and programs named without a folder are looked for ("/opt/zefo/").
    explicit QtUserHooks(std::string programFolder = {});   // needs the QApplication
    ~QtUserHooks() override;

    bool checkEscapeBreak() override;
    void progressStart(const std::string& caption, ProgressOffset offset = {}) override;
    void progressSetPercent(int percent) override;
    void progressStop() override;
    void progressMessage(const std::string& text) override;
    void statusText(const std::string& text) override;
    void notifyMainWindow(int command) override;   // through the main window's command table, synchronously
    int messageBox(const std::string& caption, const std::string& text, unsigned style) override;
    // The evaporation range question through evaporationRange; without it the silent answer (OK, lastZ kept).
    int askEvaporationRange(const EvaporationRangeFragment& fragment, int& kind, int& lastZ) override;
    // QColorDialog (not the platform's own), parented to the active window.
    std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override;
    bool playSound(const std::string& path, bool wait) override;
    bool openDocument(const std::string& pathOrUrl) override;
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments) override;

    // What opens a URL; QDesktopServices::openUrl unless replaced (tests).
    std::function<bool(const QUrl&)> urlOpener;
    // Where the [OutsidePrograms] runners are read; the program folder's "zefopp.ini" while empty.
    std::filesystem::path runnerSettingsFile;
    // Starts a program detached in a working folder: QProcess::startDetached unless replaced (tests).
    std::function<bool(const QString& program, const QStringList& arguments, const QString& folder)>
        processStarter;
    // Answers the evaporation range question (the main window opens its range dialog); empty: silent.
    std::function<int(const EvaporationRangeFragment& fragment, int& kind, int& lastZ)> evaporationRange;
    // Makes the progress window of a calculation, shown at 0 % with the caption, moved by the offset.
    std::function<std::unique_ptr<ProgressWindow>(const std::string& caption, ProgressOffset offset)>
        progressWindow;
    // Shows a text in the main window's status bar (empty: the bar's default text), repainted at once.
    std::function<void(const std::string& text)> statusBarText;

    // Whether a LongCalculationScope of these hooks is open (or a poll for ESC is running).
    bool longCalculationActive() const;

private:
    friend class LongCalculationScope;
    std::string m_programFolder;
    std::unique_ptr<EscapeFilter> m_filter;
    std::unique_ptr<ProgressWindow> m_progress;
};

// While it lives, user input is swallowed (ESC is kept as a pending break for the next poll), not only
// during the polls. A pending break from before the scope is forgotten when it starts.
class LongCalculationScope {
public:
    explicit LongCalculationScope(QtUserHooks& hooks);
    ~LongCalculationScope();
    LongCalculationScope(const LongCalculationScope&) = delete;
    LongCalculationScope& operator=(const LongCalculationScope&) = delete;
private:
    QtUserHooks& m_hooks;
};

// Whether this build plays sounds (Qt Multimedia was found when it was configured).
bool SoundPlaybackAvailable();
// Whether a sound can be heard now: the build plays sounds and the system has a sound output.
bool SoundOutputAvailable();

// Whether a long calculation runs: the hooks in force are the Qt hooks and one of their
// LongCalculationScopes is open. Windows ask it to tell ESC as "stop the calculation" from "close".
bool LongCalculationActive();

} // namespace zefo
