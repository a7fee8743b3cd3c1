#pragma once
// A magnetic dipole (kind 5): a bending magnet with a rigidity setting B-rho, a bending radius and angle,
// a field index and two pole faces with rotation angle, curvature and fringe-field integrals. In element
// mode its first- and second-order maps are calculated from these (a sector body with the pole-face and
// fringe-field maps of TRANSPORT at both ends); in section mode (the default) the map is the user's or an
// imported one and the block stands for a whole section of a spectrometer. Also the base of the
// compensating dipole (kind 12), the gas-filled separator (kind 11) and the electrostatic dipole (kind 10).
//
// Units: radius and lengths m, angles degrees, pole-face curvature 1/m, vertical half gap cm, field T,
// B-rho Tm. The own map is built with units flag 1 (cm, mrad, percent).
#include "beamline/BLOCK_Optic.h"

namespace zefo {

// One pole face of a dipole.
struct s_pole_face {
    double curvature = 0.0;   // 1/m, 1/R of the face (TRANSPORT sign: positive convex)
    double angle = 0.0;       // degrees, pole-face rotation (positive focuses vertically)

    void Clear() { *this = s_pole_face(); }
    // Copies source into target and into this record: both faces made equal.
    void AssignBoth(s_pole_face& target, const s_pole_face& source)
    {
        target = source;
        *this = source;
    }
    bool operator==(const s_pole_face&) const = default;
};

class BLOCK_D : public BLOCK_Optic {
public:
    // Section mode, two quadrupoles drawn on either side, length 12 m.
    BLOCK_D(int kind, const char* name, BLOCK* insertAfter, BeamLine& line);

    // B-rho times the ion's charge state at the block (its per-block charge state while the charge-state
    // calculation is on, else its Z).
    double CentralMomentum(const Celement& ion, double energy_MeVu, bool searchForward) override;
    double ReferenceMomentum(const Celement& ion, double energy_MeVu, bool searchForward) override;
    // Rebuilds the map unless the request is remote and the block does not allow that.
    bool RecalculateMatrix(bool remote) override;
    // Element mode makes the block length the arc length.
    void SetMatrixMode(int mode) override;
    // B-rho for the momentum at the setting fragment's charge state at the block; then SetRigidity.
    void TuneToMomentum(double momentum_MeVc) override;
    // Stores B-rho (Tm) and derives the field; the map stays as it is.
    void SetRigidity(double brho_Tm) override;
    double GetRigidity() override { return m_brho; }
    // v / c of the ion in the dipole at its charge state there.
    virtual double BetaOfIon(const Celement& ion);

    // The field from the rigidity and radius read, and in element mode the arc as the length.
    void UpdateAfterRead() override;

    // B-rho / radius (T), stored; a radius not above 0 becomes 2 m first.
    double FieldFromRigidity();
    double GetField() const { return m_field; }
    // |angle| x radius (m); in element mode it also becomes the block length.
    double ArcLength();
    // The element-mode map: entrance face, sector body, exit face; order >= 1 adds the second order.
    void CalculateMatrix(int order);

    double GetRadius() const { return m_radius; }
    void SetRadius(double radius_m) { m_radius = radius_m; }
    double GetAngle() const { return m_angle; }
    void SetAngle(double angle_deg) { m_angle = angle_deg; }
    s_pole_face& EntranceFace() { return m_entrance; }
    const s_pole_face& EntranceFace() const { return m_entrance; }
    s_pole_face& ExitFace() { return m_exit; }
    const s_pole_face& ExitFace() const { return m_exit; }
    int GetCalculate2Order() const { return m_calculate2Order; }
    void SetCalculate2Order(int order) { m_calculate2Order = order; }
    double GetFieldIndex() const { return m_n; }
    void SetFieldIndex(double n) { m_n = n; }
    double GetSecondOrderFieldIndex() const { return m_beta; }
    void SetSecondOrderFieldIndex(double beta) { m_beta = beta; }
    double GetGapVert() const { return m_gapVert; }
    void SetGapVert(double halfGap_cm) { m_gapVert = halfGap_cm; }
    double GetK1() const { return m_K1; }
    void SetK1(double K1) { m_K1 = K1; }
    double GetK2() const { return m_K2; }
    void SetK2(double K2) { m_K2 = K2; }
    bool GetUseFringeField() const { return m_useFringeField != 0; }
    void SetUseFringeField(bool use) { m_useFringeField = use ? 1 : 0; }
    bool GetUseExitFringeF() const { return m_useExitFringeF != 0; }
    void SetUseExitFringeF(bool use) { m_useExitFringeF = use ? 1 : 0; }

protected:
    // The charge state of the ion at this block: its per-block charge state when it carries one for the
    // block's index, else its own Q (Z when fully stripped).
    int IonChargeState(const Celement& ion) const;
    // The setting fragment's charge state at the block: its per-block charge state at the block's index,
    // else Z - (the block's Z - Q); 0 without a setting fragment.
    int SettingChargeState() const;

    void SetBrho(double brho_Tm) { m_brho = brho_Tm; }

private:
    // The charge the ion's rigidity is taken at: IonChargeState while the charge-state calculation is on
    // (the line's options), else Z (fully stripped).
    int rigidityChargeState(const Celement& ion) const;

    double m_radius = 3.0;           // m
    double m_angle = 45.0;           // degrees
    s_pole_face m_entrance;
    s_pole_face m_exit;
    int m_calculate2Order = 1;
    double m_n = 0.0;                // field index
    double m_beta = 0.0;             // second-order field coefficient
    double m_gapVert = 0.0;          // cm, vertical half gap
    double m_K1 = 0.7;               // fringe-field integrals
    double m_K2 = 4.4;
    int m_useFringeField = 1;        // entrance face applied
    int m_useExitFringeF = 1;        // exit face applied
    double m_field = 1.0;            // T
    double m_brho = 2.0;             // Tm
};

} // namespace zefo
