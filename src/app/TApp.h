#pragma once
// The application object: builds the program's start (folders, table records, the program-wide state,
// the main window in its frame with tool bar and status bar, then the main window's set-up), answers the
// help keys, asks before the program closes, opens a document
// chosen from the recent-files list and keeps the printer's orientation. It installs the session it is
// given for its lifetime.
//
// Help: F1 opens the help contents. Shift+F1 arms context help: the question-mark cursor shows, and the
// next command chosen (menu item, tool button, accelerator) opens that command's help page instead of
// running; ESC leaves without help. F1 on an open menu opens the highlighted command's help. Each opens a
// section of the user guide, help/index.html in the program folder (views/command_help.h says which); a
// guide that is not installed gives one message.
#include "views/ui/TMyRecentFiles.h"
#include "app/settings_files.h"
#include "session/startup_folders.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCursor;

namespace zefo {

struct HelpSection;
class Session;
class TFrame;
class TMainWindow;

class TApp : public QObject {
    Q_OBJECT
public:
    static constexpr int kCmHelpContents = 14210;
    static constexpr int kCmHelpOnHelp = 14230;
    static constexpr int kExitNoUserFolder = -101;

    // session: the program-wide state (not owned), installed until the application ends.
    explicit TApp(Session& session);
    ~TApp() override;
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;

    // The start, in order: the folders, the two table records, the program-wide state, the main window
    // and, once the folders are known, its frame with the status bar and the tool bar. False when the
    // start ended the program (no user folder: a message, then the exit function with -101).
    bool InitMainWindow();
    // InitMainWindow, the main window's set-up, then the frame shown maximised. False when the start ended
    // the program (-101 above, or -1 and -3 from the set-up).
    bool InitInstance();
    // InitInstance, then the event loop; the process's exit code.
    int Run();
    // The exit code of a start that ended the program; 0 otherwise.
    int exitCode() const { return m_exitCode; }

    // Whether the program may close: not when the main window's save question is cancelled. When it may,
    // "later.wav" is played (sounds on only) before the answer.
    bool CanClose();
    // A termination request (SIGTERM, SIGINT, SIGHUP): unsaved work goes to a recovery copy (offered at the
    // next start), a running calculation stops, and every event loop ends, an open box's or dialog's too
    // (answered as cancelled), so that the program exits at once with code 0, also when the request came
    // while the start was still asking. Nothing is asked or shown while it ends: boxes go to the standard
    // error (SetQuietEnding), a failed write of the settings or option file too.
    void EndOnTerminationRequest();
    // Help commands: the contents and help on help.
    void CmHelpContents();
    void CmHelpOnHelp();
    // Opens the recent-files entry of a menu item unless the save question is cancelled; the entry is read
    // before the question, so a Save As there cannot change which file opens. Returns 0.
    int EvRecentFile(int itemId);
    // 1 portrait, 2 landscape on the application's printer; any other value does nothing.
    void SetPrinterOrientation(int orientation);

    // The status bar (TFrame): the count and sum of the calculated fragments, the charge-state text, the
    // line information, a text in the message area (null: one blank), the status check box's place.
    void ShowCalculationCount();
    void ShowChargeStates();
    void ShowDegraderInfo();
    void SetStatusText(const char* text);
    void PositionStatusCheckBox();

    // The help and command handling of one event; true when it consumed the event.
    bool ProcessAppMsg(QObject* receiver, QEvent* event);

    TMainWindow* MainWindow() const;
    TFrame* Frame() const { return m_frame.get(); }
    // The recent-files list in the user's settings file (set up once the folders are known).
    TMyRecentFiles& RecentFiles() { return m_recentFiles; }
    bool HelpUsed() const { return m_helpUsed; }
    bool ContextHelpMode() const { return m_contextHelpMode; }

    // The user's folders where the user folder goes when the program folder is not the user's:
    // QStandardPaths' documents, data and temporary locations unless replaced (tests).
    std::function<UserFolderPlaces()> userFolderPlaces;
    // The settings-file and option-file readers and writers the start and the end use (replaced in tests).
    SettingsFileAccess settingsFiles = ProgramSettingsFiles();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual TMainWindow* MakeMainWindow();
    // The file named by a recent-files menu item; empty while there is no recent-files list.
    virtual std::string RecentFileMenuText(int itemId) const;

private:
    void armContextHelp();
    void leaveContextHelp();
    void helpForCommand(int id);
    void openHelp(const HelpSection& section);
    int commandOfEvent(QObject* receiver, QEvent* event) const;

    Session& m_session;
    Session* m_previousSession;
    QPointer<TMainWindow> m_mainWindow;
    std::unique_ptr<TFrame> m_frame;
    bool m_helpUsed = false;
    bool m_contextHelpMode = false;
    int m_exitCode = 0;
    bool m_terminating = false;   // a termination request is being served: closing asks nothing
    // When the start had ended: what a temporary user folder holds from later on is the user's work.
    std::filesystem::file_time_type m_startEnded = std::filesystem::file_time_type::min();
    std::unique_ptr<QCursor> m_helpCursor;   // the question-mark cursor while context help is armed
    TMyRecentFiles m_recentFiles{TMyRecentFiles::kMaxEntries};
};

} // namespace zefo
