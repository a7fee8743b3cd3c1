#pragma once
// Fission fragments along chains of nuclei: which nuclei the fission plots run their chains over.

namespace zefo {

class Celement;

// 1 when the nucleus is known in the isotope status grid (a positive status), else 0. The chains of the
// fission plots run over these nuclei; nuclei that only a fission model makes join them once the fission
// sources (Coulomb fission, fusion-fission, abrasion-fission regions) are part of the program.
int IsFissionFragmentAvailable(const Celement& nucleus);

} // namespace zefo
