#include "radioactivity/ui/DecayModelDlg.h"

#include "platform/ui/controls.h"
#include "radioactivity/ui/decay_dialog_controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

DecayModelDlg::DecayModelDlg(QWidget* parent, Session& session, Celement& nucleus, const char* caption,
                             int resourceId, Services services, int& model, int radioFirst, int cellFirst)
    : DecayCalculatorDlg(parent, session, nucleus, caption, resourceId, std::move(services)),
      m_model(model),
      m_radioFirst(radioFirst),
      m_cellFirst(cellFirst)
{
}

QGridLayout* DecayModelDlg::addModelRows(const std::vector<const char*>& labels, const char* title)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), this);
    SetControlId(group, kModelGroup);
    auto* grid = new QGridLayout(group);
    m_models = static_cast<int>(labels.size());
    CommandTable& table = addCommandTable();
    for (int m = 0; m < m_models; ++m) {
        auto* radio = new QRadioButton(QString::fromLatin1(labels[static_cast<std::size_t>(m)]), group);
        SetControlId(radio, m_radioFirst + m);
        grid->addWidget(radio, m, 0);
        grid->addWidget(ResultCell(group, m_cellFirst + m, 80), m, 1);
        table.on(m_radioFirst + m, this, &DecayModelDlg::ModelChosen);
    }
    extensionLayout()->addWidget(group);
    return grid;
}

void DecayModelDlg::SetupControls()
{
    keepForCancel(m_model);
    for (int m = 0; m < m_models; ++m)
        SetChecked(this, m_radioFirst + m, m == m_model);
}

void DecayModelDlg::ModelChosen()
{
    if (!ready())
        return;
    for (int m = 0; m < m_models; ++m)
        if (IsChecked(this, m_radioFirst + m))
            m_model = m;
    Recalculate();
}

} // namespace zefo
