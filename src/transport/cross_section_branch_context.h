#pragma once
// The cross-section branches (reactions/cross_section_branches.h) and the cross-section model
// (reactions/epax/EPAX.h) of a calculation: their context made of the calculation's options, state, line and
// nuclear data, the model the state keeps, and the named forms of the branches that work on the session in
// force.
#include "reactions/cross_section_branches.h"

namespace zefo {

class EPAX;
class FissionCS;
class FissionCompare;
class distribution2;
struct CalculationContext;
struct CrossSectionFlags;

// The branches' context of the calculation: its options and reaction caches, the reaction partners, the
// target block's thickness, the first prefragment model (made when missing), the abrasion-fission regions,
// the user cross-section file, the mass table, the state's window seam and its fusion depth table with the
// fill for the line. Refers to the contexts of calc, not to calc itself.
CrossSectionBranchContext CrossSectionBranchContextOf(const CalculationContext& calc);
// The same for the session in force.
CrossSectionBranchContext CurrentCrossSectionBranchContext();

// What the calculation's cross-section model reads of it: the state's busy count and suppression flag, the
// options and reaction partners of every CrossSection call and the branches in CrossSectionBranchContextOf
// of the calculation. Refers to the contexts of calc, which must outlive the model.
CrossSectionFlags CrossSectionFlagsOf(const CalculationContext& calc);
// The state's cross-section model, made with CrossSectionFlagsOf(calc) when missing.
EPAX& CrossSectionModelOf(const CalculationContext& calc);

// The branches on the session in force (the model argument is not read).
double AbrasionAblationCrossSection(EPAX& model, double A, double Z, double Ap, double Zp, double At, double Zt);
double AnalyticalAbrasionCrossSection(double A, double Z, double Ap, double Zp, double At, double Zt);
double CoulombFissionCrossSection(EPAX& model, double A, double Z, bool primary);
double FusionFissionCrossSection(EPAX& model, double A, double Z, bool primary);
double FissionFragmentCrossSectionForComponent(EPAX& model, double A, double Z, int region, bool primary);
// The preparations on the session in force; window stands for the caller's window (null: silent).
bool PrepareCoulombFission(const EvaporationRunControl* window, FissionCS& cs, FissionCompare& key,
                           double excitation_MeV, double crossSection_mb);
bool PrepareFusionFission(const EvaporationRunControl* window, FissionCS& cs, FissionCompare& key);
bool PrepareAbrasionFission(const EvaporationRunControl* window, int region);
void FreeFissionExcitationDistributions();

} // namespace zefo
