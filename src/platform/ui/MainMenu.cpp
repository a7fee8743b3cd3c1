#include "platform/ui/MainMenu.h"

#include "platform/ui/CommandTarget.h"
#include "platform/ui/qt_text.h"
#include "views/main_menu_resource.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zefo {

namespace {

void collectPopups(QMenu* menu, std::vector<QMenu*>& out)
{
    out.push_back(menu);
    for (QAction* a : menu->actions())
        if (a->menu())
            collectPopups(a->menu(), out);
}

} // namespace

MainMenu::MainMenu(QMenuBar* bar, QObject* target) : m_bar(bar), m_target(target)
{
    for (const MenuNode& node : MainMenuResource()) {
        QMenu* menu = m_bar->addMenu(ToQString(node.text));
        fill(menu, node.items);
    }
}

void MainMenu::fill(QMenu* menu, const std::vector<MenuNode>& items)
{
    UpdateCommandActionsOnShow(menu, m_target.data());
    menu->setToolTipsVisible(true);   // an item greyed out says why in its tooltip
    for (const MenuNode& node : items) {
        switch (node.kind) {
        case MenuNode::Kind::Item: menu->addAction(makeItem(node.id, ToQString(node.text), menu)); break;
        case MenuNode::Kind::Separator: menu->addSeparator(); break;
        case MenuNode::Kind::Popup: fill(menu->addMenu(ToQString(node.text)), node.items); break;
        }
    }
}

QAction* MainMenu::makeItem(int id, const QString& text, QMenu* menu)
{
    QAction* item = MakeCommandAction(m_target.data(), text, id, menu);
    m_actions[id] = item;
    return item;
}

QAction* MainMenu::action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second.data();
}

QMenu* MainMenu::popup(std::initializer_list<int> positions) const
{
    QList<QAction*> items = m_bar->actions();
    QMenu* menu = nullptr;
    for (const int position : positions) {
        if (position < 0 || position >= items.size() || !items[position]->menu())
            return nullptr;
        menu = items[position]->menu();
        items = menu->actions();
    }
    return menu;
}

std::vector<QMenu*> MainMenu::popups() const
{
    std::vector<QMenu*> all;
    for (QAction* top : m_bar->actions())
        if (top->menu())
            collectPopups(top->menu(), all);
    return all;
}

QAction* MainMenu::modifyByPosition(QMenu* menu, int position, int id, const QString& text)
{
    if (!menu)
        return nullptr;
    const QList<QAction*> items = menu->actions();
    if (position < 0 || position >= items.size())
        return nullptr;
    QAction* old = items[position];
    QAction* item = makeItem(id, text, menu);
    menu->insertAction(old, item);
    menu->removeAction(old);
    if (const int oldId = CommandIdOf(old); oldId >= 0 && oldId != id && action(oldId) == old)
        m_actions.erase(oldId);
    delete old;
    return item;
}

QAction* MainMenu::insertByPosition(QMenu* menu, int position, int id, const QString& text)
{
    if (!menu)
        return nullptr;
    const QList<QAction*> items = menu->actions();
    QAction* item = makeItem(id, text, menu);
    if (position >= 0 && position < items.size())
        menu->insertAction(items[position], item);
    else
        menu->addAction(item);
    return item;
}

bool MainMenu::deleteByCommand(QMenu* menu, int id)
{
    if (!menu)
        return false;
    for (QAction* item : menu->actions()) {
        if (CommandIdOf(item) != id)
            continue;
        menu->removeAction(item);
        if (action(id) == item)
            m_actions.erase(id);
        delete item;
        return true;
    }
    return false;
}

void MainMenu::updateAll() const
{
    for (QMenu* menu : popups())
        UpdateCommandActions(m_target.data(), menu->actions());
}

} // namespace zefo
