#include "dialogs/materials/ui/TDefectDlg.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace zefo {

TDefectDlg::TDefectDlg(QWidget* parent, Ctarget& layer, int resource)
    : Dialog(parent, resource), m_box(*this, addCommandTable(), layer)
{
    setWindowTitle(QStringLiteral("Thickness defect"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_box.widget());
    layout->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
}

void TDefectDlg::SetupWindow() { m_box.Show(); }

void TDefectDlg::CmCancel()
{
    m_box.Restore();
    Dialog::CmCancel();
}

} // namespace zefo
