#pragma once
// What the drift-family dialog tests share: the separator line with a quadrupole drift "Q1" behind D2,
// and the opener the dialogs get, which writes down every dialog asked (with the value handed over) and
// answers as the test says.
#include "dialogs/optics/ui/drift_dialog_opener.h"

#include "dialogs/optics/drift_blocks.h"
#include "optics_dialog_fixture.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>

namespace zefo::test {

struct DriftDialogTest : OpticsDialogTest {
    struct Asked {
        int resource;
        double value;   // the value handed over; 0 without one
    };
    std::vector<Asked> asked;
    // The answer of the dialog asked; it may change the value handed over.
    std::function<int(int resource, double* value)> answerDrift = [](int, double*) { return IDCANCEL; };

    DriftDialogOpener driftOpener()
    {
        return [this](int resource, BLOCK&, QWidget*, double* value) {
            asked.push_back({resource, value ? *value : 0.0});
            return answerDrift(resource, value);
        };
    }
    std::vector<int> askedResources() const
    {
        std::vector<int> resources;
        for (const Asked& a : asked)
            resources.push_back(a.resource);
        return resources;
    }
    // How many message boxes had this caption.
    int boxes(const char* caption) const
    {
        return static_cast<int>(std::count_if(hooks.messages.begin(), hooks.messages.end(),
                                              [&](const auto& m) { return m.caption == caption; }));
    }
    const ScriptedUserHooks::Message* box(const char* caption) const
    {
        for (const auto& m : hooks.messages)
            if (m.caption == caption)
                return &m;
        return nullptr;
    }
};

inline bool Enabled(const QWidget* dialog, int id)
{
    QWidget* w = FindControl(dialog, id);
    return w && w->isEnabled();
}

// A click of the user's: on a check box's or radio's box, in the middle of a push button (a disabled
// control takes none).
inline void Click(QWidget* dialog, int id)
{
    QWidget* w = FindControl(dialog, id);
    ASSERT_NE(w, nullptr) << id;
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        ClickButtonBox(static_cast<QAbstractButton*>(w));
    else
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace zefo::test
