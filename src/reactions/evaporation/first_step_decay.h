#pragma once
// The first decay step of a compound nucleus at one excitation energy and angular momentum: how its decay
// width splits between evaporation (particles and photons: the nucleus survives as a residue), first-chance
// fission and break-up. The fusion settings show these shares against the angular momentum.
//
// Widths in MeV (as SCelement::DecayStep gives them); the shares are width / total.
#include "reactions/evaporation/decay_widths.h"

namespace zefo {

class Celement;
struct NuclearData;
struct Options;

struct FirstStepDecayRecord {
    double total = 0.0;         // evaporation + fission + break-up; 0 when no channel is open
    double evaporation = 0.0;   // particle channels and photons
    double fission = 0.0;       // first-chance fission
    double breakup = 0.0;
};

// The compound nucleus at the excitation energy Estar (MeV) and angular momentum L (hbar), its fission
// barrier taken at L (masses and barriers from data with options). All zero when nothing can be emitted
// (the total width is 0) or Estar is not positive.
FirstStepDecayRecord FirstStepDecay(const Options& options, NuclearData& data,
                                    const DecayWidthSettings& settings,
                                    const Celement& compound, double Estar_MeV, int L);

} // namespace zefo
