#pragma once
// Which decays the separation energies and Q values of a nucleus (table in use) leave open: bound, unbound
// at once against nucleons or alpha particles, a proton emitter held by the Coulomb barrier, or the open
// alpha and beta decays, with the one-line description shown in the isotope windows.
//
// Decay-mode codes: 0 none open ("stable"); 1 Sn < 0 ("1n"); 2 S2n < 0 ("2n"); 3 Sp + Vp < 0 ("1p+CB");
// 4 S2p + V2p < 0 ("2p+CB"); 5 Sp < 0 ("1p"); 6 S2p < 0 ("2p"); 7 Q-alpha - V-alpha > 0 ("alpha+CB");
// 8 alpha ("Alpha"), 9 beta-minus ("Beta-"), 10 beta-plus ("Beta+") decay open (Q > 0). Several open decays
// combine in the order alpha, beta-minus, beta-plus, each further one as code * 100 + its code (809, 810,
// 910, 80910); users split a code of 101 or more into code div 100 and code mod 100.
#include <string>

namespace zefo {

class Celement;
struct NuclearData;

enum DecayModeCode : int {
    kDecayStable = 0,
    kDecayNeutronUnbound = 1,
    kDecayTwoNeutronUnbound = 2,
    kDecayProtonUnbound = 3,
    kDecayTwoProtonUnbound = 4,
    kDecayProtonEmitter = 5,
    kDecayTwoProtonEmitter = 6,
    kDecayAlphaUnbound = 7,
    kDecayAlpha = 8,
    kDecayBetaMinus = 9,
    kDecayBetaPlus = 10,
};

// The decay energies DecayModeText gives (MeV, -777 when not computed).
enum DecayEnergyIndex : int {
    kEnergySp = 0,
    kEnergyS2p = 1,
    kEnergySpBarrier = 2,      // Sp + Vp
    kEnergyS2pBarrier = 3,     // S2p + V2p
    kEnergyQAlpha = 4,
    kEnergyQAlphaBarrier = 5,  // Q-alpha - V-alpha; Sn when the alpha test does not apply
    kEnergyS2n = 6,
    kEnergyQBetaMinus = 7,
    kEnergyQBetaPlus = 8,
    kDecayEnergyCount = 10,    // the last entry is always -777
};

// The name of a single code 0..10 in the texts (" " for 0); null outside.
const char* DecayModeName(int code);

// The decay-mode code of the nucleus. text (when given) receives "stable", "<name>  unbound" for codes
// 1..7 or "Decays: " with the open decays' names joined by ", "; energies (when given) receives the
// kDecayEnergyCount values. The tests apply from Z = 2 (one proton), Z = 3 (two protons) and Z, N >= 3
// (alpha); Coulomb barriers from CoulombBarrier. The masses are those of data, from the formula of its mass
// choice (the forms without data: the nuclear data in force).
int DecayModeText(NuclearData& data, const Celement& nucleus, std::string* text, double* energies);

// True for the codes that mean unbound at once (1, 2, 3, 4, 7); the code goes to code when given.
bool IsUnboundNucleus(NuclearData& data, const Celement& nucleus, int* code);

} // namespace zefo
