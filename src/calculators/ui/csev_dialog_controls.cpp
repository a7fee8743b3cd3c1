#include "calculators/ui/csev_dialog_controls.h"

#include "platform/ui/controls.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace zefo {

void PaintCsevDialog(QWidget* dialog)
{
    QPalette colours = dialog->palette();
    colours.setColor(QPalette::Window, QColor(195, 195, 200));
    colours.setColor(QPalette::WindowText, QColor(40, 0, 0));
    dialog->setPalette(colours);
    dialog->setAutoFillBackground(true);
}

QPushButton* AddCsevButton(QBoxLayout* row, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text));
    SetControlId(button, id);
    row->addWidget(button);
    return button;
}

void AddCalculateQuitRow(QBoxLayout* layout, int calculateId, const char* calculateText, int quitId)
{
    auto* buttons = new QHBoxLayout;
    AddCsevButton(buttons, calculateId, calculateText);
    buttons->addStretch();
    AddCsevButton(buttons, quitId, "Quit");
    layout->addLayout(buttons);
}

QGridLayout* CsevStatisticsGrid(int countId, int sumId, const char* countLabel)
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8(countLabel)), 0, 0);
    auto* count = new QLabel(QStringLiteral("0"));
    SetControlId(count, countId);
    grid->addWidget(count, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sum of CS =")), 1, 0);
    auto* sum = new QLabel(QStringLiteral("0"));
    SetControlId(sum, sumId);
    grid->addWidget(sum, 1, 1);
    return grid;
}

FileDialogData CsevFileDialogData(const std::string& folder)
{
    FileDialogData data;
    data.filter = "EvapCS files (*.csev)|*.csev|";
    data.defaultExt = "csev";
    data.initialDir = folder;
    return data;
}

} // namespace zefo
