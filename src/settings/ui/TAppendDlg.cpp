#include "settings/ui/TAppendDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"
#include "views/ui/TMyButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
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
    // The program's own buttons, as in its other dialogs; the layout places them at their own size.
    auto* ok = new TMyGlyphButton(this, IDOK, "OK", 0, 0, kButtonWidth, kButtonHeight, true);
    auto* quit = new TMyGlyphButton(this, IDCANCEL, "Quit", 0, 0, kButtonWidth, kButtonHeight, false);
    for (TMyGlyphButton* button : {ok, quit})
        button->setFixedSize(kButtonWidth, kButtonHeight);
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
