#pragma once
// "Check for the new version of the code": asks the program's web site for the number of the latest
// release, shows it beside this program's version and release date, marks a newer release with a picture
// and opens the download and release-notes pages. It also edits the periodic check of [Internet]: which
// site is asked, which download page is opened and how often the program checks by itself.
//
// Always modeless. Manual: the user starts the query. Automatic (the check at start): the query starts
// 2 s after the dialog shows, and the dialog closes itself unless the answer names a newer release.
//
// The query never blocks the program: its answer arrives while the user works on. A failure is written
// inside the dialog ("No answer from <address>: <reason>. Check the network connection."), never in a
// box of its own; Quit abandons a query still running.
#include "base/dates.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QTimer;

namespace zefo {

struct Options;
class WebQuery;

class TNewVersionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 6400;
    static constexpr int kCheckTimer = 4712;      // once, 2000 ms after set-up in automatic mode
    static constexpr int kCheckDelayMs = 2000;
    static constexpr int kServerList = 6406, kDownloadList = 6407, kPeriodList = 6405;
    static constexpr int kMakeDefault = 6401, kCheckNow = 6420, kGetCode = 6421, kReleaseNotes = 6422;
    static constexpr int kOwnVersion = 6410, kOwnDate = 6411, kLatestVersion = 6413, kNote = 6412;
    static constexpr int kNextDate = 6408, kNewPicture = 6431;

    // options: [Internet] "ZEFO version web-site", "ZEFO ftp-site", "periodicity", "CheckingDate" are
    // edited in place (not owned; outlive the dialog).
    TNewVersionDlg(QWidget* parent, Options& options, bool automaticMode);
    ~TNewVersionDlg() override;

    // Where the version document is asked (the program's three sites unless replaced before set-up).
    std::array<std::string, 3> versionBases;
    // The query's time limit.
    int timeoutMs;
    // Today, for the next-check date (the system's date unless replaced).
    std::function<CalendarDate()> today = [] { return Today(); };

    bool newerVersion() const { return m_newerVersion; }
    bool queryRunning() const;
    bool automaticMode() const { return m_automaticMode; }
    // The line under the versions that says what the last query gave (empty before the first).
    QString statusText() const;

    // Starts the query (button 6420 and the timer).
    void CheckNow();

protected:
    void SetupWindow() override;
    void CmCancel() override;
    void EvTimer(int id) override;

private:
    void answerArrived(bool ok, const QString& text);
    void showStatus(const QString& text);   // the status line, the dialog grown to show all of it
    void serverChosen();
    void downloadChosen();
    void periodChosen();
    void showNextDate();
    void makeDefault();
    void openDownloadPage();
    void openReleaseNotes();

    Options& m_options;
    const bool m_automaticMode;
    bool m_ready = false;
    bool m_newerVersion = false;
    std::string m_address;                 // of the running or last query
    WebQuery* m_query;                     // child
    QComboBox* m_servers;
    QComboBox* m_downloads;
    QComboBox* m_periods;
    QLabel* m_latest;
    QLabel* m_note;
    QLabel* m_nextDate;
    QLabel* m_picture;
    QLabel* m_status;
};

} // namespace zefo
