#include "selection/ui/TCN2chargeDlg.h"

#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "selection/charge_list.h"
#include "selection/charge_state_optimisation.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/transport_in_force.h"
#include "views/ui/TMyButton.h"
#include "views/ui/glyph_pictures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr int kListTextLimit = 50;
constexpr int kStaticTextLimit = 200;

QLabel* chargeStatesLabel(QWidget* parent, int id)
{
    auto* label = new QLabel(QStringLiteral(" "), parent);
    SetControlId(label, id);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(220);
    label->setWordWrap(true);
    return label;
}

void setLimitedText(QLabel* label, const std::string& text, std::size_t limit)
{
    label->setText(ToQString(text.substr(0, limit)));
}

} // namespace

TCN2chargeDlg::TCN2chargeDlg(QWidget* parent, Session& session, Creglage& fragment, const char* caption, int mode,
                             int* resultCode, int resourceId)
    : TCN2Dlg(parent, session.options, session.lineSetup, fragment,
              caption ? caption : "Optimum charge state combination", mode, resultCode, resourceId),
      m_session(session),
      m_optimum(Fragment()),
      m_search([held = &session](Creglage& combination) {
          return OptimizeChargeStates(combination, held->options, CalculationContextOf(*held), false);
      })
{
    auto* group = new QGroupBox(QStringLiteral("Charge states: current and optimum"), this);
    auto* grid = new QVBoxLayout(group);
    m_currentText = chargeStatesLabel(group, kCurrentText);
    m_optimumText = chargeStatesLabel(group, kOptimumText);
    grid->addWidget(new QLabel(QStringLiteral("Current:"), group));
    grid->addWidget(m_currentText);
    grid->addWidget(new QLabel(QStringLiteral("Optimum:"), group));
    grid->addWidget(m_optimumText);
    auto* row = new QHBoxLayout;
    m_optimumList = new QComboBox(group);
    SetControlId(m_optimumList, kOptimumList);
    m_optimumList->setMinimumContentsLength(18);
    row->addWidget(m_optimumList, 1);
    m_calculate = new TMyGlyphButton(group, kCalculateButton, "Calculate", 0, 0, 110, 30, false);
    m_calculate->setFixedSize(110, 30);
    m_calculate->SetGlyph(GlyphPicture(kCalculateGlyph), TMyGlyphButton::kGlyphUp);
    row->addWidget(m_calculate);
    grid->addLayout(row);
    extensionLayout()->addWidget(group);

    if (auto* ok = FindControl<QAbstractButton>(this, IDOK))
        ok->setText(QStringLiteral("Accept"));
    if (auto* quit = FindControl<QAbstractButton>(this, IDCANCEL))
        quit->setText(QStringLiteral("Quit"));

    addCommandTable().on(kCalculateButton, this, &TCN2chargeDlg::CmCalculate);
}

TCN2chargeDlg::~TCN2chargeDlg() = default;

void TCN2chargeDlg::CheckEntry(int force)
{
    if (!entry().CheckEnabled())
        return;
    TCN2Dlg::CheckEntry(force);
    if (!m_optimum.SameNucleus(Fragment()))
        m_calculated = false;
    m_calculate->setEnabled(!m_calculated);
    if (auto* accept = FindControl<QWidget>(this, IDOK))
        accept->setEnabled(m_calculated);
    m_optimumList->setEnabled(m_calculated);
    setLimitedText(m_currentText, ChargeStatesText(Fragment()), kStaticTextLimit);

    m_optimumList->clear();
    if (m_calculated) {
        for (const std::string& line : ChargeListLines(CurrentBeamLine(session().lineSetup), m_optimum))
            m_optimumList->addItem(ToQString(line.substr(0, kListTextLimit)));
        m_optimumList->setCurrentIndex(0);
        setLimitedText(m_optimumText, ChargeStatesText(m_optimum), kStaticTextLimit);
    } else {
        m_optimumText->setText(QStringLiteral(" "));
    }
}

void TCN2chargeDlg::CmCalculate()
{
    m_optimum.Assign(Fragment());
    session().calculation.StopFlag = false;
    if (m_search(m_optimum) > 0.0)
        m_calculated = true;
    // A search the user stopped shows the best found so far; nothing else is to stop.
    session().calculation.StopFlag = false;
    CheckEntry(0);
}

void TCN2chargeDlg::CmOk()
{
    if (!m_calculated || !entry().CheckEnabled())
        return;
    Fragment().Assign(m_optimum);
    ApplyChargeStateCombination(session().options, session().lineSetup, Fragment());
    if (TurnChargeStatesOn(session())) {
        ClearCalculatedFragments(session().calculation);
        MessageBox("Option is changed!", "Charge state option has been turned on!", MB_ICONINFORMATION);
    }
    SendToMainWindow(kCmSynchroniseState);
    Fragment().SetChargeStatesFromOptions();
    FillChargeList();
    CheckEntry(0);
    if (auto* accept = FindControl<QWidget>(this, IDOK))
        accept->setEnabled(false);
}

} // namespace zefo
