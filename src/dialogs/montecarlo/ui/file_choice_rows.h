#pragma once
// The rows the Monte Carlo's file-choice dialogs are laid out with.
#include "platform/ui/controls.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <span>

namespace zefo {

// A push button carrying a control id, appended to the row.
inline QPushButton* AddIdButton(QBoxLayout* row, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text));
    SetControlId(button, id);
    row->addWidget(button);
    return button;
}

// The "Open file", "View file" and "Clear" row of a file choice.
inline void AddFileButtons(QBoxLayout* layout, int open, int view, int clear)
{
    auto* row = new QHBoxLayout;
    AddIdButton(row, open, "Open file");
    AddIdButton(row, view, "View file");
    AddIdButton(row, clear, "Clear");
    layout->addLayout(row);
}

// A caption and, beside it, the label with the control id that shows its value.
inline QLabel* AddValueRow(QGridLayout* grid, int row, const char* caption, int id)
{
    grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
    auto* value = new QLabel;
    SetControlId(value, id);
    grid->addWidget(value, row, 1);
    return value;
}

// The "Note" box with the lines that say what the file holds.
inline void AddNoteBox(QBoxLayout* layout, std::span<const char* const> lines)
{
    auto* note = new QGroupBox(QStringLiteral("Note"));
    auto* noteLayout = new QVBoxLayout(note);
    for (const char* line : lines)
        noteLayout->addWidget(new QLabel(QString::fromUtf8(line)));
    layout->addWidget(note);
}

} // namespace zefo
