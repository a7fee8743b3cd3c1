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

// What the calculation's cross-section model reads of it: the state's busy count and suppression flag, the
// options and reaction partners of every CrossSection call and the branches in CrossSectionBranchContextOf
// of the calculation. Refers to the contexts of calc, which must outlive the model.
CrossSectionFlags CrossSectionFlagsOf(const CalculationContext& calc);
// The state's cross-section model, made with CrossSectionFlagsOf(calc) when missing.
EPAX& CrossSectionModelOf(const CalculationContext& calc);
// The production cross section (mb) of the nucleus (Z, A) from that model (EPAX::CrossSection with the
// branch of the production mechanism) for the calculation's production mechanism; model -1: the one of
// the settings.
double ModelCrossSection(const CalculationContext& calc, int Z, int A, int model);

} // namespace zefo
