#include "selection/ui/TCN2Dlg.h"

#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "beamline/selected_fragment.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "selection/charge_list.h"
#include "options/Options.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {
constexpr int kChargeListTextLimit = 50;
}

TCN2Dlg::TCN2Dlg(QWidget* parent, const Options& options, LineSetup& setup, Creglage& fragment,
                 const char* caption, int mode, int* resultCode, int resourceId)
    : TCNSDlg(parent, setup, fragment, caption, mode, resultCode, true, resourceId),
      m_options(options),
      m_callerFragment(fragment),
      m_fragment(fragment)
{
    auto* group = new QGroupBox(QStringLiteral("Charge states"), this);
    SetControlId(group, kChargeGroup);
    auto* row = new QHBoxLayout(group);
    m_chargeList = new QComboBox(group);
    SetControlId(m_chargeList, kChargeList);
    m_chargeList->setMinimumContentsLength(18);
    row->addWidget(m_chargeList, 1);
    m_setButton = new QPushButton(QStringLiteral("Set"), group);
    SetControlId(m_setButton, kSetButton);
    m_setButton->setAutoDefault(false);
    row->addWidget(m_setButton);
    extensionLayout()->addWidget(group);

    addCommandTable().on(kSetButton, this, &TCN2Dlg::CmSetChargeStates);
}

TCN2Dlg::~TCN2Dlg() = default;

void TCN2Dlg::SetupWindow()
{
    TCNSDlg::SetupWindow();   // leaves the cells unarmed
    m_setButton->setEnabled(m_options.option.Display_ChargeState != 0 && m_editor);
    FillChargeList();
    entry().Arm(true);
    CheckEntry(0);
}

void TCN2Dlg::FillChargeList()
{
    m_chargeList->clear();
    for (const std::string& line : ChargeListLines(CurrentBeamLine(lineSetup()), m_fragment))
        m_chargeList->addItem(ToQString(line.substr(0, kChargeListTextLimit)));
    m_chargeList->setCurrentIndex(0);
    m_chargeList->update();
    CheckEntry(0);
}

void TCN2Dlg::CheckEntry(int force)
{
    if (!entry().CheckEnabled())
        return;
    if (entry().Nucleus().GetQ() > entry().Nucleus().GetZ())
        force = 1;
    TCNSDlg::CheckEntry(force);
    if (TakeNucleusWithOptionChargeStates(m_fragment, entry().Nucleus()))
        FillChargeList();
    TCNSDlg::CheckEntry(force);
}

void TCN2Dlg::StoreNucleus()
{
    m_callerFragment.Assign(m_fragment);
    SelectedFragment(lineSetup()).Assign(m_callerFragment);
}

void TCN2Dlg::CmSetChargeStates()
{
    if (m_editor && m_editor(*this) == IDOK)
        FillChargeList();
}

} // namespace zefo
