#include "utilities/solenoid_dialog_model.h"

namespace zefo {

SolenoidDialogModel::SolenoidDialogModel(const o_solenoid& solenoid)
{
    m_copy.Assign(solenoid);
    m_entries = {m_copy.BfieldMax, m_copy.Current};
}

void SolenoidDialogModel::setState(int state) { m_copy.state = state == 0 ? 0 : 1; }

double SolenoidDialogModel::FieldValueChanged(int index, double value)
{
    const int typed = index == kFieldB0 ? 0 : 1;
    m_entries[static_cast<std::size_t>(typed)] = value;
    m_copy.BfieldMax = m_entries[0];
    m_copy.Current = m_entries[1];
    m_copy.ComputeField();
    m_entries = {m_copy.BfieldMax, m_copy.Current};
    return m_entries[static_cast<std::size_t>(1 - typed)];
}

double SolenoidDialogModel::GeometryChanged(const SolenoidGeometry& g)
{
    m_copy.FirstHalf = g.FirstHalf;
    m_copy.SecondHalf = g.SecondHalf;
    m_copy.CoilLength = g.CoilLength;
    m_copy.EffRadius = g.EffRadius;
    m_copy.LengthDraw = g.LengthDraw;
    m_copy.Bore = g.Bore;
    m_copy.MAconstant = g.MAconstant;
    // The given value stands; the other follows the new geometry.
    const int given = m_copy.state == 0 ? kFieldB0 : kFieldCurrent;
    return FieldValueChanged(given, entry(given));
}

SolenoidGeometry SolenoidDialogModel::geometry() const
{
    return {m_copy.FirstHalf, m_copy.SecondHalf, m_copy.CoilLength, m_copy.EffRadius,
            m_copy.LengthDraw, m_copy.Bore,      m_copy.MAconstant};
}

bool SolenoidDialogModel::GeometryConsistent() const
{
    const double half = m_copy.CoilLength / 2.0;
    return !(half > m_copy.FirstHalf || half > m_copy.SecondHalf);
}

} // namespace zefo
