#pragma once
// Small helpers the plot-type dialogs share: controls made with their ids, groups of radios addressed by
// the id of their first radio, and the index of the checked one.
#include <QString>

#include <initializer_list>
#include <utility>

class QGroupBox;
class QWidget;

namespace zefo {

// The control with its id set (its object name "id<N>").
template <class Control>
Control* WithId(Control* control, int id);

// A group box with the id and caption, holding radios, one per (id, text), in a column.
QGroupBox* RadioGroupBox(int id, const QString& caption, std::initializer_list<std::pair<int, const char*>> radios);

// Checks radio first + index of a run of count radios and clears the others; an index outside the run
// clears all of them (radios that would otherwise keep one checked are let go for the time of it).
void CheckRadioInRun(QWidget* parent, int first, int count, int index);
// The index of the first checked radio of the run, or -1 when none is checked (or shown).
int CheckedRadioInRun(const QWidget* parent, int first, int count);

// Enables or shows a control by id (nothing when the dialog has no such control).
void EnableControl(QWidget* parent, int id, bool enabled);
void ShowControl(QWidget* parent, int id, bool shown);

} // namespace zefo

#include "platform/ui/controls.h"

template <class Control>
Control* zefo::WithId(Control* control, int id)
{
    SetControlId(control, id);
    return control;
}
