/*
 * Keeps the editing state of a drift block that the dialog changes directly. The constructor
 * copies the values to be restored, edits and calculations then move two flags, and the control
 * queries derive from those flags and the block's link to a map. A dialog must therefore report
 * each edit or calculation through markEdited or markCalculated.
 */
#include "dialogs/optics/drift_edit_model.h"

#include "beamline/BLOCK_Drift.h"

#include <algorithm>

namespace zefo {

// Both fit records are copied whatever fitRecords says, but only the first fitRecords are offered
// and restored. The count must not exceed 2, the size of m_keptFits.
DriftEditModel::DriftEditModel(BLOCK_Drift& block, int fitRecords)
    : m_block(block), m_fitRecords(fitRecords), m_keptLength_m(block.StoredLength()),
      m_keptLeff_m(block.GetEffectiveLength()), m_keptAction(block.GetCalculateAuto()),
      m_keptSecondOrder(block.GetIncludeSecondOrder()), m_keptFits{block.FitVariable(0), block.FitVariable(1)}
{
}

bool DriftEditModel::linked() const { return m_block.HasLinkedMap(); }

bool DriftEditModel::ReminderShown() const { return !linked() && m_cellsEdited; }

// The fresh flag allows a first calculation before any edit; after markCalculated the next edit is
// needed to enable it again.
bool DriftEditModel::CalculateEnabled() const { return !linked() && (m_cellsEdited || m_fresh); }

bool DriftEditModel::OptionsEnabled() const { return !linked(); }

FitBoxes DriftEditModel::FitControls(int which) const
{
    // Each level needs the one before it: use = 1 with gate = 0 enables both check boxes but not
    // the bounds. An unknown record leaves everything disabled.
    FitBoxes boxes;
    if (which < 0 || which >= m_fitRecords)
        return boxes;
    const s_fit_variable& fit = m_block.FitVariable(which);
    boxes.useEnabled = !linked();
    boxes.gateEnabled = boxes.useEnabled && fit.use == 1;
    boxes.boundsEnabled = boxes.gateEnabled && fit.gate == 1;
    return boxes;
}

bool DriftEditModel::EffectiveLengthReadOnly() const
{
    return m_block.GetEffectiveLengthMode() != BLOCK_Drift::kManualLength;
}

int DriftEditModel::TakeAction(int checked)
{
    // Out-of-range input is clamped first: -1 becomes 0, and 5 becomes 2, which a linked block
    // then turns into 0.
    int action = std::clamp(checked, kNoAction, kRecalculateMatrix);
    if (action == kRecalculateMatrix && linked())
        action = kNoAction;
    m_block.SetCalculateAuto(action);
    return action;
}

void DriftEditModel::SetFitFlags(int which, bool use, bool gate)
{
    if (which < 0 || which >= m_fitRecords)
        return;
    s_fit_variable& fit = m_block.FitVariable(which);
    fit.use = use ? 1 : 0;
    fit.gate = gate ? 1 : 0;
}

bool DriftEditModel::AsksToRecalculate() const { return m_cellsEdited && !linked(); }

bool DriftEditModel::UpdateEffectiveLength() { return m_block.UpdateEffectiveLength(); }

bool DriftEditModel::EffectiveLengthChosen()
{
    markEdited();
    const bool changed = UpdateEffectiveLength();
    // Kept anew even when nothing changed, so the kept length matches the mode just accepted.
    m_keptLeff_m = m_block.GetEffectiveLength();
    return changed;
}

void DriftEditModel::markEdited()
{
    m_cellsEdited = true;
    m_fresh = false;
}

void DriftEditModel::markCalculated()
{
    m_cellsEdited = false;
    m_fresh = false;
}

// The index is not checked here, unlike in SetFitFlags, so the caller must pass an existing
// record. Typing 5 and -2 stores -2 as lower and 5 as upper.
void DriftEditModel::readBounds(int which, double a, double b)
{
    s_fit_variable& fit = m_block.FitVariable(which);
    fit.lower = std::min(a, b);
    fit.upper = std::max(a, b);
}

void DriftEditModel::restoreLength() { m_block.SetLength(m_keptLength_m, false); }

void DriftEditModel::restoreFits()
{
    for (int which = 0; which < m_fitRecords; ++which)
        m_block.FitVariable(which) = m_keptFits[static_cast<std::size_t>(which)];
}

} // namespace zefo
