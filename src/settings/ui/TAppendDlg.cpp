#include "settings/ui/TAppendDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

TAppendDlg::TAppendDlg(QWidget* parent, BLOCK*& result, BeamLine& line, int resourceId)
    : Dialog(parent, resourceId), m_blocks(new QComboBox(this)), m_result(result), m_line(line)
{
    setObjectName(QStringLiteral("TAppendDlg"));
    setWindowTitle(QStringLiteral("Append blocks from a file"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Append blocks AFTER THIS block\ninto the current configuration"), this));
    SetControlId(m_blocks, kBlockList);
    m_blocks->setMinimumContentsLength(24);
    layout->addWidget(m_blocks);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    SetControlId(quit, IDCANCEL);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
}

TAppendDlg::~TAppendDlg() = default;

void TAppendDlg::SetupWindow()
{
    m_blocks->clear();
    for (BLOCK* b = m_line.StripperAsBlock(); b; b = NextEnabledBlock(b))
        m_blocks->addItem(ToQString(std::string(b->GetName()).substr(0, kTextLimit)));
    m_blocks->setCurrentIndex(m_blocks->count() > 0 ? m_blocks->count() - 1 : 0);
}

void TAppendDlg::CmOk()
{
    BLOCK* chosen = m_line.StripperAsBlock();
    for (int n = m_blocks->currentIndex(); n > 0 && chosen; --n)
        chosen = NextEnabledBlock(chosen);
    m_result = chosen;
    CloseWindow(IDOK);
}

} // namespace zefo
