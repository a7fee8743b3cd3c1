#pragma once
// The branches of the cross-section model that hand a fragment to a cached calculation: here the
// abrasion-fission fragments of the three excitation regions. Cross sections in mb.

namespace zefo {

class EPAX;

// Production cross section of the fission fragment (Z, N = A - Z) of abrasion-fission region 0..2 (low,
// middle, high excitation; mechanisms 4, 5, 6), from the region's fission source; primary selects the
// fragments before post-scission evaporation. 0 for Z <= 1, when the current mechanism is not 4..6, and
// while the region has no fission source (the fission model is not part of this build yet).
double FissionFragmentCrossSectionForComponent(EPAX& model, double A, double Z, int region, bool primary);

} // namespace zefo
