#pragma once
// The recent-files list: the documents opened or saved last, newest first, kept in the section [MRU] of the
// user's settings file ("Count" = the capacity, entries "MRU0" ... "MRU9"; a missing, empty or "Default"
// entry is an empty slot) and shown in the File menu just above the exit item as "&1 <file>", "&2 <file>",
// ... (commands 31990 + index) followed by a separator. The list lives only in the file: every call reads
// it again, so two running programs share one list.
//
//     TMyRecentFiles recent(10);
//     recent.SetProfile(paths.userFolder + "zefopp.ini");
//     recent.SaveMenuChoice("/home/ann/files/run.zpp");   // now entry 0
//     recent.RebuildMenu(menu);                            // the File menu shows it
//     std::string name = recent.GetMenuText(31990);        // "/home/ann/files/run.zpp"
#include <QPointer>

#include <filesystem>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace zefo {

class MainMenu;

class TMyRecentFiles {
public:
    static constexpr int kMaxEntries = 10;
    static constexpr int kFirstCommand = 31990;       // entry i is command 31990 + i
    static constexpr int kLastCommand = kFirstCommand + kMaxEntries - 1;
    static constexpr int kExitCommand = 24310;        // the list stands above this item

    // capacity: at most kMaxEntries.
    explicit TMyRecentFiles(int capacity);
    TMyRecentFiles(const TMyRecentFiles&) = delete;
    TMyRecentFiles& operator=(const TMyRecentFiles&) = delete;

    // The settings file that keeps the list. Nothing is written until a file is added ("Count" = the
    // capacity goes with it), so that a start that ends early leaves the user's settings file alone.
    void SetProfile(const std::filesystem::path& settingsFile);
    // The file of a recent-file command; empty for an id outside the list or an empty slot.
    std::string GetMenuText(int id) const;
    // Moves the name to the top of the list: an entry of the same name (letter case ignored) is removed, the
    // name becomes entry 0 and the oldest entry of a full list drops off.
    void SaveMenuChoice(const std::string& fileName);
    // The files of the list, newest first, without empty slots.
    std::vector<std::string> Entries() const;

    // Replaces the recent-file items of the menu that holds the exit item by the list's entries, with a
    // separator between them and the exit item.
    void RebuildMenu(MainMenu& menu);
    // The menu that holds the exit item, where the list stands; null without one.
    static QMenu* ListMenu(const MainMenu& menu);

    int capacity() const { return m_capacity; }
    const std::filesystem::path& profile() const { return m_profile; }

private:
    int m_capacity;
    std::filesystem::path m_profile;           // empty until SetProfile
    QPointer<QAction> m_separator;             // the separator below the items, while it is in the menu
};

} // namespace zefo
