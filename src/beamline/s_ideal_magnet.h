#pragma once
// The parameter record of an ideal magnetic or electrostatic element in the TRANSPORT formalism: from a few
// input quantities it derives the bending radius, the curvature h and the focusing strengths kx2, ky2 (and
// a sextupole strength ks) that the analytic matrix builder (numerics/ideal_magnet.h) and the dipole blocks'
// matrix builders need. Four element types: 0 bending magnet, 1 quadrupole, 2 sextupole, 3 electrostatic
// dipole.
//
// Input below its limit never stops a computation: the computation uses the limit (or a small number)
// and SetInputMode reports it in the error flags.

namespace zefo {

struct s_ideal_magnet {
    enum MagnetType : int { kBendingMagnet = 0, kQuadrupole = 1, kSextupole = 2, kElectrostaticDipole = 3 };
    enum ElectrodeShape : int { kCylindrical = 0, kSpherical = 1, kToroidal = 2 };
    // Error flags: which input was replaced.
    enum Flag : int {
        kBadAperture = 1,   // half-aperture below 1e-5 cm
        kBadBrho = 2,       // B-rho below 1e-5 Tm
        kBadField = 4,      // |pole-tip field| below 1e-5 kG
        kBadLength = 8,     // length below 1e-5 m
        kBadAngle = 16,     // |angle| below 1e-5 degrees
        kBadN = 32,         // quadrupole with |n| below 1e-7: h = 1e-12
        kBadBeta = 64,      // sextupole with |beta| below 1e-7: h = 1e-12
    };

    double length = 1.0;                  // m, central trajectory
    int secondOrder = 1;                  // also compute the second-order matrices
    double n = 0.0;                       // field index
    double beta = 0.0;                    // second-order field index
    double angle = 19.0854;               // degrees (bending magnet, electrostatic dipole)
    double halfAperture = 10.0;           // cm (quadrupole, sextupole)
    double poleTipField = 10.0;           // kG (quadrupole, sextupole)
    double brho = 3.336;                  // Tm (quadrupole, sextupole)
    int flags = 0;
    double radius = 0.0;                  // m, derived
    double h = 0.0;                       // 1/m, derived
    double kx2 = 0.0;                     // 1/m^2, derived
    double ky2 = 0.0;                     // 1/m^2, derived
    double ks = 0.0;                      // derived sextupole strength
    double secondElectrodeRadius = 1e14;  // m, toroidal radius (electrostatic dipole)
    double electrodeRadius = 1.0;         // m (electrostatic dipole)
    int electrodeShape = kCylindrical;
    int deflectionPlane = 0;              // 0 horizontal, 1 vertical; read by the electrostatic dipole block
    double velocity = 0.0;                // v / c of the reference particle (electrostatic dipole)
    double c1 = 0.0;                      // second-order coefficients (electrostatic dipole), derived
    double c2 = 0.0;
    int magnetType = kBendingMagnet;

    bool operator==(const s_ideal_magnet&) const = default;

    // The defaults above, derived as a bending magnet.
    void Init();
    // Clears the flags, stores the type and derives the fields of that type; returns the flags. Another
    // type derives nothing.
    int SetInputMode(int type);
    // The steps of SetInputMode for the stored type; each stores and returns its result (the radius, the
    // first focusing strength of the type, h).
    double ComputeRadius();
    double ComputeFocusing();
    double ComputeCurvature();

    int GetInputMode() const { return magnetType; }
    // True when any of the bits of mask is set.
    bool HasFlag(int mask) const { return (flags & mask) != 0; }
    void SetFlag(int bit) { flags |= bit; }
    void ClearFlag(int bit) { flags &= ~bit; }
};

} // namespace zefo
