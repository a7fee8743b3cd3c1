#pragma once
// A material layer: a thickness that reads in eight units, a tilt angle against the beam, a density, a
// thickness defect (non-uniformity) and the resolutions of a detector made of it. Solid or gas.
//
// Thickness unit codes: bit value 1 areal (mg/cm2 instead of micron), 2 along the tilted beam path instead
// of normal to the layer, 4 thousand-fold (mm, g/cm2):
//   0 micron, 1 mg/cm2, 2 micron tilted, 3 mg/cm2 tilted, 4 mm, 5 g/cm2, 6 mm tilted, 7 g/cm2 tilted.
// The eight values always agree with the last value set, and the slot of that unit holds it exactly.
#include "options/LayerDefaults.h"

#include <string>

namespace zefo {


class Ctarget {
public:
    enum Flag : int {
        kUnitMask = 7,
        kGasFlag = 8,             // the layer is a gas
        kDefectInMicronFlag = 16, // the thickness defect is held in micron (clear: in percent)
    };

    // Defect and resolutions from the layer defaults; solid.
    Ctarget(const LayerDefaults& defaults, double thickness, int unit);
    Ctarget(const Ctarget& other);
    Ctarget& operator=(const Ctarget& other) { Assign(other); return *this; }
    virtual ~Ctarget() = default;

    void Assign(const Ctarget& other);
    // Every stored value alike (flags, the eight thicknesses, density, angle, defect, resolutions): dialogs
    // and tests compare snapshots. The defect-recalculation switch is a transient and not compared.
    bool operator==(const Ctarget& other) const;

    // Stores the value in its unit (masked to 0..7), makes that the current unit and derives the others.
    virtual void SetThickness(double value, int unit);
    void SetThicknessInCurrentUnit(double value) { SetThickness(value, UnitIndex()); }
    void RecomputeThickness() { SetThickness(m_thickness[UnitIndex()], UnitIndex()); }
    double ThicknessInUnit(int unit) const { return m_thickness[unit & kUnitMask]; }
    double GetThickness() const { return m_thickness[UnitIndex()]; }
    double GetThicknessUnit3() const { return m_thickness[3]; }   // mg/cm2 along the beam

    int UnitIndex() const { return m_flags & kUnitMask; }
    // Changes only the current unit; the stored values are not converted.
    void SetUnitIndex(int unit) { m_flags = (m_flags & ~kUnitMask) | (unit & kUnitMask); }
    int GetFlags() const { return m_flags; }
    bool HasFlag(unsigned short mask) const { return (m_flags & mask) != 0; }
    void SetFlags(unsigned short mask) { m_flags |= mask; }
    void ClearFlags(unsigned short mask) { m_flags &= ~static_cast<int>(mask); }

    void SetSolid() { ClearFlags(kGasFlag); }
    void SetGas() { SetFlags(kGasFlag); }
    bool IsSolid() const { return !HasFlag(kGasFlag); }
    bool GetFlag8() const { return HasFlag(kGasFlag); }
    int GasFlag() const { return HasFlag(kGasFlag) ? 1 : 0; }   // what the stopping code receives

    // g/cm3; values not above 0 become 1.0. The thickness of the current unit is held, the others follow.
    void SetDensity(double density_gcm3);
    double GetDensity() const { return m_density; }
    // Tilt against the beam (degrees); the thickness of the current unit is held, the others follow.
    void SetAngle(double degrees);
    double GetAngle() const { return m_angle; }

    // Unit names: variant 1 the plot-label forms ("µm", "mg/cm$2$", ...), any other "micron", "mg/cm2",
    // "mm", "g/cm2". unit -1 is the current unit; the tilted bit does not change the name.
    std::string UnitName(int variant, int unit = -1) const;
    // The thickness along the beam in the unit's tilted variant, tidied, then a blank and the unit name.
    std::string ThicknessText(int variant, int unit = -1) const;

    // Thickness defect: index 0 in percent of the thickness, 1 in micron; the index becomes the defect unit.
    void SetThicknessDefect(double value, int index);
    void UpdateThicknessDefect();
    void SetFlag16(bool on) { on ? SetFlags(kDefectInMicronFlag) : ClearFlags(kDefectInMicronFlag); }
    bool IsDefectInMicron() const { return HasFlag(kDefectInMicronFlag); }
    double GetThicknessDefect() const { return IsDefectInMicron() ? m_defect[1] : m_defect[0]; }
    double GetThicknessDefect(int index) const { return m_defect[index ? 1 : 0]; }   // 0 percent, 1 micron
    double DefectInUnit(int unit) const { return m_defectPerUnit[unit & kUnitMask]; }
    double GetSecondThicknessMgCm2() const { return DefectInUnit(3); }
    void SetRecomputeFlag(bool on) { m_recompute = on; }   // while clear the defect is not re-derived

    // Detector resolutions. Energy: index 0 percent, 1 MeV (negative values become 0); the others refuse
    // negative values.
    void SetEnergyResolution(int index, double value);
    void SetEnergyResolutionUnit(int unit) { m_energyResolutionUnit = unit ? 1 : 0; }
    int GetEnergyResolutionUnit() const { return m_energyResolutionUnit; }
    double GetEnergyResolution(int index) const { return m_energyResolution[index ? 1 : 0]; }
    double GetEnergyResolutionInUse() const { return m_energyResolution[m_energyResolutionUnit]; }
    void SetTofResolution(double ns) { if (ns >= 0.0) m_tofResolution = ns; }
    void SetXResolution(double mm) { if (mm >= 0.0) m_xResolution = mm; }
    void SetYResolution(double mm) { if (mm >= 0.0) m_yResolution = mm; }
    double GetTofResolution() const { return m_tofResolution; }   // ns
    double GetXResolution() const { return m_xResolution; }       // mm
    double GetYResolution() const { return m_yResolution; }       // mm

protected:
    void Init(const LayerDefaults& defaults, double thickness, int unit);

private:
    bool m_recompute = true;
    int m_flags = 0;
    double m_thickness[8] = {};
    double m_density = 0.5;              // g/cm3
    double m_angle = 0.0;                // degrees
    int m_energyResolutionUnit = 0;      // 0 percent, 1 MeV
    double m_energyResolution[2] = {};   // %, MeV
    double m_tofResolution = 0.0;        // ns
    double m_xResolution = 0.0;          // mm
    double m_yResolution = 0.0;          // mm
    double m_defectPerUnit[8] = {};      // the defect in each thickness unit
    double m_defect[2] = {};             // %, micron
};

} // namespace zefo
