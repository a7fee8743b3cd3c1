/*
 * Builds the rows and single controls of the scan questions and checks a range typed into them.
 * The ids given to RangeRow are those by which RangeCellsAcceptable reads the two cells and finds
 * the wrong one, so both calls must use the same pair.
 */
#include "selection/ui/settings_rows.h"

#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "selection/scan_settings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zefo {

namespace {

constexpr int kRangeCellTextLimit = 20;

QLineEdit* rangeCell(QWidget* parent, int id)
{
    auto* cell = new QLineEdit(parent);
    SetControlId(cell, id);
    cell->setMaxLength(kRangeCellTextLimit);
    cell->setFixedWidth(80);
    return cell;
}

} // namespace

QHBoxLayout* RangeRow(QWidget* parent, int minId, const char* minLabel, int maxId, const char* maxLabel,
                      const char* unit)
{
    auto* row = new QHBoxLayout;
    // The minimum cell is created before the maximum cell, which also makes it the earlier one in
    // Qt's default Tab order.
    for (const auto& [id, label] : {std::pair{minId, minLabel}, std::pair{maxId, maxLabel}}) {
        row->addWidget(new QLabel(QString::fromLatin1(label), parent));
        row->addWidget(rangeCell(parent, id));
        row->addWidget(new QLabel(QString::fromLatin1(unit), parent));
        row->addSpacing(12);
    }
    // The stretch takes up the spare width, so the cells stay together at the left.
    row->addStretch(1);
    return row;
}

bool RangeCellsAcceptable(QWidget* dialog, int minId, const char* minName, int maxId, const char* maxName,
                          const char* unit)
{
    // An empty result means the range is accepted. Otherwise the fault's cell is 0 for the
    // minimum, and any other value is taken as the maximum.
    const std::optional<ScanRangeFault> fault = CheckScanRange(
        {minName, CellValue(dialog, minId)}, {maxName, CellValue(dialog, maxId)}, unit);
    if (!fault)
        return true;
    // If the cell is not found, only the focus step is skipped; the message still appears and the
    // range is still refused.
    if (auto* cell = FindControl<QLineEdit>(dialog, fault->cell == 0 ? minId : maxId)) {
        cell->setFocus();
        cell->selectAll();
    }
    MessageBox("Error!", fault->message, MB_ICONSTOP);
    return false;
}

QCheckBox* CheckBox(QWidget* parent, int id, const char* text)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    SetControlId(box, id);
    return box;
}

QRadioButton* RadioButton(QWidget* parent, int id, const char* text)
{
    auto* button = new QRadioButton(QString::fromLatin1(text), parent);
    SetControlId(button, id);
    return button;
}

QPushButton* PushButton(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    SetControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

QLabel* ValueStatic(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    SetControlId(label, id);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    // The label starts without text, so the minimum width keeps its frame from shrinking to almost
    // nothing.
    label->setMinimumWidth(48);
    return label;
}

} // namespace zefo
