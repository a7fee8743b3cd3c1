#include "beamline/RfSettings.h"

#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "beamline/LineSetup.h"

#include <cmath>

namespace zefo {

namespace {
constexpr double kTwoPi = 6.28318530717959;
constexpr double kHzPerMHz = 1e6;
constexpr double kSmallestGap = 1e-10;
} // namespace

RfSettings::RfSettings(double voltage, double gap, double manual, double phase, double gapToMetre,
                       double smallestGapReplacement)
    : m_voltage(voltage), m_gap(gap), m_manual(manual), m_phase(phase), m_gapToMetre(gapToMetre),
      m_smallestGapReplacement(smallestGapReplacement)
{
    followInput();
}

double RfSettings::Frequency(const Cproj* beam) const
{
    if (m_rfMode)
        return m_manual;
    return beam ? beam->GetRFFrequency() : 0.0;
}

double RfSettings::AngularFrequency(const Cproj* beam) const { return Frequency(beam) * kHzPerMHz * kTwoPi; }

double RfSettings::PhaseShiftRadians() const { return DegToRad(m_phase); }

double RfSettings::GetGap()
{
    if (std::fabs(m_gap) < kSmallestGap)
        m_gap = m_smallestGapReplacement;
    return m_gap;
}

double RfSettings::GetField()
{
    if (m_voltageMode)
        m_field = m_voltage / (GetGap() * m_gapToMetre);
    return m_field;
}

double RfSettings::GetVoltage()
{
    if (!m_voltageMode)
        m_voltage = GetGap() * m_gapToMetre * m_field;
    return m_voltage;
}

void RfSettings::followInput()
{
    if (m_voltageMode)
        GetField();
    else
        GetVoltage();
}

void RfSettings::SetField(double field)
{
    if (m_voltageMode)
        return;
    m_field = field;
    GetVoltage();
}

void RfSettings::SetVoltage(double voltage)
{
    if (!m_voltageMode)
        return;
    m_voltage = voltage;
    GetField();
}

void RfSettings::SetGap(double gap)
{
    m_gap = gap;
    followInput();
}

} // namespace zefo
