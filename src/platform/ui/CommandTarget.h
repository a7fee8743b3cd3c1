#pragma once
// The part of every window and dialog that the rest of the program talks to: commands by integer id,
// sent (handled at once) or posted (handled after the events already queued), enablers for menu items and
// tool-bar buttons, and numbered timers.
//
// A window class derives from its Qt base first and from CommandTarget second, passing itself:
//
//     class TFrame : public QMainWindow, public CommandTarget {
//     public:
//         explicit TFrame(QWidget* parent) : QMainWindow(parent), CommandTarget(this)
//         {
//             addCommandTable().on(24, this, &TFrame::CmExit);
//         }
//     };
//
// Dialog and Window (Dialog.h, Window.h) already do this. Each class level adds its own table in its
// constructor; the tables are searched most-derived first, so a class answers a command before its base
// does. Override EvCommand to see every command first, and call the base to go on through the tables.
//
// A command (notification BN_CLICKED) that a window does not answer goes on up its chain of parents: a
// plot window's menu item that only the main window handles reaches the main window, and on through the
// frame. Enable queries for menu items and buttons follow the same chain.
#include "platform/ui/CommandTable.h"

#include <QtCore/qcontainerfwd.h>

#include <deque>
#include <map>
#include <memory>

class QAction;
class QMenu;
class QObject;
class QString;
class QTimer;

namespace zefo {

class CommandTarget {
public:
    explicit CommandTarget(QObject* self);
    virtual ~CommandTarget();
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;

    // The table of the class level being constructed; searched before the tables added earlier.
    CommandTable& addCommandTable();

    // Runs the handler of a command (notify BN_CLICKED) or of a control's notification. False when no
    // table answers it.
    virtual bool EvCommand(int id, int notify = BN_CLICKED);
    // Fills ce for a menu item or button: the first enabler found decides; a command without an enabler
    // is enabled exactly when some table handles it.
    virtual void EvCommandEnable(CommandEnabler& ce);
    bool handlesCommand(int id) const;
    // Whether this target answers the command for itself: one of its tables has an enabler or a handler
    // for it. A command or enable query that a target does not answer goes on to its parents.
    virtual bool answersCommand(int id) const;

    // Numbered timers: each timeout calls EvTimer(id) until the timer is stopped; starting a running timer
    // restarts it with the new period.
    void startWindowTimer(int id, int ms);
    void stopWindowTimer(int id);
    bool windowTimerActive(int id) const;
    virtual void EvTimer(int id) { (void)id; }

    QObject* commandObject() const { return m_self; }

private:
    QObject* m_self;                                    // not owned: this object's Qt side
    std::deque<CommandTable> m_tables;                  // in the order the class levels added them
    std::map<int, std::unique_ptr<QTimer>> m_timers;
};

// Sends a command to target and returns once it is handled; false when neither target nor, for a command
// (BN_CLICKED), any command target among its parents answers it. A command that a handler passes on to a
// window that does not answer it does not come back up: it is dropped instead.
bool SendCommand(QObject* target, int id, int notify = BN_CLICKED);

// Posts a command: target handles it after the events queued before it, posted commands in posting
// order. Dropped when target no longer exists by then.
void PostCommand(QObject* target, int id, int notify = BN_CLICKED);

// The application's main window, which takes the refresh commands of the dialogs (null until set, and
// again once that window is gone).
void SetMainCommandWindow(QObject* window);
QObject* MainCommandWindow();
bool SendToMainWindow(int id);
void PostToMainWindow(int id);

// A menu or tool-bar action that sends command id to target when triggered.
QAction* MakeCommandAction(QObject* target, const QString& text, int id, QObject* parent);
// The command id of an action made by MakeCommandAction, or -1.
int CommandIdOf(const QAction* action);
// Runs the enablers for the actions that carry a command id (enabled, checked and text): those of target, or
// of the first of its parents that answers the id; an id nobody answers is greyed.
void UpdateCommandActions(QObject* target, const QList<QAction*>& actions);
// Updates the menu's command actions from target's enablers each time the menu is about to show.
void UpdateCommandActionsOnShow(QMenu* menu, QObject* target);

} // namespace zefo
