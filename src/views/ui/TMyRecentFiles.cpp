#include "views/ui/TMyRecentFiles.h"

#include "platform/ui/CommandTarget.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/qt_text.h"

#include <QAction>
#include <QMenu>

namespace zefo {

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

TMyRecentFiles::TMyRecentFiles(int capacity, QObject* parent) : QObject(parent), m_list(capacity) {}

TMyRecentFiles::~TMyRecentFiles() = default;

bool TMyRecentFiles::SetProfile(const std::filesystem::path& settingsFile) { return m_list.SetProfile(settingsFile); }

std::string TMyRecentFiles::GetMenuText(int id) const { return m_list.GetMenuText(id); }

bool TMyRecentFiles::SaveMenuChoice(const std::string& fileName) { return m_list.SaveMenuChoice(fileName); }

std::vector<std::string> TMyRecentFiles::Entries() const
{
    std::vector<std::string> names;
    for (RecentFilesList::Item& item : m_list.items())
        names.push_back(std::move(item.name));
    return names;
}

bool TMyRecentFiles::CmRecentFile(int id)
{
    if (id < kFirstCommand || id > kLastCommand)
        return false;
    emit recentFileChosen(id);
    return true;
}

void TMyRecentFiles::RebuildMenu(MainMenu& menu)
{
    QMenu* popup = ListMenu(menu);
    if (!popup)
        return;
    for (int id = kFirstCommand; id <= kLastCommand; ++id)
        menu.deleteByCommand(popup, id);
    if (m_separator) {
        popup->removeAction(m_separator);
        delete m_separator.data();
    }

    QAction* exit = menu.action(kExitCommand);
    const int exitPosition = static_cast<int>(popup->actions().indexOf(exit));
    int count = 0;
    for (const RecentFilesList::Item& item : m_list.items()) {
        // The command carries the slot, so that it reads back the same file.
        const QString text = QStringLiteral("&%1 %2").arg(item.index + 1).arg(LiteralMenuText(ToQString(item.name)));
        menu.insertByPosition(popup, exitPosition + count, kFirstCommand + item.index, text);
        ++count;
    }
    if (count > 0)
        m_separator = popup->insertSeparator(exit);
}

} // namespace zefo
