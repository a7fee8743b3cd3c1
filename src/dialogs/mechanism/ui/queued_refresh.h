#pragma once
// One recomputation per burst of changes: every change asks for a refresh, and the refresh runs once, after
// the events already queued (all the keystrokes of a paste or of fast typing) have been handled.
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace zefo::mechanism_ui {

class QueuedRefresh {
public:
    QueuedRefresh(QObject* owner, std::function<void()> refresh) : m_owner(owner), m_refresh(std::move(refresh)) {}

    void request()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, m_owner, [this] {
            m_pending = false;
            m_refresh();
        });
    }
    bool pending() const { return m_pending; }

private:
    QObject* m_owner;   // not owned: the timer dies with it
    std::function<void()> m_refresh;
    bool m_pending = false;
};

} // namespace zefo::mechanism_ui
