/*
 * Asks for the lowest nucleus of a secondary-reaction run. The caller's limit serves first as
 * input to the proposal and is overwritten only when Calculate gets a valid answer.
 */
#include "calculators/ui/TLastZ_SR_Dlg.h"

#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "platform/ui/controls.h"
#include "session/Session.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace zefo {

TLastZ_SR_Dlg::TLastZ_SR_Dlg(QWidget* parent, Session& session, Celement& limit)
    : RangeDialog(parent, kResource, session), m_limit(limit)
{
    auto* layout = new QVBoxLayout(this);
    auto* n = new QHBoxLayout;
    n->addWidget(new QLabel(QStringLiteral("N = ")));
    n->addWidget(withId(new QLabel, kN));
    n->addStretch(1);
    buildRangeGroup(layout, "Secondary reactions",
                    {"All nuclei", "down to Z=", "Z as previous, but N corresponds to\nthe left most isotope"}, n);

    addClosingRow(layout, "after 5 seconds this dialog\nwill be closed automatically");
}

void TLastZ_SR_Dlg::SetupWindow()
{
    m_inSetup = true;
    startTimer();
    // The proposal must be made before ProposedZ and ProposedN are read.
    m_choice.ProposeLimit(m_limit);
    setMode(RangeChoice::kModeDownToZ);
    SetCellText(this, kZ, std::to_string(m_choice.ProposedZ()));
    SetCellText(this, kN, std::to_string(m_choice.ProposedN()));
    m_ready = true;
    // Calculate reads the mode and the Z cell, so both are filled before this point. Accepting at
    // once goes before a break request.
    if (m_choice.AcceptsAtOnce())
        Calculate();
    else if (m_choice.BreakRequested())
        CmCancel();
    m_inSetup = false;
}

void TLastZ_SR_Dlg::Calculate()
{
    withTimerPaused([this] {
        // A refused Z gives no limit; the dialog then stays open.
        if (const std::optional<Celement> limit = m_choice.CalculateLimit(Mode(), CellText(this, kZ))) {
            m_limit = *limit;
            finish(IDOK);
        }
    });
}

void TLastZ_SR_Dlg::keyPressEvent(QKeyEvent* event)
{
    // Unlike a focus-dependent Enter, this one calculates from any cell whose key press reaches
    // the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Calculate();
    else
        RangeDialog::keyPressEvent(event);
}

} // namespace zefo
