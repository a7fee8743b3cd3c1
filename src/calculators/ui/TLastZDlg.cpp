/*
 * Asks how far down in Z an evaporation run must go, or takes a typed cross section in its place.
 * SetupWindow starts the timer, proposes a Z and fills the cells; the answer then leaves through
 * Calculate, which writes the caller's lowest Z, or through InputValue, which writes the caller's
 * kind. Both write only when RangeChoice accepts the text, and both end with finish(IDOK).
 */
#include "calculators/ui/TLastZDlg.h"

#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "nucdata/CSfile.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/reaction_mechanism.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "session/Session.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace zefo {

// The nucleus is copied, but kind and lastZ are references to the caller's variables and must
// outlive the dialog.
TLastZDlg::TLastZDlg(QWidget* parent, Session& session, const Celement& nucleus, int& kind, int& lastZ)
    : RangeDialog(parent, kResource, session), m_nucleus(nucleus), m_kind(kind), m_lastZ(lastZ)
{
    auto* layout = new QVBoxLayout(this);
    buildRangeGroup(layout, "Abrasion-Ablation", {"All nuclei", "down to Z="}, nullptr);

    auto* manual = new QGroupBox(QStringLiteral("Manually"));
    auto* row = new QHBoxLayout(manual);
    row->addWidget(withId(new QLabel, kNucleusName));
    m_crossSection = withId(new QLineEdit, kCrossSection);
    m_crossSection->setMaxLength(kCrossSectionTextLimit);
    SetCellFilter(m_crossSection, " 0-9.eE+-");
    m_crossSection->setFixedWidth(90);
    row->addWidget(m_crossSection);
    row->addWidget(new QLabel(QStringLiteral("mb")));
    auto* input = withId(new QPushButton(QStringLiteral("Input  value")), kInputValue);
    // Without this Enter could press the button from another cell; keyPressEvent decides what
    // Enter does.
    input->setAutoDefault(false);
    row->addWidget(input);
    layout->addWidget(manual);

    addClosingRow(layout, "after 5 seconds the dialog\nautomatically will be closed");

    addCommandTable().on(kInputValue, this, &TLastZDlg::InputValue);
}

void TLastZDlg::SetupWindow()
{
    m_inSetup = true;
    startTimer();
    Session& s = session();
    const int proposed = m_choice.ProposeLowestZ(m_nucleus.GetZ(), SelectedFragment(s.lineSetup).GetZ());
    setMode(RangeChoice::kModeDownToZ);
    SetCellText(this, kZ, std::to_string(proposed));
    // Kind 0 keeps the text given in the constructor, and so does a kind for which no name is
    // found.
    if (m_kind > 0)
        if (const char* name = MechanismFullName(m_kind))
            SetCellText(this, kCalculation, name);
    SetCellText(this, kNucleusName, m_nucleus.Name());
    SetCellText(this, kCrossSection, " ");
    m_ready = true;
    const bool typed = m_choice.TypedInputAllowed();
    control(kInputValue)->setEnabled(typed);
    m_crossSection->setEnabled(typed);
    // Checked last, when the cells are filled, and still under m_inSetup.
    if (m_choice.BreakRequested())
        CmCancel();
    m_inSetup = false;
}

void TLastZDlg::Calculate()
{
    withTimerPaused([this] {
        // An empty result leaves the dialog open and the caller's value untouched.
        if (const std::optional<int> Z = m_choice.CalculateLowestZ(Mode(), CellText(this, kZ))) {
            m_lastZ = *Z;
            finish(IDOK);
        }
    });
}

void TLastZDlg::InputValue()
{
    Session& s = session();
    // The cross-section file is made on first need and stays with the session even if the typed
    // text is then refused.
    if (!s.nuclear.crossSectionFile)
        s.nuclear.crossSectionFile = std::make_unique<CSfile>();
    withTimerPaused([this, &s] {
        if (m_choice.InputCrossSection(CellText(this, kCrossSection), m_nucleus, s.options,
                                       *s.nuclear.crossSectionFile)) {
            m_kind = RangeChoice::kKindTypedCrossSection;
            finish(IDOK);
        }
    });
}

void TLastZDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        RangeDialog::keyPressEvent(event);
        return;
    }
    // Enter is not passed on to the base, so with the focus elsewhere it does nothing.
    QWidget* focus = focusWidget();
    if (focus == zCell())
        Calculate();
    else if (focus == m_crossSection && m_crossSection->isEnabled())
        InputValue();
}

} // namespace zefo
