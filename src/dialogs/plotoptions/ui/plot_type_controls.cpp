/*
 * Builds captioned columns of radio buttons and reads or sets controls by numeric id. A group of
 * radios is addressed as a run of consecutive ids, so first + i is the radio with index i, and ids
 * with no control behind them are skipped.
 */
#include "dialogs/plotoptions/ui/plot_type_controls.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

QGroupBox* RadioGroupBox(int id, const QString& caption, std::initializer_list<std::pair<int, const char*>> radios)
{
    // The box is made without a parent, so the caller must place it in a dialog or own it; the
    // radios become children of the box through its layout.
    auto* box = WithId(new QGroupBox(caption), id);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(2);
    for (const auto& [radioId, text] : radios)
        column->addWidget(WithId(new QRadioButton(QString::fromLatin1(text)), radioId));
    return box;
}

void CheckRadioInRun(QWidget* parent, int first, int count, int index)
{
    for (int i = 0; i < count; ++i) {
        auto* radio = FindControl<QAbstractButton>(parent, first + i);
        if (!radio)
            continue;
        // An auto-exclusive radio refuses to be cleared while it is the checked one.
        const bool exclusive = radio->autoExclusive();
        radio->setAutoExclusive(false);
        radio->setChecked(i == index);
        radio->setAutoExclusive(exclusive);
    }
}

int CheckedRadioInRun(const QWidget* parent, int first, int count)
{
    // With first = 100 and radio 102 checked the answer is 2, an index and not an id.
    for (int i = 0; i < count; ++i)
        if (auto* radio = FindControl<QAbstractButton>(parent, first + i); radio && radio->isChecked())
            return i;
    return -1;
}

void EnableControl(QWidget* parent, int id, bool enabled)
{
    if (QWidget* control = FindControl(parent, id))
        control->setEnabled(enabled);
}

void ShowControl(QWidget* parent, int id, bool shown)
{
    if (QWidget* control = FindControl(parent, id))
        control->setVisible(shown);
}

} // namespace zefo
