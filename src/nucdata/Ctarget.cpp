#include "nucdata/Ctarget.h"

#include "nucdata/kinematics.h"
#include "base/number_text.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kMicronToMgCm2PerDensity = 0.1;   // 1 micron of 1 g/cm3 is 0.1 mg/cm2
constexpr double kMinTilt = 0.0001;                 // bound of the tilt factor and its inverse
} // namespace

Ctarget::Ctarget(const LayerDefaults& defaults, double thickness, int unit)
{
    Init(defaults, thickness, unit);
}

Ctarget::Ctarget(const Ctarget& other)
{
    // Assign overwrites every value the defaults give, so the copy needs no options.
    Init(LayerDefaults{}, 1.0, 0);
    Assign(other);
}

void Ctarget::Init(const LayerDefaults& defaults, double thickness, int unit)
{
    m_flags = 0;
    m_angle = 0.0;
    m_density = 0.5;
    m_recompute = true;
    SetFlag16(defaults.defectInMicron != 0);
    m_defect[0] = defaults.defectPercent;
    m_defect[1] = defaults.defectMicron;
    SetEnergyResolution(0, defaults.energyResolutionPercent);
    SetEnergyResolution(1, defaults.energyResolutionMeV);
    SetEnergyResolutionUnit(defaults.energyResolutionUnit);
    SetThickness(thickness, unit);
    SetTofResolution(defaults.tofResolution_ns);
    SetXResolution(defaults.xResolution_mm);
    SetYResolution(defaults.yResolution_mm);
    SetSolid();
}

void Ctarget::Assign(const Ctarget& other)
{
    if (this == &other)
        return;
    // Every stored value as the other holds it. Its eight thicknesses and its defect agree with its own
    // thickness, density and angle: deriving them anew could only lose digits, and a defect in micron set
    // before the thickness would be judged against this layer's old thickness (a 2.5 micron defect copied
    // onto a 1 micron layer came out as 0.1 % of it).
    m_flags = other.m_flags;
    m_angle = other.m_angle;
    m_density = other.m_density;
    std::copy(other.m_thickness, other.m_thickness + 8, m_thickness);
    std::copy(other.m_defect, other.m_defect + 2, m_defect);
    std::copy(other.m_defectPerUnit, other.m_defectPerUnit + 8, m_defectPerUnit);
    m_energyResolutionUnit = other.m_energyResolutionUnit;
    std::copy(other.m_energyResolution, other.m_energyResolution + 2, m_energyResolution);
    m_tofResolution = other.m_tofResolution;
    m_xResolution = other.m_xResolution;
    m_yResolution = other.m_yResolution;
}

bool Ctarget::operator==(const Ctarget& other) const
{
    return m_flags == other.m_flags && std::equal(m_thickness, m_thickness + 8, other.m_thickness) &&
           m_density == other.m_density && m_angle == other.m_angle &&
           m_energyResolutionUnit == other.m_energyResolutionUnit &&
           std::equal(m_energyResolution, m_energyResolution + 2, other.m_energyResolution) &&
           m_tofResolution == other.m_tofResolution && m_xResolution == other.m_xResolution &&
           m_yResolution == other.m_yResolution &&
           std::equal(m_defectPerUnit, m_defectPerUnit + 8, other.m_defectPerUnit) &&
           std::equal(m_defect, m_defect + 2, other.m_defect);
}

void Ctarget::SetThickness(double value, int unit)
{
    if (!(m_density > 0.0))
        m_density = 1.0;
    const double d = m_density * kMicronToMgCm2PerDensity;
    const int u = unit & kUnitMask;
    SetUnitIndex(u);
    m_thickness[u] = value;
    // h: path along the beam per normal thickness; t its inverse. Both bounded so that 90 degrees stays finite.
    const double h = std::max(TiltFactor(m_angle), kMinTilt);
    const double t = std::max(1.0 / h, kMinTilt);

    double normal_um = value;
    if (u & 4)
        normal_um *= 1000.0;
    if (u & 2)
        normal_um *= t;
    if (u & 1)
        normal_um /= d;
    const auto derive = [&](int slot, double v) {
        if (slot != u)
            m_thickness[slot] = v;
    };
    derive(0, normal_um);
    derive(1, m_thickness[0] * d);
    derive(2, m_thickness[0] * h);
    derive(3, m_thickness[1] * h);
    for (int slot = 4; slot < 8; ++slot)
        derive(slot, m_thickness[slot - 4] * 0.001);
    UpdateThicknessDefect();
}

void Ctarget::SetDensity(double density_gcm3)
{
    m_density = density_gcm3 > 0.0 ? density_gcm3 : 1.0;
    RecomputeThickness();
}

void Ctarget::SetAngle(double degrees)
{
    m_angle = degrees;
    RecomputeThickness();
}

void Ctarget::UpdateThicknessDefect()
{
    if (!m_recompute)
        return;
    double p = m_defect[0];
    if (IsDefectInMicron()) {
        const double normal_um = std::fabs(m_thickness[0]);
        if (normal_um < m_defect[1] || m_defect[1] < 0.0 || m_thickness[0] <= 1e-20)
            p = 0.1;   // a defect larger than the layer itself cannot be meant
        else
            p = m_defect[1] / normal_um * 100.0;
    }
    if (p > 100.0 || p < 0.0)
        p = 1.0;
    for (int i = 0; i < 8; ++i)
        m_defectPerUnit[i] = std::fabs(p * m_thickness[i] * 0.01);
    m_defect[1] = m_defectPerUnit[0];
    m_defect[0] = p;
}

void Ctarget::SetThicknessDefect(double value, int index)
{
    const int i = index ? 1 : 0;
    SetFlag16(i == 1);
    m_defect[i] = value;
    UpdateThicknessDefect();
}

std::string Ctarget::UnitName(int variant, int unit) const
{
    if (unit == -1)
        unit = UnitIndex();
    const int index = ((unit & 4) ? 2 : 0) + (unit & 1);
    static const char* const kPlotNames[4] = {"\u00b5m", "mg/cm$2$", "mm", "g/cm$2$"};
    static const char* const kNames[4] = {"micron", "mg/cm2", "mm", "g/cm2"};
    return variant == 1 ? kPlotNames[index] : kNames[index];
}

std::string Ctarget::ThicknessText(int variant, int unit) const
{
    if (unit == -1)
        unit = UnitIndex();
    const double value = m_thickness[(unit | 2) & kUnitMask];
    const char* format = "%f";
    if (value > 100000.0)
        format = "%.1g";
    else if (value > 1000.0)
        format = "%.1f";
    else if (value > 0.1)
        format = "%.2f";
    else if (value > 0.0)
        format = "%.2e";
    return FormatNumber(format, value) + " " + UnitName(variant, unit);
}

void Ctarget::SetEnergyResolution(int index, double value)
{
    m_energyResolution[index ? 1 : 0] = value < 0.0 ? 0.0 : value;
}

} // namespace zefo
