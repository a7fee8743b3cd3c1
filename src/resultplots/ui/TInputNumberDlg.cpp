#include "resultplots/ui/TInputNumberDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

namespace {

// The enabled matter blocks behind the stripper, in line order.
template <class Visit>
void forEachListedBlock(const BeamLine& line, Visit visit)
{
    for (BLOCK* b = NextEnabledBlock(line.StripperAsBlock()); b; b = NextEnabledBlock(b))
        if (b->IsMatter())
            visit(b);
}

} // namespace

TInputNumberDlg::TInputNumberDlg(QWidget* parent, BLOCK** result, int resource, BeamLine& line,
                                 int& rememberedPosition)
    : Dialog(parent, resource), m_result(result), m_line(line), m_remembered(rememberedPosition)
{
    setWindowTitle(QStringLiteral("Materials"));
    auto* list = new QComboBox;
    SetControlId(list, kList);
    list->setMinimumWidth(220);
    QHBoxLayout* buttons = OkQuitButtons();
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Choose material")));
    column->addWidget(list);
    column->addLayout(buttons);
}

void TInputNumberDlg::SetupWindow()
{
    auto* list = control<QComboBox>(kList);
    list->clear();
    forEachListedBlock(m_line, [list](BLOCK* b) { list->addItem(QString::fromUtf8(b->GetName())); });
    m_remembered = std::min(m_remembered, list->count() - 1);
    list->setCurrentIndex(m_remembered);   // -1: nothing selected
}

BLOCK* TInputNumberDlg::blockAt(int position) const
{
    BLOCK* found = nullptr;
    int i = 0;
    forEachListedBlock(m_line, [&](BLOCK* b) {
        if (i++ == position)
            found = b;
    });
    return found;
}

void TInputNumberDlg::CmOk()
{
    const int position = control<QComboBox>(kList)->currentIndex();
    m_remembered = position;
    BLOCK* chosen = position >= 0 ? blockAt(position) : nullptr;
    if (m_result)
        *m_result = chosen ? chosen : static_cast<BLOCK*>(m_line.TargetBlock());
    CloseWindow(IDOK);
}

} // namespace zefo
