#include "radioactivity/ui/isotope_dialog_controls.h"

#include "nucdata/nuclide_status_grids.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "selection/status_names.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace zefo {

QComboBox* StatusNameCombo(QWidget* parent, int id)
{
    auto* box = new QComboBox(parent);
    SetControlId(box, id);
    for (int status = 0; status <= kStatusBetap_p; ++status)
        box->addItem(QString::fromLatin1(StatusNameTable(status)));
    box->setMinimumContentsLength(22);
    return box;
}

QPushButton* IdButton(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    SetControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

QLabel* IdLabel(QWidget* parent, int id, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    if (id != 0)
        SetControlId(label, id);
    return label;
}

void ReportWriteFailure(const std::string& file, const std::string& reason)
{
    MessageBox("Error!", "Could not write " + file + ": " + reason, MB_ICONSTOP);
}

} // namespace zefo
