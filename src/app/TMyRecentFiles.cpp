#include "app/TMyRecentFiles.h"

#include "app/MainMenu.h"
#include "platform/ProfileFile.h"
#include "platform/ui/qt_text.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cctype>

namespace zefo {

namespace {

constexpr const char* kSection = "MRU";
constexpr const char* kEmptyEntry = "Default";

std::string entryKey(int index) { return "MRU" + std::to_string(index); }

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isEmptySlot(const std::string& value) { return value.empty() || value == kEmptyEntry; }

// The settings file as it is now; false when it exists but cannot be read (it must then not be replaced).
bool loadProfile(const std::filesystem::path& path, ProfileFile& file)
{
    if (file.load(path))
        return true;
    std::error_code ec;
    return !std::filesystem::exists(path, ec);
}

} // namespace

QMenu* TMyRecentFiles::ListMenu(const MainMenu& menu)
{
    QAction* exit = menu.action(kExitCommand);
    if (!exit)
        return nullptr;
    for (QMenu* popup : menu.popups())
        if (popup->actions().contains(exit))
            return popup;
    return nullptr;
}

TMyRecentFiles::TMyRecentFiles(int capacity) : m_capacity(std::clamp(capacity, 0, kMaxEntries)) {}

void TMyRecentFiles::SetProfile(const std::filesystem::path& settingsFile) { m_profile = settingsFile; }

std::string TMyRecentFiles::GetMenuText(int id) const
{
    const int index = id - kFirstCommand;
    if (m_profile.empty() || index < 0 || index >= m_capacity)
        return {};
    ProfileFile file;
    if (!loadProfile(m_profile, file))
        return {};
    return file.getString(kSection, entryKey(index), "");
}

std::vector<std::string> TMyRecentFiles::Entries() const
{
    std::vector<std::string> names;
    ProfileFile file;
    if (m_profile.empty() || !loadProfile(m_profile, file))
        return names;
    for (int i = 0; i < m_capacity; ++i) {
        std::string value = file.getString(kSection, entryKey(i), kEmptyEntry);
        if (!isEmptySlot(value))
            names.push_back(std::move(value));
    }
    return names;
}

void TMyRecentFiles::SaveMenuChoice(const std::string& fileName)
{
    if (m_profile.empty() || m_capacity == 0 || fileName.empty())
        return;
    ProfileFile file;
    if (!loadProfile(m_profile, file))
        return;
    const auto entry = [&](int i) { return file.getString(kSection, entryKey(i), kEmptyEntry); };

    // The same file under any letter case leaves its place: the entries below it move up.
    for (int k = 0; k < m_capacity; ++k) {
        if (!sameName(entry(k), fileName))
            continue;
        for (int a = k; a < m_capacity - 1; ++a) {
            const std::string next = entry(a + 1);
            file.setString(kSection, entryKey(a), next == kEmptyEntry ? std::string() : next);
        }
        file.setString(kSection, entryKey(m_capacity - 1), "");
        break;
    }
    // Every entry moves down one place; the last one drops off.
    for (int n = m_capacity - 2; n >= 0; --n)
        if (const std::string value = entry(n); value != kEmptyEntry)
            file.setString(kSection, entryKey(n + 1), value);
    file.setString(kSection, entryKey(0), fileName);
    file.setInt(kSection, "Count", m_capacity);
    (void)file.save(m_profile);   // a list that cannot be kept only shows fewer files
}

void TMyRecentFiles::RebuildMenu(MainMenu& menu)
{
    QMenu* popup = ListMenu(menu);
    if (!popup)
        return;
    for (int id = kFirstCommand; id <= kLastCommand; ++id)
        menu.deleteByCommand(popup, id);
    delete m_separator.data();

    const QList<QAction*> items = popup->actions();
    const int exitPosition = static_cast<int>(items.indexOf(menu.action(kExitCommand)));
    ProfileFile file;
    if (!loadProfile(m_profile, file))
        return;
    int count = 0;
    for (int i = 0; i < m_capacity; ++i) {
        const std::string name = file.getString(kSection, entryKey(i), kEmptyEntry);
        if (isEmptySlot(name))
            continue;
        // The command carries the entry's index, so that it reads back the same file.
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(ToQString(name));
        menu.insertByPosition(popup, exitPosition + count, kFirstCommand + i, text);
        ++count;
    }
    if (count > 0)
        m_separator = popup->insertSeparator(menu.action(kExitCommand));
}

} // namespace zefo
