#pragma once
// The state of one Monte Carlo event: the ion traced through the line, as the per-block operations read and
// change it (ray_optics.h, event_quantities.h). Plain values: the event loop copies and resets it freely.
#include <cmath>

namespace zefo {

// Floors and units shared by the ray optics and the event quantities.
namespace mcray {
inline constexpr double kMinVz = 1e-10;         // m/ns: floor of vz in the ray angles
inline constexpr double kMinReference = 1e-5;   // MeV/c: floor of a reference momentum
inline constexpr double kMrad = 1000.0;         // mrad per rad
} // namespace mcray

struct McRay {
    double x_mm = 0.0, y_mm = 0.0;   // transverse position
    double z_m = 0.0;                // longitudinal position along the line
    double vx = 0.0, vy = 0.0, vz = 0.0;   // velocity, m/ns
    double energy_MeVu = 0.0;        // kinetic energy per nucleon
    double referenceEnergy_MeVu = 0.0;
    double time_ns = 0.0;            // since the reaction point in the target
    double path_m = 0.0;             // flight path since the reaction point
    int chargeIndex = 0;             // index of the charge state among the line's charge-changing blocks
    // The ion: its nucleus, its charge state at the current index (at least 1 where it divides) and its
    // mass at that charge state (u). The transport keeps q and mass_u in step with chargeIndex.
    int Z = 0, N = 0, A = 0;
    int q = 1;
    double mass_u = 0.0;

    double Speed() const { return std::sqrt(vx * vx + vy * vy + vz * vz); }   // m/ns
    double Momentum_MeVc() const;    // m gamma beta c at the energy per nucleon, m = mass_u in MeV
};

} // namespace zefo
