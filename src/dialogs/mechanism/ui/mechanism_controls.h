#pragma once
// The small controls the evaporation, excitation-energy and AUTO-mode dialogs are made of: every control
// carries its id as its object name (platform/ui/controls.h).
#include "platform/ui/controls.h"

#include <QLabel>
#include <QLineEdit>

namespace zefo::mechanism_ui {

using zefo::withId;

inline QLabel* text(const char* label) { return new QLabel(QString::fromLatin1(label)); }

// An edit cell of at most length characters, width pixels wide.
inline QLineEdit* cell(int id, int width, int length)
{
    auto* edit = withId(new QLineEdit, id);
    edit->setMaxLength(length);
    edit->setFixedWidth(width);
    return edit;
}

} // namespace zefo::mechanism_ui
