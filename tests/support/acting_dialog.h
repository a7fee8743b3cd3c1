#pragma once
// A stand-in for a dialog of the registry in the window tests.
#include "platform/ui/Dialog.h"

#include <QMetaObject>

#include <functional>
#include <utility>

namespace zefo::test {

// A stand-in for a dialog: once it shows, it runs act (what the user would do there; may be empty) and
// closes with the answer.
class ActingDialog : public Dialog {
public:
    ActingDialog(QWidget* parent, int resource, std::function<void()> act, int answer)
        : Dialog(parent, resource), m_act(std::move(act)), m_answer(answer)
    {
    }

protected:
    void SetupWindow() override
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_act)
                    m_act();
                CloseWindow(m_answer);
            },
            Qt::QueuedConnection);
    }

private:
    std::function<void()> m_act;
    int m_answer;
};

} // namespace zefo::test
