#include "resultplots/ui/TOptimalPlotDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

namespace {

// The enabled blocks with a rigidity of their own behind the stripper, in line order.
template <class Visit>
void forEachRigidityBlock(const BeamLine& line, Visit visit)
{
    for (BLOCK* b = NextEnabledBlock(line.StripperAsBlock()); b; b = NextEnabledBlock(b))
        if (b->IsOpticalElement())
            visit(b);
}

} // namespace

TOptimalPlotDlg::TOptimalPlotDlg(QWidget* parent, BLOCK** result, int* mode, BeamLine& line,
                                 int& rememberedPosition, int resource)
    : Dialog(parent, resource), m_result(result), m_mode(mode), m_line(line), m_remembered(rememberedPosition)
{
    setWindowTitle(QStringLiteral("Optimal target calculation mode"));
    auto* list = new QComboBox;
    SetControlId(list, kList);
    list->setMinimumWidth(320);
    auto* thickness = new QRadioButton(QStringLiteral("Thickness - varying,  Inclination angle - const"));
    SetControlId(thickness, kThicknessVaries);
    auto* angle = new QRadioButton(QStringLiteral("Inclination angle - varying,  Thickness - const"));
    SetControlId(angle, kAngleVaries);
    QHBoxLayout* buttons = OkQuitButtons();
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Keep value")));
    column->addWidget(list);
    column->addWidget(thickness);
    column->addWidget(angle);
    column->addLayout(buttons);
}

void TOptimalPlotDlg::SetupWindow()
{
    SetChecked(this, kThicknessVaries, true);
    SetChecked(this, kAngleVaries, false);
    auto* list = control<QComboBox>(kList);
    list->clear();
    list->addItem(QStringLiteral("no keep value"));
    int added = 0;
    forEachRigidityBlock(m_line, [list, &added](BLOCK* b) {
        list->addItem(QString::fromUtf8(b->GetName()));
        ++added;
    });
    m_remembered = std::clamp(m_remembered, 0, added);
    list->setCurrentIndex(m_remembered);
}

void TOptimalPlotDlg::CmOk()
{
    const int position = control<QComboBox>(kList)->currentIndex();
    m_remembered = std::max(position, 0);
    if (m_mode)
        *m_mode = IsChecked(this, kThicknessVaries) ? 0 : 1;
    BLOCK* chosen = nullptr;
    int i = 1;
    forEachRigidityBlock(m_line, [&](BLOCK* b) {
        if (i++ == position)
            chosen = b;
    });
    if (m_result)
        *m_result = chosen;
    CloseWindow(IDOK);
}

} // namespace zefo
