/*
 * Moves the dialog's cells into and out of an electrostatic quadrupole block. The constructor
 * records the opening values and the current E-rho; edits then go straight to the block through
 * ReadCells, and Cancel writes the recorded values back. The matrix, rescale and fix actions work
 * on the same block, so they take effect before Accept.
 */
#include "dialogs/optics/equad_edit_model.h"

#include "beamline/BLOCK_Drift.h"

namespace zefo {

// The current E-rho is taken once, here; RescaleVoltage and FixRigidity both use this value and do
// not ask the block again.
EQuadEditModel::EQuadEditModel(BLOCK_Drift& block)
    : DriftEditModel(block, 1), m_currentErho_V(block.ElectricRigidity()), m_keptVoltage_kV(block.GetVoltage()),
      m_keptRadius_cm(block.GetRadius()), m_keptFixedErho_V(block.GetCorrespondErho())
{
    m_block.SetIncludeSecondOrder(false);
}

EQuadCells EQuadEditModel::Shown() const
{
    EQuadCells c;
    c.length_m = m_block.StoredLength();
    c.leff_m = m_block.GetEffectiveLength();
    c.voltage_kV = m_block.GetVoltage();
    c.radius_cm = m_block.GetRadius();
    c.fixedErho_MJC = m_block.GetCorrespondErho() / kVoltsPerMJC;
    c.bounds = {m_block.FitVariable(0).lower, m_block.FitVariable(0).upper};
    c.action = m_block.GetCalculateAuto();
    return c;
}

void EQuadEditModel::ReadCells(const EQuadCells& c)
{
    m_block.SetLength(c.length_m, false);
    m_block.SetCorrespondErho(c.fixedErho_MJC * kVoltsPerMJC);
    m_block.SetEffectiveLength(c.leff_m);
    m_block.SetVoltage(c.voltage_kV);
    m_block.SetRadius(c.radius_cm);
    m_block.SetIncludeSecondOrder(false);
    m_block.SetCalculateAuto(c.action);
    readBounds(0, c.bounds[0], c.bounds[1]);
}

bool EQuadEditModel::CellsChanged(const EQuadCells& cells)
{
    markEdited();
    // The cells go in first, so that the effective length is updated from the new values.
    ReadCells(cells);
    return UpdateEffectiveLength();
}

void EQuadEditModel::CalculateMatrix(const EQuadCells& cells)
{
    ReadCells(cells);
    m_block.RebuildElectrostaticQuadrupole();
    markCalculated();
}

bool EQuadEditModel::RescaleVoltage(const EQuadCells& cells)
{
    // Written as a negated comparison so that NaN is refused too. It stands before ReadCells,
    // which leaves the block untouched on refusal and keeps the division below away from 0.
    if (!(cells.fixedErho_MJC > 0.0))
        return false;
    ReadCells(cells);
    // Both factors are read back from the block after ReadCells, and the fixed E-rho may be
    // replaced only afterwards, or the ratio would be 1. Example: 10 kV fixed at 2 MJ/C with a
    // current E-rho of 3e6 V becomes 15 kV.
    m_block.SetVoltage(m_block.GetVoltage() * m_currentErho_V / m_block.GetCorrespondErho());
    m_block.SetCorrespondErho(m_currentErho_V);
    return true;
}

void EQuadEditModel::FixRigidity() { m_block.SetCorrespondErho(m_currentErho_V); }

void EQuadEditModel::Accept(bool remote)
{
    m_block.ConvertUnits(0);
    m_block.SetRemotePermission(remote ? 1 : 0);
}

void EQuadEditModel::Cancel()
{
    m_block.SetEffectiveLength(m_keptLeff_m);
    restoreLength();
    m_block.SetVoltage(m_keptVoltage_kV);
    m_block.SetRadius(m_keptRadius_cm);
    // The dialog never offers second order for this kind: the flag stays off.
    m_block.SetIncludeSecondOrder(false);
    m_block.SetCalculateAuto(m_keptAction);
    // Kept in V as the block holds it, so no MJ/C factor is applied.
    m_block.SetCorrespondErho(m_keptFixedErho_V);
    restoreFits();
    m_block.ConvertUnits(0);
}

} // namespace zefo
