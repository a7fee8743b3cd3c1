#include "beamline/Calibration.h"

namespace zefo {

namespace {
constexpr double kSmallestSlope = 1e-20;   // a zero slope could not be inverted
}

Calibration::Calibration(const char* name) { SetName(name); }

void Calibration::SetChannelCoefficients(double Ach, double Bch)
{
    m_Ach = Ach == 0.0 ? kSmallestSlope : Ach;
    m_Bch = Bch;
    m_Av = 1.0 / m_Ach;
    m_Bv = -m_Bch * m_Av;
    m_mode = 1;
}

void Calibration::SetValueCoefficients(double Av, double Bv)
{
    m_Av = Av == 0.0 ? kSmallestSlope : Av;
    m_Bv = Bv;
    m_Ach = 1.0 / m_Av;
    m_Bch = -m_Bv * m_Ach;
    m_mode = 0;
}

void Calibration::SetName(const char* name) { m_name = name ? name : "PhysValue"; }

} // namespace zefo
