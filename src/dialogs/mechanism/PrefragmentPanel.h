#pragma once
// The prefragment panel of the prefragment and evaporation dialog: for the nucleus in the dialog's cells,
// its fragmentation cross section, the two prefragment searches side by side (column A walks one nucleon
// per step in the beam's N/Z direction, column B searches the mother by emission widths and cross
// sections) and the excitation energy of the nucleus as a prefragment. Both searches run on the fireball
// with fixed parameters and the evaporation settings of the options, each with its own method; the options
// are only read.
//
// Energies in MeV, cross sections in mb, masses as mass numbers (real: the search interpolates).
#include "nucdata/Celement.h"

#include <array>
#include <functional>
#include <string>

namespace zefo {

class Fireball;
struct Options;
struct ReactionPartners;

struct PrefragmentColumn {
    std::string last;                  // the last prefragment of the walk (name, format kind 0)
    std::string previous;              // the nucleus one step before
    double mass = 0.0;                 // final prefragment mass M
    double excitation_MeV = 0.0;       // mean excitation of the prefragment of mass int(M)
    double probability = 0.0;          // path probability P
    double correctedProbability = 0.0; // P weighted by the channel competition (shown for column B)
};

struct PrefragmentPanelValues {
    double crossSection_mb = 0.0;      // EPAX 2.15 cross section of the nucleus
    std::array<PrefragmentColumn, 2> columns;   // method 0 (A) and method 1 (B)
    double massEstimate = 0.0;         // min(A, M) of the search method in force
    double excitation_MeV = 0.0;       // mean excitation of the nucleus as a prefragment
};

// crossSection(Z, A): the EPAX 2.15 cross section in mb of the nucleus from the projectile of partners.
// Without a beam or a target the fireball has no reaction: the nucleus is its own prefragment.
PrefragmentPanelValues RefreshPrefragmentPanel(const Options& options, Fireball& fixedFireball,
                                               const ReactionPartners& partners, const Celement& nucleus,
                                               const std::function<double(int Z, int A)>& crossSection);

} // namespace zefo
