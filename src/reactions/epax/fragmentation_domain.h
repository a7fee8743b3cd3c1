#pragma once
// Where the fragmentation parametrisations (EPAX 1.0, 2.15, 3.1a, FRACS 1.1) stop describing what a beam
// makes. They are fits to the residues of projectile fragmentation and have no fission: a fissile beam
// (238U) makes its light and medium fragments mostly by fission, and there a parametrisation's value is a
// number outside its domain, which the user must be told of where the value is read.
#include <string>

namespace zefo {

// The note for the user when the cross-section model modelWord (EPAX::kEpax1 .. EPAX::kFracs11) is asked,
// under production mechanism 0 (fragmentation), for the fragment (Z, A) of a projectile (Zp, Ap) in the
// fission-fragment range: a projectile with Zp^2/Ap of at least 34 (the actinides; lead has 32.3), whose hot
// prefragments fission rather than evaporate, and a fragment of at most 0.7 Ap (the heavy fission fragments
// of 238U reach A 160-170; heavier ones are residues of fragmentation). Empty inside the domain, and for
// other models and mechanisms.
std::string FragmentationDomainNote(int modelWord, int mechanism, int Zp, int Ap, int Z, int A);

} // namespace zefo
