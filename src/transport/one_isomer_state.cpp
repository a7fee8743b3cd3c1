#include "transport/one_isomer_state.h"

#include "transport/s_gamma_detector.h"
#include "base/number_text.h"
#include "platform/DBF.h"
#include "nucdata/NuclearData.h"

#include <cmath>
#include <string>

namespace zefo {

namespace {

constexpr int kFieldGammaEnergy = 4;       // keV
constexpr int kFieldIsomericRatio = 6;     // percent
constexpr int kFieldHalfLife = 8;          // us
constexpr int kFieldGammaIntensity = 13;   // percent
constexpr double kDecayConstantFactor = 0.693;   // ln 2 to three decimals

double fieldNumber(const DBF& table, int field)
{
    std::string text;
    d_getfld(table, field, text);
    TrimSpaces(text, 1);
    return ParseLeadingDouble(text.c_str());
}

} // namespace


one_isomer_state::one_isomer_state(DBF* table, s_gamma_detector& detector, int record, double flightTime_ns)
    : m_record(record)
{
    if (table && table->open && d_getrec(*table, record) == kDbfOk) {
        m_gammaEnergy_keV = fieldNumber(*table, kFieldGammaEnergy);
        m_isomericRatio = fieldNumber(*table, kFieldIsomericRatio) * 0.01;
        m_halfLife_us = fieldNumber(*table, kFieldHalfLife);
        m_gammaIntensity = fieldNumber(*table, kFieldGammaIntensity) * 0.01;
    }
    if (m_gammaIntensity <= 0.0)
        m_gammaIntensity = 1.0;
    if (m_isomericRatio <= 0.0)
        m_isomericRatio = 1.0;
    if (m_halfLife_us <= 0.0)
        m_halfLife_us = 0.001;
    Compute(detector, flightTime_ns);
}

double one_isomer_state::Compute(s_gamma_detector& detector, double flightTime_ns)
{
    m_flightTime_us = flightTime_ns * 0.001;
    const double lambda = kDecayConstantFactor / m_halfLife_us;   // 1/us
    m_efficiency = GammaDetectorEfficiency(detector, m_gammaEnergy_keV) * 0.01;
    m_ratioTimesIntensity = m_gammaIntensity * m_isomericRatio;
    // Decays counted from the production in the target: the gate opens start us after the arrival at the
    // end of the line and stays open gate us.
    const double t1 = detector.start + m_flightTime_us;
    const double t2 = t1 + detector.gate;
    m_gateFraction = (1.0 - std::exp(-lambda * t2)) - (1.0 - std::exp(-lambda * t1));
    m_product = m_efficiency * m_ratioTimesIntensity * m_gateFraction;
    return m_product;
}

} // namespace zefo
