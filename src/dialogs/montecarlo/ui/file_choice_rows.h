#pragma once
// The rows the Monte Carlo's file-choice dialogs are laid out with.
#include "platform/ui/controls.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QString>

namespace zefo {

// A push button carrying a control id, appended to the row.
inline QPushButton* AddIdButton(QBoxLayout* row, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text));
    SetControlId(button, id);
    row->addWidget(button);
    return button;
}

} // namespace zefo
