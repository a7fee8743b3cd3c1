#pragma once
// The small controls the block dialogs (acceptances, general settings, matter blocks, calibration) are
// made of: every control carries its id as its object name (platform/ui/controls.h).
#include "platform/ui/controls.h"

#include <QLabel>
#include <QLineEdit>

namespace zefo::block_ui {

using zefo::withId;

// A static text; with an id when the dialog writes into it or hides it.
inline QLabel* label(const char* text, int id = 0)
{
    auto* l = new QLabel(QString::fromUtf8(text));
    if (id)
        SetControlId(l, id);
    return l;
}

// An edit cell of at most length characters.
inline QLineEdit* edit(int id, int length)
{
    auto* e = withId(new QLineEdit, id);
    e->setMaxLength(length);
    return e;
}

// A button of any kind (push, check, radio) with its text.
template <class B>
B* button(int id, const char* text)
{
    return withId(new B(QString::fromUtf8(text)), id);
}

} // namespace zefo::block_ui
