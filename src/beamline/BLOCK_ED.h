#pragma once
// An electrostatic dipole (kind 10): two electrodes with a voltage across a gap bend the ions on a radius,
// with cylindrical, spherical or toroidal electrodes. It keeps the magnetic dipole's radius, angle, B-rho
// and matrix mode, but its setting is the electric rigidity E-rho of the setting fragment, and its maps
// follow from the electrostatic field with index n (0 cylindrical, 1 spherical, radius / toroidal radius).
// An electric field bends by p v rather than by p, so the block also keeps an extra first-order matrix
// whose dispersion refers to p v.
//
// Units: radius, gap and toroidal radius m, angle degrees, field kV/m, voltage kV, E-rho V (J/C), B-rho
// Tm. Maps are built with units flag 1 (cm, mrad, percent) and kept with flag 0.
#include "beamline/BLOCK_D.h"

namespace zefo {

struct s_ideal_magnet;

class BLOCK_ED : public BLOCK_D {
public:
    enum BendType : int { kCylindrical = 0, kSpherical = 1, kToroidal = 2 };
    enum Direction : int { kBendInX = 0, kBendInY = 1 };

    // No quadrupoles drawn, the field does not follow the rigidity by rebuilding, first order only.
    BLOCK_ED(const char* name, BLOCK* insertAfter, BeamLine& line);

    // E-rho = field x radius (V), stored.
    double ComputeErho();
    // Voltage = field x gap (kV, the gap at least 1e-4 m), stored.
    double UpdateVoltage();

    // The momentum that E-rho gives the ion at its per-block charge state.
    double CentralMomentum(const Celement& ion, double energy_MeVu, bool searchForward) override;
    // B-rho of the setting fragment at the block's charge state for the present E-rho; stored as the
    // dipole's B-rho.
    double GetRigidity() override;
    // The dipole's B-rho and field, then E-rho, field and voltage for the setting fragment; with
    // "CalculateAuto" 1 the map is rebuilt when E-rho moved by more than 1e-5 relative, otherwise only
    // the extra matrix follows the new velocity.
    void SetRigidity(double brho_Tm) override;
    double BetaOfIon(const Celement& ion) override;
    // Builds the maps for the setting fragment's velocity; not for a remote request the block does not
    // allow.
    bool RecalculateMatrix(bool remote) override;
    // The extra matrix from the own one for the setting fragment's present velocity.
    void ScaleExtraMatrix();
    // After a document gave the block its field, gap, radius and own matrix: E-rho, the voltage, the
    // dipole's B-rho and field for the setting fragment and the extra matrix follow from them (the own
    // matrix is kept as read, not rebuilt).
    void UpdateAfterRead() override;

    OPTICAL_MATRIX& ExtraMatrix() { return m_extra; }
    const OPTICAL_MATRIX& ExtraMatrix() const { return m_extra; }
    double GetElectricField() const { return m_EF; }                 // kV/m
    void SetElectricField(double field_kVm) { m_EF = field_kVm; }
    double GetVoltage() const { return m_voltage; }                   // kV
    double GetGap() const { return m_gap; }                           // m
    void SetGap(double gap_m) { m_gap = gap_m; }
    double GetErho() const { return m_Erho; }                         // V
    int GetBendType() const { return m_bendType; }
    void SetBendType(int type) { m_bendType = type; }
    double GetTorRad() const { return m_torRad; }                     // m
    void SetTorRad(double radius_m) { m_torRad = radius_m; }
    int GetDirection() const { return m_direction; }
    void SetDirection(int direction) { m_direction = direction; }
    double GetCorrespondErho() const { return m_correspondErho; }     // V, of the last build
    // A document restores the E-rho its stored maps were built for.
    void SetCorrespondErho(double erho_V) { m_correspondErho = erho_V; }

protected:
    void ConvertExtraMatrices(int unit) override;

private:
    double m_EF = 0.0;               // kV/m
    double m_voltage = 0.0;          // kV
    double m_gap = 0.1;              // m
    double m_Erho = 0.0;             // V
    int m_bendType = kCylindrical;
    double m_torRad = 10.0;          // m
    OPTICAL_MATRIX m_extra;
    int m_direction = kBendInX;
    // 0 until the first build, so that the first rigidity set with "CalculateAuto" 1 builds the maps.
    double m_correspondErho = 0.0;   // V
};

// The electrostatic dipole's maps from a record derived as an electrostatic dipole (type 3: radius, angle
// within (-180, 180] degrees, arc length, velocity, field index, focusing strengths, the two second-order
// field coefficients and the deflection plane): the own first-order matrix, the extra matrix (dispersion
// per relative p v) and, when the record asks for it, the own second-order set; all with units flag 1.
// A negative angle bends the other way: the map is the mirror image of the positive bend.
void ElectrostaticDipoleMatrices(const s_ideal_magnet& record, OPTICAL_MATRIX& own, OPTICAL_MATRIX& extra,
                                 SecondOrderSet& T);
// Fills the record from the block (its angle normalised into (-180, 180], the setting fragment's
// velocity in the block) and builds the maps.
void BuildElectrostaticDipoleMatrix(BLOCK_ED& block, s_ideal_magnet& record, OPTICAL_MATRIX& own,
                                    OPTICAL_MATRIX& extra, SecondOrderSet& T);

} // namespace zefo
