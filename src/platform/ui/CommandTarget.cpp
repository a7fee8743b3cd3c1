#include "platform/ui/CommandTarget.h"

#include "platform/ui/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace zefo {

namespace {
constexpr const char* kCommandIdProperty = "zefoCommandId";

// The one main window of the GUI, not program state: a guarded pointer, cleared when the window goes.
QPointer<QObject>& mainWindowPointer()
{
    static QPointer<QObject> window;
    return window;
}

// The commands being handled right now, innermost last (one GUI thread). A handler that passes its command
// on to a window that does not answer it must not get it back through that window's parents.
std::vector<int>& commandsInProgress()
{
    static std::vector<int> ids;
    return ids;
}

class CommandInProgress {
public:
    explicit CommandInProgress(int id) { commandsInProgress().push_back(id); }
    ~CommandInProgress() { commandsInProgress().pop_back(); }
    CommandInProgress(const CommandInProgress&) = delete;
    CommandInProgress& operator=(const CommandInProgress&) = delete;
};

bool inProgress(int id)
{
    const std::vector<int>& ids = commandsInProgress();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// target, or the first command target among its parents, that answers id; null when none does.
CommandTarget* answererOf(QObject* target, int id)
{
    for (QObject* o = target; o; o = o->parent())
        if (auto* commands = dynamic_cast<CommandTarget*>(o); commands && commands->answersCommand(id))
            return commands;
    return nullptr;
}
} // namespace

CommandTarget::CommandTarget(QObject* self) : m_self(self) {}

CommandTarget::~CommandTarget() = default;

CommandTable& CommandTarget::addCommandTable() { return m_tables.emplace_back(); }

bool CommandTarget::EvCommand(int id, int notify)
{
    for (auto table = m_tables.rbegin(); table != m_tables.rend(); ++table) {
        if (const CommandTable::Entry* entry = table->find(id, notify)) {
            entry->handler(id);
            return true;
        }
    }
    return false;
}

void CommandTarget::EvCommandEnable(CommandEnabler& ce)
{
    for (auto table = m_tables.rbegin(); table != m_tables.rend(); ++table) {
        if (const CommandTable::EnablerEntry* entry = table->findEnabler(ce.id())) {
            entry->enabler(ce);
            return;
        }
    }
    ce.enable(handlesCommand(ce.id()));
}

bool CommandTarget::answersCommand(int id) const
{
    for (const CommandTable& table : m_tables)
        if (table.findEnabler(id))
            return true;
    return handlesCommand(id);
}

bool CommandTarget::handlesCommand(int id) const
{
    for (const CommandTable& table : m_tables)
        if (table.find(id, BN_CLICKED))
            return true;
    return false;
}

void CommandTarget::startWindowTimer(int id, int ms)
{
    std::unique_ptr<QTimer>& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, id] { EvTimer(id); });
    }
    timer->start(ms);
}

void CommandTarget::stopWindowTimer(int id)
{
    if (auto it = m_timers.find(id); it != m_timers.end())
        it->second->stop();
}

bool CommandTarget::windowTimerActive(int id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

bool SendCommand(QObject* target, int id, int notify)
{
    const bool passedOn = notify == BN_CLICKED && inProgress(id);
    CommandInProgress running(id);
    if (auto* commands = dynamic_cast<CommandTarget*>(target); commands && commands->EvCommand(id, notify))
        return true;
    if (notify != BN_CLICKED || passedOn || !target)
        return false;
    for (QObject* o = target->parent(); o; o = o->parent())
        if (auto* commands = dynamic_cast<CommandTarget*>(o); commands && commands->EvCommand(id, notify))
            return true;
    return false;
}

void PostCommand(QObject* target, int id, int notify)
{
    if (!target)
        return;
    // The target is the context of the queued call: Qt drops the call when the target is deleted first.
    QMetaObject::invokeMethod(target, [target, id, notify] { SendCommand(target, id, notify); },
                              Qt::QueuedConnection);
}

void SetMainCommandWindow(QObject* window) { mainWindowPointer() = window; }

QObject* MainCommandWindow() { return mainWindowPointer().data(); }

bool SendToMainWindow(int id) { return SendCommand(MainCommandWindow(), id); }

void PostToMainWindow(int id) { PostCommand(MainCommandWindow(), id); }

QAction* MakeCommandAction(QObject* target, const QString& text, int id, QObject* parent)
{
    auto* action = new QAction(text, parent);
    action->setProperty(kCommandIdProperty, id);
    QPointer<QObject> guarded(target);
    QObject::connect(action, &QAction::triggered, action, [guarded, id] {
        if (guarded)
            SendCommand(guarded.data(), id);
    });
    return action;
}

int CommandIdOf(const QAction* action)
{
    const QVariant id = action ? action->property(kCommandIdProperty) : QVariant();
    return id.isValid() ? id.toInt() : -1;
}

void UpdateCommandActions(QObject* target, const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        const int id = CommandIdOf(action);
        if (id < 0)
            continue;
        CommandEnabler ce(id);
        if (CommandTarget* commands = answererOf(target, id))
            commands->EvCommandEnable(ce);
        else
            ce.enable(false);
        action->setEnabled(ce.enabled());
        if (ce.checked()) {
            action->setCheckable(true);
            action->setChecked(*ce.checked());
        }
        if (ce.text())
            action->setText(ToQString(*ce.text()));
        if (ce.toolTip())
            action->setToolTip(ToQString(*ce.toolTip()));
    }
}

void UpdateCommandActionsOnShow(QMenu* menu, QObject* target)
{
    QPointer<QObject> guarded(target);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, guarded] {
        UpdateCommandActions(guarded.data(), menu->actions());
    });
}

} // namespace zefo
