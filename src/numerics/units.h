#pragma once
// Physical constants and unit conversions, each with its unit and source. Where the program's files and
// results were computed with a given value, that value is used (not a newer evaluation) so that results
// match.

namespace zefo::units {

// Atomic mass unit, MeV (the program's value; CODATA 2006: 931.494028, 2010: 931.494061).
constexpr double kAmu_MeV = 931.494061;
// 1 / kAmu_MeV, u per MeV.
constexpr double kAmuPerMeV = 0.0010735441500576567;
// Atomic mass unit, mg (CODATA 2010): areal thickness in mg/cm2 over this and the atomic mass is atoms/cm2.
constexpr double kAmu_mg = 1.660538921e-21;
// Electron mass, MeV (CODATA 2006).
constexpr double kElectronMass_MeV = 0.51099891;
// Elementary charge, C (CODATA 2014), and its forms used for beam intensities.
constexpr double kElementaryCharge_C = 1.6021766208e-19;
constexpr double kParticlesPerSecondPerNanoAmpere = 6241509125.883257;   // 1e-9 / e
constexpr double kNanoAmperePerParticlePerSecond = 1.6021766208000002e-10; // e / 1e-9
constexpr double kKilowattPerMeVPerSecond = 1.6021766208000002e-16;        // e * 1e6 / 1e3
// Speed of light, m/s (exact) and the rigidity factor p[MeV/c] = 299.792458 * q * Brho[Tm].
constexpr double kSpeedOfLight_ms = 299792458.0;
constexpr double kSpeedOfLight_mns = 0.299792458;   // m/ns
constexpr double kNsPerMetreAtC = 3.335640951981521;  // ns/m, 1 / kSpeedOfLight_mns: flight time = L / beta x it
constexpr double kBrhoFactor_MeVcPerTm = 299.792458;
// Fine-structure constant (CODATA 2018).
constexpr double kFineStructure = 1.0 / 137.035999084;
// The values the two-body kinematics and Coulomb scattering were computed with: hbar c (MeV fm), the
// fine-structure constant, e^2 = hbar c alpha (MeV fm) and the speed of light in cm/ns.
constexpr double kHbarC_MeVfm = 197.327053;
constexpr double kFineStructureTwoBody = 0.007297352521;
constexpr double kCoulombConstant_MeVfm = 1.4399650676710507;
constexpr double kSpeedOfLight_cmns = 29.9792458;
// Square femtometres to millibarns.
constexpr double kMillibarnPerFm2 = 10.0;
// Bohr radius, cm (CODATA 2018).
constexpr double kBohrRadius_cm = 5.29177210903e-9;
// Bethe stopping constant K = 4 pi N_A r_e^2 m_e c^2, MeV cm2/mol (PDG, Rev. Part. Phys., Passage of particles
// through matter).
constexpr double kBetheK_MeVcm2mol = 0.307075;
// Avogadro constant / 1e24, the factor between eV per 1e15 atoms/cm2 and MeV per mg/cm2 (times 1/M[u]).
constexpr double kAvogadro_1e24 = 0.602214076;
// Degrees to radians, as the program writes it.
constexpr double kDegToRad = 0.017453292519943;

} // namespace zefo::units
