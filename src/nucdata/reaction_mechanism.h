#pragma once
// Production mechanism index: 0 projectile fragmentation, 1 fusion residues, 2 fusion-fission, 3 Coulomb
// fission, 4..6 abrasion-fission (low, middle, high excitation), 7 two-body reactions, 8 ISOL (the beam
// itself), 9..11 first to third secondary target. Selected mechanisms are a bit mask with this numbering.

namespace zefo {

constexpr int kMechanismCount = 12;
// The indexes the program tests for by name.
constexpr int kMechanismFragmentation = 0;
constexpr int kMechanismFusionResidue = 1;
constexpr int kMechanismFusionFission = 2;
constexpr int kMechanismCoulombFission = 3;
constexpr int kMechanismFirstAbrasionFission = 4;   // 4, 5, 6: low, middle and high excitation
constexpr int kAbrasionFissionMechanisms = 3;
constexpr int kMechanismTwoBody = 7;
constexpr int kMechanismIsol = 8;                   // the primary beam itself, from an ion source
constexpr int kMechanismFirstSecondaryTarget = 9;   // 9, 10, 11: the first to third secondary target

// Two-body and fission products (2 to 7): their angles and energies come from the reaction kinematics.
constexpr bool IsKinematicsMechanism(int mechanism) { return mechanism >= 2 && mechanism <= 7; }

// "ProjFrag", "FusRes", ... "SecTarg3"; null outside 0..11.
const char* MechanismLongName(int mechanism);
// "Projectile Fragmentation", "Fusion -> Residual", ... "Secondary Target ~3"; null outside 0..11.
const char* MechanismFullName(int mechanism);
// "FA", "FR", ... "T3"; null outside 0..11.
const char* MechanismCode(int mechanism);

} // namespace zefo
