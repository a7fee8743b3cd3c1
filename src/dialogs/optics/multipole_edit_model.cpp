/*
 * Edits a live drift block from a dialog's cells and can undo it. The constructor notes the
 * block's values before any cell is read, so the model has to exist before the first edit. Every
 * read of the cells goes through ReadCells, which writes straight into the block; typing,
 * rebuilding the matrix and rescaling the fields each start there and then add their own step.
 * Because the block already holds the edits, Accept has little left to store, while Cancel must
 * write the noted values back.
 */
#include "dialogs/optics/multipole_edit_model.h"

#include "beamline/BLOCK_Drift.h"

namespace zefo {

MultipoleEditModel::MultipoleEditModel(BLOCK_Drift& block)
    : DriftEditModel(block, 2), m_currentBrho_Tm(block.GetRigidity()),
      m_keptQuadField_kG(block.GetMagneticField()), m_keptQuadRadius_cm(block.GetRadius()),
      m_keptSextField_kG(block.GetSextupoleField()), m_keptSextRadius_cm(block.GetSextupoleRadius()),
      m_keptFixedBrho_Tm(block.GetCorrespondBrho())
{
}

MultipoleCells MultipoleEditModel::Shown() const
{
    MultipoleCells c;
    c.length_m = m_block.StoredLength();
    c.leff_m = m_block.GetEffectiveLength();
    c.quadField_kG = m_block.GetMagneticField();
    c.quadRadius_cm = m_block.GetRadius();
    c.sextField_kG = m_block.GetSextupoleField();
    c.sextRadius_cm = m_block.GetSextupoleRadius();
    c.fixedBrho_Tm = m_block.GetCorrespondBrho();
    for (int which = 0; which < 2; ++which) {
        const s_fit_variable& fit = m_block.FitVariable(which);
        c.bounds[static_cast<std::size_t>(which)] = {fit.lower, fit.upper};
    }
    c.secondOrder = m_block.GetIncludeSecondOrder();
    c.action = m_block.GetCalculateAuto();
    return c;
}

bool MultipoleEditModel::ReadCells(const MultipoleCells& c)
{
    m_block.SetLength(c.length_m, false);
    m_block.SetCorrespondBrho(c.fixedBrho_Tm);
    m_block.SetEffectiveLength(c.leff_m);
    m_block.SetMagneticField(c.quadField_kG);
    m_block.SetRadius(c.quadRadius_cm);
    m_block.SetSextupoleField(c.sextField_kG);
    m_block.SetSextupoleRadius(c.sextRadius_cm);
    m_block.SetCalculateAuto(c.action);
    for (int which = 0; which < 2; ++which)
        readBounds(which, c.bounds[static_cast<std::size_t>(which)][0], c.bounds[static_cast<std::size_t>(which)][1]);
    // Compared before the setter below runs; afterwards the two flags would agree and the change
    // would go unnoticed.
    const bool secondOrderChanged = m_block.GetIncludeSecondOrder() != c.secondOrder;
    m_block.SetIncludeSecondOrder(c.secondOrder);
    if (secondOrderChanged)
        m_cellsEdited = true;
    return secondOrderChanged;
}

bool MultipoleEditModel::CellsChanged(const MultipoleCells& cells)
{
    markEdited();
    ReadCells(cells);
    // The result reports the effective length only; a change of the second-order flag still marks
    // the edit inside ReadCells.
    return UpdateEffectiveLength();
}

void MultipoleEditModel::CalculateMatrix(const MultipoleCells& cells)
{
    ReadCells(cells);
    m_block.RebuildMultipole();
    markCalculated();
    m_matrixChanged = true;
}

bool MultipoleEditModel::RescaleFields(const MultipoleCells& cells)
{
    // Tested before anything is read, so a refusal leaves the block untouched; the negated form
    // also turns away a NaN.
    if (!(cells.fixedBrho_Tm > 0.0))
        return false;
    ReadCells(cells);
    // With 2 Tm typed and 3 Tm current the ratio is 1.5, so a field of 4 kG becomes 6 kG and keeps
    // the same bending strength.
    const double ratio = m_currentBrho_Tm / cells.fixedBrho_Tm;
    m_block.SetMagneticField(m_block.GetMagneticField() * ratio);
    m_block.SetSextupoleField(m_block.GetSextupoleField() * ratio);
    // The scaled fields now belong to the current B-rho; with the old value left here, a second
    // rescale would apply the ratio again.
    m_block.SetCorrespondBrho(m_currentBrho_Tm);
    m_cellsEdited = true;
    return true;
}

void MultipoleEditModel::FixRigidity() { m_block.SetCorrespondBrho(m_currentBrho_Tm); }

void MultipoleEditModel::SetQuadrupoleField(double field_kG) { m_block.SetMagneticField(field_kG); }

void MultipoleEditModel::Accept(bool remote)
{
    m_block.SetRemotePermission(remote ? 1 : 0);
    m_block.ConvertUnits(0);
}

void MultipoleEditModel::Cancel()
{
    // The length, effective length, second-order flag, action and fit records come from what the
    // base class kept, the rest from this class's constructor.
    restoreLength();
    m_block.SetEffectiveLength(m_keptLeff_m);
    m_block.SetMagneticField(m_keptQuadField_kG);
    m_block.SetRadius(m_keptQuadRadius_cm);
    m_block.SetSextupoleField(m_keptSextField_kG);
    m_block.SetSextupoleRadius(m_keptSextRadius_cm);
    m_block.SetCorrespondBrho(m_keptFixedBrho_Tm);
    m_block.SetIncludeSecondOrder(m_keptSecondOrder);
    m_block.SetCalculateAuto(m_keptAction);
    m_block.ConvertUnits(0);
    restoreFits();
}

} // namespace zefo
