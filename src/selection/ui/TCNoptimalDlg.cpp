#include "selection/ui/TCNoptimalDlg.h"

#include "base/missing_value.h"
#include "nucdata/Cproj.h"
#include "platform/ui/controls.h"
#include "selection/scan_settings.h"
#include "selection/ui/settings_rows.h"
#include "session/Session.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

TCNoptimalDlg::TCNoptimalDlg(QWidget* parent, Session& session, Creglage& fragment, const char* caption,
                             int mode, int* resultCode, int& secondaryReactions, int& energyDependent,
                             int& chargeCombination, int resourceId)
    : TCN2Dlg(parent, session.options, session.lineSetup, fragment, caption, mode, resultCode, resourceId),
      m_session(session),
      m_secondaryReactions(secondaryReactions),
      m_energyDependent(energyDependent),
      m_chargeCombination(chargeCombination)
{
    extensionLayout()->addWidget(CheckBox(this, kSecondaryReactions, "use the contribution of secondary reactions"));
    extensionLayout()->addWidget(
        CheckBox(this, kChargeCombination, "calculate a charge state combination for the maximum rate"));
    auto* group = new QGroupBox(QStringLiteral("Cross sections"), this);
    auto* row = new QHBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    for (auto* radio : {RadioButton(group, kFixed, "Fixed"), RadioButton(group, kEnergyDependent, "Energy dependent")}) {
        buttons->addButton(radio);
        row->addWidget(radio);
    }
    row->addStretch(1);
    extensionLayout()->addWidget(group);
    extensionLayout()->addWidget(PushButton(this, kTargetOptions, "Options"), 0, Qt::AlignLeft);

    addCommandTable()
        .on(kChargeCombination, this, &TCNoptimalDlg::ChargeCombinationChanged)
        .on(kTargetOptions, [this] {
            if (m_opener)
                m_opener(kTargetOptionsDialog);
        });
}

TCNoptimalDlg::~TCNoptimalDlg() = default;

void TCNoptimalDlg::SetupWindow()
{
    TCN2Dlg::SetupWindow();
    m_armed = false;
    m_setAllowed = control(kSetButton)->isEnabled();
    const Options& options = session().options;
    const Cproj* beam = session().lineSetup.projectile.get();
    const int secondary = OptimalTargetSecondaryReactions(options.values.SecReactions_SecondaryReactions,
                                                          beam ? beam->GetEnergy() : 0.0);
    SetChecked(this, kSecondaryReactions, secondary == 1);
    if (IsMissing(m_chargeCombination))
        control(kChargeCombination)->setEnabled(false);
    else
        SetChecked(this, kChargeCombination, m_chargeCombination == 1);
    SetChecked(this, kFixed, true);
    SetChecked(this, kEnergyDependent, false);
    control(kEnergyDependent)->setEnabled(options.option.Mechanism_Reaction == kCoulombFission);
    control(kTargetOptions)->setEnabled(static_cast<bool>(m_opener));
    m_armed = true;
    ChargeCombinationChanged();
}

void TCNoptimalDlg::ChargeCombinationChanged()
{
    if (!m_armed || IsMissing(m_chargeCombination))
        return;
    const bool chargeStatesOn = session().options.option.Display_ChargeState != 0;
    control(kSetButton)->setEnabled(m_setAllowed && chargeStatesOn && !IsChecked(this, kChargeCombination));
}

void TCNoptimalDlg::CmOk()
{
    TCN2Dlg::CmOk();
    if (resultCode() != kResultOk)
        return;   // the nucleus was refused: the dialog stays, the caller's switches are untouched
    m_secondaryReactions = IsChecked(this, kSecondaryReactions) ? 1 : 0;
    m_energyDependent = IsChecked(this, kEnergyDependent) ? 1 : 0;
    m_chargeCombination = IsChecked(this, kChargeCombination) ? 1 : 0;
}

} // namespace zefo
