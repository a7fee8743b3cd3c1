#pragma once
// Fission fragments along chains of nuclei: which nuclei the fission plots run their chains over.

namespace zefo {

class Celement;
struct NuclearData;

// 1 when the nucleus is known in the isotope status grid (a positive status) or made by a fission source
// of the current production mechanism (nucdata/NuclearData.h fissionSources), else 0. The chains of the
// fission plots run over these nuclei.
int IsFissionFragmentAvailable(const NuclearData& data, const Celement& nucleus);

} // namespace zefo
