#include "resultplots/ui/TInputAfterMaterialDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "platform/ui/clipboard_copy.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

TInputAfterMaterialDlg::TInputAfterMaterialDlg(QWidget* parent, BeamLine& line, BLOCK*& chosen, int resourceId)
    : Dialog(parent, resourceId), m_chosen(chosen)
{
    setWindowTitle(QStringLiteral("Charge Distribution plot AFTER:"));
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        if (b->IsMatter() && !b->IsFaradayCup())
            m_blocks.push_back(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Material block:"), this));
    m_list = new QListWidget(this);
    SetControlId(m_list, kBlockList);
    for (BLOCK* b : m_blocks)
        m_list->addItem(ToQString(b->GetName()));
    m_list->setMinimumWidth(220);
    InstallItemViewCopy(m_list);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    SetControlId(ok, IDOK);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    SetControlId(cancel, IDCANCEL);
    layout->addWidget(buttons);
}

TInputAfterMaterialDlg::~TInputAfterMaterialDlg() = default;

void TInputAfterMaterialDlg::SetupWindow()
{
    Dialog::SetupWindow();
    const auto at = std::find(m_blocks.begin(), m_blocks.end(), m_chosen);
    m_list->setCurrentRow(at != m_blocks.end() ? static_cast<int>(at - m_blocks.begin()) : 0);
}

void TInputAfterMaterialDlg::CmOk()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_blocks.size()))
        return;   // nothing to choose: the dialog stays open, Cancel ends it
    m_chosen = m_blocks[static_cast<std::size_t>(row)];
    Dialog::CmOk();
}

} // namespace zefo
