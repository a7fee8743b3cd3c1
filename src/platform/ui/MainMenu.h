#pragma once
// The frame's menu bar, built from menu 200 (views/main_menu_resource.h). Every item is an action that
// sends its command to the target (the frame), and every popup asks the target's enablers before it shows.
// One action is kept per command id, so that code can find an item by its command, replace an item by
// position (the texts that follow the production mechanism) and insert or delete items (the dynamic plot
// menus).
#include <QPointer>
#include <QString>

#include <initializer_list>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace zefo {

struct MenuNode;

class MainMenu {
public:
    // bar: filled here (owned by its window). target: receives the commands (not owned).
    MainMenu(QMenuBar* bar, QObject* target);
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    QMenuBar* bar() const { return m_bar; }
    // The item of a command, or null.
    QAction* action(int id) const;
    // The popup reached from the menu bar through the positions (top-level popup, then sub-popups), or
    // null when a position holds no popup.
    QMenu* popup(std::initializer_list<int> positions) const;
    // Every popup, the top-level ones first, each followed by its sub-popups.
    std::vector<QMenu*> popups() const;

    // Replaces the item at the position by an item of the command with the text (nothing when the
    // position is outside the menu). Returns the new item.
    QAction* modifyByPosition(QMenu* menu, int position, int id, const QString& text);
    // Inserts an item before the position, or at the end when the menu is shorter.
    QAction* insertByPosition(QMenu* menu, int position, int id, const QString& text);
    // Deletes the menu's item of the command; false when it has none.
    bool deleteByCommand(QMenu* menu, int id);

    // Runs the target's enablers for every item of every popup.
    void updateAll() const;

private:
    void fill(QMenu* menu, const std::vector<MenuNode>& items);
    QAction* makeItem(int id, const QString& text, QMenu* menu);

    QMenuBar* m_bar;
    QPointer<QObject> m_target;
    std::map<int, QPointer<QAction>> m_actions;
};

} // namespace zefo
