#pragma once
// The recent-files list as it is kept in the settings file: section [MRU], "Count" = the capacity and the
// entries "MRU0" (newest) ... "MRU9". A missing, empty or "Default" entry is an empty slot. The list lives
// only in the file: every call reads it again, so two running programs share one list and a list changed
// by hand is seen at once.
//
//     RecentFilesList recent(10);
//     recent.SetProfile(userFolder / "zefopp.ini");      // writes Count=10
//     recent.SaveMenuChoice("/home/ann/runs/48Ca.zpp");   // now entry 0
//     recent.GetMenuText(31990);                          // "/home/ann/runs/48Ca.zpp"
//
// Two names are the same file when their canonical paths are equal, letter case included: on Linux
// "Run.zpp" and "run.zpp" are two files.
#include <filesystem>
#include <string>
#include <vector>

namespace zefo {

class ProfileFile;

class RecentFilesList {
public:
    static constexpr int kMaxCapacity = 10;
    static constexpr int kFirstCommand = 31990;   // the menu command of entry i is 31990 + i
    static constexpr const char* kSection = "MRU";
    static constexpr const char* kCountKey = "Count";
    static constexpr const char* kEmptyEntry = "Default";

    // capacity: clamped to 0 .. kMaxCapacity.
    explicit RecentFilesList(int capacity);

    int capacity() const { return m_capacity; }
    const std::filesystem::path& profile() const { return m_profile; }

    // Keeps the list in the settings file and writes "Count" = the capacity there. False when the file
    // exists but cannot be read (it is then left alone) or cannot be written.
    bool SetProfile(const std::filesystem::path& settingsFile);

    // The entry of a slot 0 .. capacity - 1; empty for an empty slot, a slot outside the list or while no
    // profile is set.
    std::string entry(int index) const;
    // The slot that holds the file, or -1.
    int indexOf(const std::string& name) const;
    // Removes slot k: the slots below it move up one place, the last one is emptied. Nothing for a k
    // outside the list. False when the file could not be read or written.
    bool remove(int k);
    // Adds the name as entry 0: every slot moves down one place and the last one drops off.
    bool add(const std::string& name);

    // The file of menu command id (31990 + slot); empty outside 0 .. capacity - 1 or for an empty slot.
    std::string GetMenuText(int id) const;
    // Moves the name to the top: a slot that holds the same file is removed first, then the name is
    // added. One read and one write of the settings file. Nothing for an empty name.
    bool SaveMenuChoice(const std::string& name);

    struct Item {
        int index = 0;           // slot, so the menu command is kFirstCommand + index
        std::string name;
        bool operator==(const Item&) const = default;
    };
    // The filled slots, newest first.
    std::vector<Item> items() const;

private:
    bool load(ProfileFile& file) const;
    bool save(const ProfileFile& file) const;
    std::string rawEntry(const ProfileFile& file, int index) const;   // "Default" when missing
    int indexIn(const ProfileFile& file, const std::string& name) const;
    void removeIn(ProfileFile& file, int k) const;
    void addIn(ProfileFile& file, const std::string& name) const;

    int m_capacity;
    std::filesystem::path m_profile;   // empty until SetProfile
};

// Whether two document names are the same file: their canonical forms (symbolic links, "." and ".."
// resolved as far as the path exists) are equal, letter case included.
bool SameDocumentFile(const std::string& a, const std::string& b);

} // namespace zefo
