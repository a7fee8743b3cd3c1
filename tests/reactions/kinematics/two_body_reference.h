#pragma once
// An independent evaluation of two-body kinematics for the tests: four-vectors in the centre of mass with
// the momentum from the Kallen function, boosted to the laboratory along the beam. Rest energies in MeV.
#include <cmath>
#include <numbers>

namespace zefo::test {

struct TwoBodyFrame {
    long double betaCM = 0.0L, gammaCM = 1.0L, sqrtS = 0.0L;
    long double pStar = 0.0L;              // product momentum in the centre of mass (MeV/c)
    long double E3Star = 0.0L, E4Star = 0.0L;
};

struct LabProducts {
    long double theta3 = 0.0L, theta4 = 0.0L;   // degrees
    long double T3 = 0.0L, T4 = 0.0L;           // kinetic energies (MeV)
};

// Projectile of rest energy m1 and kinetic energy T1 on a target at rest (m2 = 0 and no target energy for
// the decay of the projectile), into products m3 and m4.
inline TwoBodyFrame CentreOfMassFrame(long double m1, long double T1, long double m2, long double m3,
                                      long double m4, bool decay = false)
{
    TwoBodyFrame f;
    const long double E1 = m1 + T1;
    const long double pz = std::sqrt(E1 * E1 - m1 * m1);
    const long double E = E1 + (decay ? 0.0L : m2);
    const long double s = E * E - pz * pz;
    f.sqrtS = std::sqrt(s);
    f.betaCM = pz / E;
    f.gammaCM = E / f.sqrtS;
    // Kallen function lambda(s, m3^2, m4^2) = (s - (m3 + m4)^2)(s - (m3 - m4)^2).
    const long double lambda = (s - (m3 + m4) * (m3 + m4)) * (s - (m3 - m4) * (m3 - m4));
    f.pStar = std::sqrt(lambda) / (2.0L * f.sqrtS);
    f.E3Star = std::sqrt(f.pStar * f.pStar + m3 * m3);
    f.E4Star = std::sqrt(f.pStar * f.pStar + m4 * m4);
    return f;
}

// The products when the ejectile leaves at centre-of-mass angle thetaStar (degrees).
inline LabProducts LabFromCentreOfMass(const TwoBodyFrame& f, long double m3, long double m4,
                                       long double thetaStar)
{
    const long double t = thetaStar * std::numbers::pi_v<long double> / 180.0L;
    const long double px = f.pStar * std::sin(t), pz = f.pStar * std::cos(t);
    const auto boost = [&f](long double E, long double z, long double& Elab, long double& zlab) {
        Elab = f.gammaCM * (E + f.betaCM * z);
        zlab = f.gammaCM * (z + f.betaCM * E);
    };
    long double E3 = 0, z3 = 0, E4 = 0, z4 = 0;
    boost(f.E3Star, pz, E3, z3);
    boost(f.E4Star, -pz, E4, z4);
    LabProducts lab;
    const long double toDeg = 180.0L / std::numbers::pi_v<long double>;
    lab.theta3 = std::atan2(px, z3) * toDeg;
    lab.theta4 = std::atan2(px, z4) * toDeg;   // the other side of the beam, as a magnitude
    lab.T3 = E3 - m3;
    lab.T4 = E4 - m4;
    return lab;
}

} // namespace zefo::test
