#pragma once
// The field-free or quadrupole section of the line (kind 7). One class covers four drift kinds: a beam-line
// section whose matrix the user gives, a drift, a magnetic multipole (quadrupole with an optional
// sextupole) and an electrostatic quadrupole. It builds its own map, keeps the fields matched to the
// setting fragment's rigidity when the program changes rigidities, and shares the effective lengths of
// its multipole neighbours (a drift between two multipoles is shortened by their fringe excess).
//
// Units: lengths m, apertures cm, pole-tip fields kG, electrode voltages kV, B-rho Tm, E-rho V.
#include "beamline/BLOCK_Optic.h"

namespace zefo {

class BLOCK_Drift : public BLOCK_Optic {
public:
    enum DriftKind : int { kBeamLine = 0, kPlainDrift = 1, kMultipole = 2, kElectrostaticQuadrupole = 3 };
    // How the effective length of a multipole or electrostatic quadrupole is found.
    enum EffectiveLengthMode : int {
        kKeepLength = 0,
        kManualLength = 1,
        kCalculatedLength = 2,
        kFileLength = 3,
    };
    // What MultipoleContent finds.
    enum Content : int { kNotMultipole = -1, kNoField = 0, kQuadrupole = 1, kSextupole = 2, kBoth = 3 };

    // A plain drift in element mode that takes its rigidity from the line and cuts nothing.
    BLOCK_Drift(const char* name, BLOCK* insertAfter, BeamLine& line);

    // Sets the drift kind (element mode except for a beam-line section) and rebuilds the matrix.
    void SetKind(int kind);
    int GetDriftMode() const { return m_mode; }
    bool IsPlainDrift() const { return m_mode == kPlainDrift; }
    // What the set-up window shows: 0 length, 1 B-rho, 2 B, 3 I (clamped).
    void SetSetupDisplay(int value);
    int GetSetupDisplay() const { return m_showLength; }

    int MultipoleContent() const;
    // Which fields a multipole of length L (m) with pole-tip fields Bq, Bs (kG) at half-apertures Rq, Rs (cm)
    // has; kNotMultipole unless the block is a multipole.
    int ContentOf(double L_m, double Bq_kG, double Rq_cm, double Bs_kG, double Rs_cm) const;
    // Half-aperture (cm) of the field that sets the effective length; 0 for a drift or section.
    double ApertureRadius() const;
    // Brings the effective length up to date (a computed one from the aperture; a drift's from its
    // neighbours); true when a multipole's effective length changed.
    bool UpdateEffectiveLength();
    // Half of the amount by which this block's computed effective length exceeds its length (m), what it
    // takes from each neighbouring drift; 0 unless the effective length is computed.
    double EffectiveLengthExcess();

    // A drift rebuilds; a multipole or quadrupole rebuilds when told to ("CalculateAuto" 2, or a permitted
    // remote request), else with "CalculateAuto" 1 its fields follow the new rigidity and the matrix stays.
    // A linked map or a section never changes.
    bool RecalculateMatrix(bool remote) override;
    // The new length, then the matrix rebuilt unless noRebuild is set.
    void SetLength(double length_m, bool noRebuild) override;
    void SetMatrixMode(int) override {}
    void TuneToMomentum(double momentum_MeVc) override;
    // B-rho of the setting fragment at the charge state of the nearest rigidity block before the block.
    double GetRigidity() override;
    // E-rho (V) of the setting fragment at that charge state.
    double ElectricRigidity();
    // Build for the present fields and rigidity, which become the fields' reference rigidity.
    void RebuildMultipole();
    void RebuildElectrostaticQuadrupole();
    // The own map (units flag 1: cm, mrad, percent) of a multipole, with the chromatic (quadrupole) or
    // geometric (sextupole) second-order terms when asked; a rigidity below 1e-4 leaves the drift matrix.
    void BuildMultipoleMatrix(double L_m, double Bq_kG, double Rq_cm, double Bs_kG, double Rs_cm,
                              double brho_Tm, bool secondOrder);
    // The first-order map (units flag 1) of an electrostatic quadrupole with electrode voltage V_kV at
    // half-aperture R_cm; an aperture or rigidity below 1e-4 leaves the unit matrix.
    void BuildQuadrupoleMatrix(double L_m, double V_kV, double R_cm, double erho_V, bool secondOrder);

    double GetEffectiveLength() const { return m_effectiveLength; }
    void SetEffectiveLength(double length_m) { m_effectiveLength = length_m; }
    double GetEffectiveLengthCoefficient() const { return m_leffCoef; }
    void SetEffectiveLengthCoefficient(double coefficient) { m_leffCoef = coefficient; }
    int GetEffectiveLengthMode() const { return m_leffMode; }
    void SetEffectiveLengthMode(int mode) { m_leffMode = mode; }
    // 0 plain, 1 computed; a drift: 2 shortened by the previous neighbour, + 1 by the next.
    int GetLengthStatus() const { return m_lengthStatus; }
    double GetRadius() const { return m_radius; }
    void SetRadius(double radius_cm) { m_radius = radius_cm; }
    double GetMagneticField() const { return m_field; }
    void SetMagneticField(double field_kG) { m_field = field_kG; }
    double GetSextupoleRadius() const { return m_sextRadius; }
    void SetSextupoleRadius(double radius_cm) { m_sextRadius = radius_cm; }
    double GetSextupoleField() const { return m_sextField; }
    void SetSextupoleField(double field_kG) { m_sextField = field_kG; }
    double GetVoltage() const { return m_voltage; }
    void SetVoltage(double voltage_kV) { m_voltage = voltage_kV; }
    double GetCorrespondBrho() const { return m_correspondBrho; }
    void SetCorrespondBrho(double brho_Tm) { m_correspondBrho = brho_Tm; }
    double GetCorrespondErho() const { return m_correspondErho; }
    void SetCorrespondErho(double erho_V) { m_correspondErho = erho_V; }
    bool GetIncludeSecondOrder() const { return m_include2nd != 0; }
    void SetIncludeSecondOrder(bool include) { m_include2nd = include ? 1 : 0; }

private:
    void useOwnUnits(int unit);

    double m_effectiveLength = 0.0;   // m
    double m_leffCoef = 0.7;
    int m_leffMode = kKeepLength;
    int m_lengthStatus = 0;
    double m_radius = 5.0;            // cm
    double m_field = 0.0;             // kG
    double m_sextRadius = 5.0;        // cm
    double m_sextField = 0.0;         // kG
    double m_voltage = 0.0;           // kV
    double m_correspondBrho = 0.001;  // Tm
    double m_correspondErho = 0.01;   // V
    int m_include2nd = 0;
    int m_mode = kPlainDrift;
    int m_showLength = 0;
};

} // namespace zefo
