#pragma once
// A Wien velocity filter (kind 6): crossed electric and magnetic fields that pass ions of one velocity
// undeflected and disperse the others in the selection plane. The passed velocity follows from the two
// fields and the ratio of their effective lengths; the first-order matrix is that of the magnetic bending
// of the setting fragment, and the dispersion element of the selection plane is written for each ion
// from the dispersion coefficient. In section mode (the default) the block stands for a 10 m section of
// which the filter takes the fraction "LengthJustFilter" (the length coefficient).
//
// Units: E kV/m, B G, dispersion mm per percent of momentum, velocity v/c.
#include "base/missing_value.h"
#include "beamline/BLOCK_Optic.h"

#include <array>
#include <optional>

namespace zefo {

class BLOCK_Wien : public BLOCK_Optic {
public:
    // What a new velocity setting keeps ("KeepB").
    enum KeepMode : int { kKeepElectricField = 0, kKeepMagneticField = 1, kKeepDispersion = 2 };

    BLOCK_Wien(const char* name, BLOCK* insertAfter, BeamLine& line);

    // The passed velocity E Leff_E / (B Leff_B) / c, 0 while |B| < 1e-5 G, at most 1; kept as the last
    // computed velocity.
    double Beta();
    // The momentum of the ion at the passed velocity; without one, the previous enabled block's answer.
    double CentralMomentum(const Celement& ion, double energy_MeVu, bool searchForward) override;
    // B-rho (Tm) of the setting fragment at the passed velocity and the block's charge state: -777 at the
    // speed of light, 0 without a velocity. An electric field below 0.01 kV/m is raised to it first.
    double GetRigidity() override;
    void TuneToMomentum(double momentum_MeVc) override;
    // The filter's setting is its two fields: a scan that retunes it gets them back exactly.
    void SaveSetting() override;
    void RestoreSetting() override;
    // Element mode (1) makes the whole block length the filter.
    void SetMatrixMode(int mode) override;
    // Rebuilds the matrix only when asked (the line sweeps leave it alone); false when there is no
    // velocity. With both fields off the filter is a drift of its filter length, and that is what is built.
    bool RecalculateMatrix(bool build) override;
    // Both fields off (|B| below 1e-5 G, E at most the 0.01 kV/m floor): no force acts on the ions, the
    // filter is a drift of its length that selects no velocity.
    bool FieldsOff() const;

    // A new velocity: the field that "KeepB" does not keep is derived (both, keeping the dispersion).
    void SetVelocity(double beta);
    // The magnetic field (G) that passes beta with the present electric field; 1e-5 when none can.
    double FieldForBeta(double beta);
    // The electric field (kV/m) that passes beta with the present magnetic field; 1e-4 when none can.
    double ElectricFieldForBeta(double beta);
    // Both fields for beta with the applied dispersion kept; returns B (0 when there is no coefficient).
    double KeepDispersion(double beta);
    // 1 / (beta B-rho) of the setting fragment (1/Tm), 0 without a rigidity; kept.
    double InversePV();
    // Writes the setting fragment's dispersion into the selection plane (0 into the other) when it, the
    // plane or the bending changed, and carries it into the cumulative maps of the line from here on.
    // Returns the dispersion (mm/%).
    double ApplyDispersion();
    // The dispersion (mm/%) of an ion of mass A (u) and charge Q; with apply it is written into the
    // matrix as by ApplyDispersion, without touching the line, and the elements it replaces are kept.
    double IonDispersion(double A, double Q, bool apply);
    // Puts back the elements an applied ion's dispersion replaced; without one, writes the applied
    // dispersion back into the matrix.
    void RestoreDispersion();
    // The dispersion coefficient from the matrix's dispersion element; 0 without field or velocity, else 1.
    int UpdateDispersionCoefficient();
    // Estimate of the dispersion coefficient from the force on an ion 1 % faster than the passed one.
    double EstimateDispersionCoefficient();

    // "WienSettings".
    int GetSelectionPlane() const { return m_selectionPlane; }     // "SelectionPla": 0 X, 1 Y
    void SetSelectionPlane(int plane) { m_selectionPlane = plane; }
    int GetKeepMode() const { return m_keepB; }                     // "KeepB"
    void SetKeepMode(int mode) { m_keepB = mode; }
    int GetBending() const { return m_bending; }                    // "Bending": 0 clockwise, 1 counter
    void SetBending(int bending) { m_bending = bending; }
    double GetElectricField() const { return m_E; }                 // "E_F", kV/m
    void SetElectricField(double E_kVm) { m_E = E_kVm; }
    double GetMagneticField() const { return m_B; }                 // "B_F", G
    void SetMagneticField(double B_G) { m_B = B_G; }
    double GetDispersionCoefficient() const { return m_DiC; }       // "DiC", mm/%
    void SetDispersionCoefficient(double DiC) { m_DiC = DiC; }
    double GetLengthRatio() const { return m_lengthRatio; }         // "EB_LenEff"
    void SetLengthRatio(double ratio) { m_lengthRatio = ratio; }
    double GetBeta() const { return m_beta; }                       // last computed
    double GetInversePV() const { return m_inversePV; }             // last computed
    double GetAppliedDispersion() const { return m_appliedDispersion; }   // mm/%, -777: none
    int GetAppliedPlane() const { return m_appliedPlane; }
    int GetAppliedBending() const { return m_appliedBending; }

protected:
    // The ion's own dispersion in the selection plane.
    double OwnDispersionForIon(int plane, const Celement& ion) override;

private:
    // D (mm/%) into the selection plane's (u|d) and 0 into the other plane's, the matrix in unit 0.
    void writeDispersion(double D_mm, int plane);
    void recordApplied(double D_mm);
    // The coefficient that makes the dispersion element W (cm/%) at rigidity R.
    double coefficientFor(double W_cm, double R_Tm) const;

    int m_selectionPlane = 1;
    int m_keepB = kKeepElectricField;
    int m_bending = 0;
    double m_E = 0.01;                  // kV/m
    double m_B = 0.01;                  // G
    double m_savedE = 0.01, m_savedB = 0.01;   // the fields kept by SaveSetting
    double m_DiC = 0.00048139;          // mm/%
    double m_lengthRatio = 1.0;
    double m_inversePV = 0.0;           // 1/Tm
    double m_beta = 0.0;
    double m_appliedDispersion = kMissingValue;   // mm/%
    int m_appliedPlane = kMissingValue;
    int m_appliedBending = kMissingValue;
    std::optional<std::array<double, 2>> m_keptDispersion;   // (x|d), (y|d) before an ion's own, mm/%
};

} // namespace zefo
