#pragma once
// The snapshot of everything a finished evaporation run depended on: the reaction (projectile, the main
// ingredient of the target and its amount, target thickness, beam energy), the production mechanism, the
// evaporation, excitation and fission-barrier settings, the mass table and the lowest Z reached. A cached
// run stays valid while its snapshot still matches the state; a mismatch makes the caller run anew. Some
// mismatches only matter for the next comparison and may refresh the snapshot in place; others never do.
//
// Energies per nucleon in MeV/u; the target thickness as the target block holds it.
#include "reactions/evaporation/decay_widths.h"
#include "reactions/evaporation/s_excitation_coefficients.h"

namespace zefo {

class Compound;
class Cproj;
struct Options;

// What a snapshot takes of the reaction.
struct EvaporationSnapshotReaction {
    int projectileA = 0;
    int projectileZ = 0;
    double beamEnergy = 0.0;         // MeV/u
    int targetA = 0;                 // the main ingredient of the target material
    int targetZ = 0;
    double targetAmount = 0.0;       // its atom fraction
    double targetThickness = 0.0;
};

// The reaction of the beam on the target material at the thickness; nothing of a missing partner.
// Not const: the material chooses its main ingredient anew when it has none.
EvaporationSnapshotReaction SnapshotReactionOf(const Cproj* beam, Compound* target, double thickness);

struct AAcompare {
    int lowestZ = 0;                 // the last-Z setting (the options' abrasion range) when taken
    int projectileA = 0;
    int projectileZ = 0;
    int targetA = 0;
    int targetZ = 0;
    double targetAmount = 0.0;
    int fastSwitch = 0;              // the fast abrasion-ablation switch ("AA_fast")
    int mechanism = 0;               // the production mechanism
    double targetThickness = 0.0;
    double beamEnergy = 0.0;         // MeV/u
    double gammaSurface = 0.95;      // [Evaporation] "Gamma_Surface"
    int points = 32;                 // "NPevaporation"
    short channelSwitches[kDecayChannelCount] = {};
    short stateDensityMode = 2;      // "State density mode"
    int takeAccountUnstable = 1;
    int massTableCode = 0;           // s_mass::Value of the mass table in use
    int geometryCorrection = 1;      // [Evaporation] "GeomAA_Correction"
    int tunnelling = 1;              // [Evaporation] "Tunnelling"
    double barrierRadius = 5.7;      // [Evaporation] "R_Evaporation", fm
    int evaporationVelocity = 0;     // "EvaporationVelocity"
    int excitationMethod = 2;        // [Excitation] "Method"
    double barrierFactor = 1.0;      // [FissionBarrier] "Factor"
    double deltaOddEvenFission = 14.0;
    double deltaOddEven = 12.0;
    int thermalization = 0;          // [Excitation] "Thermalization"
    double thermalizationTime = 3e-22;   // [Excitation] "ThermaTimeCoef"
    int friction = 1;                // [Excitation] "Friction", "FrictionCoef1", "FrictionCoef2"
    double frictionCoef1 = 6.5;
    double frictionCoef2 = 0.0;
    double factorCoef1 = 1.5;        // [Excitation] "FactorCoef1", "FactorCoef2"
    double factorCoef2 = 2.5;
    double sigmaCoefA = 9.6;         // [Excitation] "SigmaCoef_A"
    double holeDepth = 40.0;         // [Excitation] "Hole Depth"
    s_excitation_coefficients excitationCoefficients;

    bool operator==(const AAcompare&) const = default;

    // The snapshot of the given options, production mechanism, lowest Z of the runs, reaction and mass
    // table (its code).
    static AAcompare Of(const Options& options, int mechanism, int lowestZ,
                        const EvaporationSnapshotReaction& reaction, int massTableCode);
    // Whether the state now (a snapshot of it) still agrees with the snapshot. A refreshable mismatch
    // copies now into the snapshot when refresh is set; either way the answer is false.
    static bool Matches(AAcompare& snapshot, const AAcompare& now, bool refresh);
};

} // namespace zefo
