#pragma once
// Where a cross-section model stops describing what a beam makes, and what the user is told where the value
// is read (status bar, chart tooltip).
// - Abrasion-ablation of projectile fragments with the evaporation run only removes nucleons from the beam:
//   a nucleus with more protons or neutrons than the beam (charge or neutron pickup) lies outside it, and
//   the model answers 0 for it, not a number of its own.
// - The fragmentation parametrisations (EPAX 1.0, 2.15, 3.1a, FRACS 1.1) are fits to the residues of
//   projectile fragmentation and have no fission: a fissile beam (238U) makes its light and medium
//   fragments mostly by fission, and there a parametrisation's value is a number outside its domain. The
//   number stands; the note says what it is.
#include <optional>
#include <string>

namespace zefo {

struct OutsideDomain {
    std::string reason;        // for the user
    bool answersZero = false;  // the model gives 0 there (it makes none); else its own number stands
};

// Whether the cross-section model modelWord (EPAX::kEpax1 .. EPAX::kFracs11, EPAX::kAbrasionAblation), asked
// under the production mechanism for the nucleus (Z, N) of the beam (Zp, Np), lies outside its domain, and
// why; nullopt inside. ablation: [Evaporation] "Calculate ablation" (off: the analytical abrasion formula,
// which takes picked-up nucleons from the target). The parametrisations are outside for a beam with
// Zp^2/Ap of at least 34 (the actinides; lead has 32.3), whose hot prefragments fission rather than
// evaporate, and a fragment of at most 0.7 Ap (the heavy fission fragments of 238U reach A 160-170; heavier
// ones are residues of fragmentation). Only projectile fragmentation (mechanism 0) has a domain here.
std::optional<OutsideDomain> CrossSectionOutsideDomain(int modelWord, int mechanism, bool ablation, int Zp,
                                                       int Np, int Z, int N);

} // namespace zefo
