/*
 * Keeps recent file names in numbered slots of a settings file. Public calls that touch the list
 * load the file into a fresh ProfileFile, work on that copy through the private helpers and save
 * it when they have changed it. A call that cannot load stops before writing, so the stored list
 * stays as it was. The profile path has to be set first, since loading fails without it.
 */
#include "views/RecentFilesList.h"

#include "platform/ProfileFile.h"

#include <algorithm>
#include <system_error>

namespace zefo {

namespace {

std::string entryKey(int index) { return "MRU" + std::to_string(index); }

bool isEmptySlot(const std::string& value) { return value.empty() || value == RecentFilesList::kEmptyEntry; }

std::string canonicalName(const std::string& name)
{
    std::error_code ec;
    const std::filesystem::path path(name);
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        canonical = path.lexically_normal();
    return canonical.string();
}

} // namespace

bool SameDocumentFile(const std::string& a, const std::string& b)
{
    // Equal texts are settled without asking the file system; an empty name matches nothing, not
    // even another empty one.
    return !a.empty() && !b.empty() && (a == b || canonicalName(a) == canonicalName(b));
}

RecentFilesList::RecentFilesList(int capacity) : m_capacity(std::clamp(capacity, 0, kMaxCapacity)) {}

bool RecentFilesList::load(ProfileFile& file) const
{
    if (m_profile.empty())
        return false;
    if (file.load(m_profile))
        return true;
    // A file that does not exist yet reads as empty; one that exists but cannot be read must not be
    // replaced by a file that holds only the list.
    std::error_code ec;
    // For a missing file exists gives false with ec clear; ec is set when the state cannot be
    // determined, and that counts as a failure.
    return !std::filesystem::exists(m_profile, ec) && !ec;
}

bool RecentFilesList::save(const ProfileFile& file) const { return file.save(m_profile); }

bool RecentFilesList::SetProfile(const std::filesystem::path& settingsFile)
{
    // Kept even when loading fails, so later calls go to this file too.
    m_profile = settingsFile;
    ProfileFile file;
    if (!load(file))
        return false;
    // A file that already says so is not written again at every start.
    if (file.hasKey(kSection, kCountKey) && file.getInt(kSection, kCountKey, -1) == m_capacity)
        return true;
    file.setInt(kSection, kCountKey, m_capacity);
    return save(file);
}

std::string RecentFilesList::rawEntry(const ProfileFile& file, int index) const
{
    return file.getString(kSection, entryKey(index), kEmptyEntry);
}

std::string RecentFilesList::entry(int index) const
{
    ProfileFile file;
    if (index < 0 || index >= m_capacity || !load(file))
        return {};
    std::string value = rawEntry(file, index);
    return isEmptySlot(value) ? std::string() : value;
}

int RecentFilesList::indexIn(const ProfileFile& file, const std::string& name) const
{
    for (int i = 0; i < m_capacity; ++i)
        if (const std::string value = rawEntry(file, i); !isEmptySlot(value) && SameDocumentFile(value, name))
            return i;
    return -1;
}

int RecentFilesList::indexOf(const std::string& name) const
{
    ProfileFile file;
    return load(file) ? indexIn(file, name) : -1;
}

// Works from k towards the end, so a slot is read before it is overwritten: A, B, C, D with k = 1
// becomes A, C, D and an empty slot. The -1 that indexIn gives for no match changes nothing.
void RecentFilesList::removeIn(ProfileFile& file, int k) const
{
    if (k < 0 || k >= m_capacity)
        return;
    for (int a = k; a < m_capacity - 1; ++a) {
        const std::string next = rawEntry(file, a + 1);
        file.setString(kSection, entryKey(a), next == kEmptyEntry ? std::string() : next);
    }
    file.setString(kSection, entryKey(m_capacity - 1), "");
}

// Works from the end towards slot 0, so a value is copied before it is overwritten: A, B, C in
// three slots plus X gives X, A, B. Slot 0 is written whatever the capacity, so callers rule out
// capacity 0 first.
void RecentFilesList::addIn(ProfileFile& file, const std::string& name) const
{
    // Empty slots move down too: skipping them would leave the entry below a hole in two slots.
    for (int n = m_capacity - 2; n >= 0; --n) {
        const std::string value = rawEntry(file, n);
        file.setString(kSection, entryKey(n + 1), isEmptySlot(value) ? std::string() : value);
    }
    file.setString(kSection, entryKey(0), name);
}

bool RecentFilesList::remove(int k)
{
    ProfileFile file;
    if (!load(file))
        return false;
    if (k < 0 || k >= m_capacity)
        return true;
    removeIn(file, k);
    return save(file);
}

bool RecentFilesList::add(const std::string& name)
{
    ProfileFile file;
    if (m_capacity == 0 || name.empty() || !load(file))
        return false;
    addIn(file, name);
    return save(file);
}

std::string RecentFilesList::GetMenuText(int id) const { return entry(id - kFirstCommand); }

bool RecentFilesList::SaveMenuChoice(const std::string& name)
{
    ProfileFile file;
    if (m_capacity == 0 || name.empty() || !load(file))
        return false;
    // Removing first frees the last slot, so moving a known name up pushes no other entry out: A,
    // B, C with C chosen becomes C, A, B.
    removeIn(file, indexIn(file, name));
    addIn(file, name);
    return save(file);
}

std::vector<RecentFilesList::Item> RecentFilesList::items() const
{
    std::vector<Item> filled;
    ProfileFile file;
    if (!load(file))
        return filled;
    // Empty slots are skipped, so the slot number is stored with the name; it can differ from the
    // position in the vector.
    for (int i = 0; i < m_capacity; ++i)
        if (std::string value = rawEntry(file, i); !isEmptySlot(value))
            filled.push_back({i, std::move(value)});
    return filled;
}

} // namespace zefo
