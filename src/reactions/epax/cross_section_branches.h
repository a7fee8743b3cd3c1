#pragma once
// The branches of the cross-section model that hand a fragment to another calculation: abrasion-ablation
// with its evaporation cascade, Coulomb fission and fusion-fission of the fissioning nucleus, and the
// abrasion-fission fragments of the three excitation regions. Cross sections in mb; 0 where the
// calculation produces nothing or is not available.

namespace zefo {

class EPAX;

// Abrasion-ablation cross section of the fragment (A, Z) from the projectile (Ap, Zp) on the target
// element (At, Zt). The abrasion-ablation model is not part of this build yet: 0.
double AbrasionAblationCrossSection(EPAX& model, double A, double Z, double Ap, double Zp, double At, double Zt);

// Coulomb fission (mechanism 3) and fusion-fission (mechanism 2) cross section of the fission fragment
// (A, Z); primary selects the fragments before post-scission evaporation. The fission models are not part
// of this build yet: 0.
double CoulombFissionCrossSection(EPAX& model, double A, double Z, bool primary);
double FusionFissionCrossSection(EPAX& model, double A, double Z, bool primary);

// Production cross section of the fission fragment (Z, N = A - Z) of abrasion-fission region 0..2 (low,
// middle, high excitation; mechanisms 4, 5, 6), from the region's fission source; primary selects the
// fragments before post-scission evaporation. 0 for Z <= 1, when the current mechanism is not 4..6, and
// while the region has no fission source (the fission model is not part of this build yet).
double FissionFragmentCrossSectionForComponent(EPAX& model, double A, double Z, int region, bool primary);

} // namespace zefo
