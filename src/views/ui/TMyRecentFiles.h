#pragma once
// The recent-files list of the File menu: the documents opened or saved last (RecentFilesList, kept in the
// settings file) shown just above the exit item as "&1 <file>", "&2 <file>", ... (command 31990 + slot),
// then one separator, then the exit item. The items are removed and made again on every change and
// whenever the menu opens, since another running program may have changed the list.
//
// A recent-file command (31990 .. 31999) is answered by recentFileChosen(id); the application connects it
// to its open-recent handler (save question, then open):
//
//     TMyRecentFiles recent(10);
//     recent.SetProfile(userFolder / "zefopp.ini");
//     connect(&recent, &TMyRecentFiles::recentFileChosen, app, &TApp::EvRecentFile);
//     recent.SaveMenuChoice(documentName);
//     recent.RebuildMenu(menu);
#include "views/RecentFilesList.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace zefo {

class MainMenu;

class TMyRecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = RecentFilesList::kMaxCapacity;
    static constexpr int kFirstCommand = RecentFilesList::kFirstCommand;
    static constexpr int kLastCommand = kFirstCommand + kMaxEntries - 1;
    static constexpr int kExitCommand = 24310;        // the list stands above this item

    // capacity: at most kMaxEntries.
    explicit TMyRecentFiles(int capacity, QObject* parent = nullptr);
    ~TMyRecentFiles() override;

    // Keeps the list in the settings file and writes "Count" = the capacity there; false when that file
    // cannot be read or written (the list then only shows what the file has).
    bool SetProfile(const std::filesystem::path& settingsFile);
    // The file of a recent-file command; empty for an id outside the list or an empty slot.
    std::string GetMenuText(int id) const;
    // Moves the name to the top of the list (an entry of the same file leaves its place; the oldest entry
    // of a full list drops off). False when the settings file could not be read or written.
    bool SaveMenuChoice(const std::string& fileName);
    // The files of the list, newest first, without empty slots.
    std::vector<std::string> Entries() const;

    // Replaces the recent-file items of the menu that holds the exit item by the list's entries, with one
    // separator between them and the exit item. The items send their commands where the menu's do.
    void RebuildMenu(MainMenu& menu);
    // The menu that holds the exit item, where the list stands; null without one.
    static QMenu* ListMenu(const MainMenu& menu);

    // The answer to the commands 31990 .. 31999: emits recentFileChosen(id). False for another id.
    bool CmRecentFile(int id);

    int capacity() const { return m_list.capacity(); }
    const std::filesystem::path& profile() const { return m_list.profile(); }
    const RecentFilesList& list() const { return m_list; }

signals:
    // A recent-file item was chosen: id is its command, 31990 + the slot.
    void recentFileChosen(int id);

private:
    RecentFilesList m_list;
    QPointer<QAction> m_separator;    // the separator below the items, while it is in the menu
};

} // namespace zefo
