#pragma once
// A system of up to three solenoids placed one behind the other along one axis, with an optional absorber
// foil between them: the first solenoid is switched on, the second and third (a defocusing one) are off
// until the user switches them on. A switched-off solenoid takes no room: each solenoid starts where the
// switched-on ones before it end.
//
// The system's ion is its derived record's (G_twinsol): the matrices here are built for it.
//
// Units: lengths and positions m.
#include "beamline/o_solenoid.h"
#include "nucdata/Compound.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <array>

namespace zefo {

class Cproj;

class o_twinsol {
public:
    static constexpr int kSolenoids = 3;

    // The first solenoid on, the others off with currents 41 and 30 A; the absorber 1 mg/cm2 of silicon,
    // placed at the end of the first solenoid, a layer with these defaults.
    explicit o_twinsol(const LayerDefaults& defaults);
    o_twinsol(const o_twinsol&) = delete;
    o_twinsol& operator=(const o_twinsol&) = delete;
    virtual ~o_twinsol();

    // The summed total lengths of the switched-on solenoids.
    double TotalLength() const;
    // Each solenoid's offset becomes the summed total length of the switched-on solenoids before it;
    // every switched-on solenoid's derived values are recomputed.
    void UpdateOffsets();
    // The whole matrix of solenoid index (0..2) for the system's ion, of mass ionMass_u (u, at its charge
    // state), with its own field direction (the unit matrix for another index).
    OPTICAL_MATRIX SolenoidMatrix(int index, double ionMass_u);
    // The system's matrix from its entrance to the position (m) for the ion of that mass: the unit matrix
    // for a position in 0..1e-10, the whole system for a negative one, and beyond the system a drift over the
    // excess.
    OPTICAL_MATRIX GlobalMatrix(double position_m, double ionMass_u);

    // The ion the matrices and the ray trace are built for.
    virtual const Cproj& Particle() const = 0;

    std::array<o_solenoid, kSolenoids> solenoid;
    bool MiddleAbsorber = false;      // an absorber foil is crossed
    bool EdgeCorrection = true;       // edge lenses in the matrices
    double MaxDistance = 7.4;         // m
    double Step = 0.002;              // m, the ray trace's step along the axis
    Compound absorber;                // thickness in unit 3 (mg/cm2 along the beam)
    double absorberPosition = 0.0;    // m from the system's entrance

protected:
    // The settings of the other system, then UpdateOffsets.
    void assignSystem(const o_twinsol& other);
};

} // namespace zefo
