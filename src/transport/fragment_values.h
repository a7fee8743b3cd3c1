#pragma once
// The production cross sections of a calculated fragment: entry 4 (in the target) and entry 5 (in the
// stripper, the second target) of its result values, taken from the store of calculated fragments when the
// fragment was calculated before with the current mechanism, or computed for the current mechanism from
// the user's cross-section file, the fragmentation model or the production lists of the secondary
// targets. Also the abrasion-fission cross section summed over the enabled variants, and the order in
// which the document and report writers list the store.
//
// Cross sections in mb. 1e-99 marks a cross section known to be zero (a file entry or model result of
// exactly 0), as opposed to one never computed. The production mechanism is the context's; the target
// block's material is changed only for the duration of a call.

namespace zefo {

class CalculatedFragmentStore;
class Ccalc;
class Celement;
class Creglage;
struct CalculationContext;

// The zero marker of a production cross section.
constexpr double kZeroCrossSection = 1e-99;
// Passed in as the stripper cross section: the stripper's is not wanted (and the target's material is
// not touched).
constexpr double kNoStripperCrossSection = -7711.0;

// Reorders the store's main table by descending Z, then N, then the charge states, then the mechanism;
// equal entries keep their order. The entry records stay where they are: only their contents move.
// rigidityBlocks: the number of charge states compared (the line's rigidity blocks).
void SortCalculatedFragments(CalculatedFragmentStore& store, int rigidityBlocks);

// Entries 4 and 5 of the fragment: from the store's entry of the same nucleus and the current mechanism,
// with its secondary-reaction coefficient (target column 8) and flag, which also becomes the target's
// secondary-reaction factor; or, when the store holds none, computed (ProductionCrossSectionOfFragment).
void FragmentValuesFromStore(const CalculationContext& context, Ccalc& fragment);
// The same with the production mechanism set to mechanism for the call.
void FragmentValuesWithMechanism(const CalculationContext& context, Ccalc& fragment, int mechanism);

// Cross sections of the fragment (null: the setting fragment) for the current mechanism: target into
// target_mb; the stripper's into stripper_mb, whose incoming value is read only for kNoStripperCrossSection.
//   mechanism 8 (the beam itself): target 1 or the user's file value, stripper 0;
//   9..11 (a secondary target): the nucleus's production in that target's list, 0 when absent; stripper 0;
//   0..7 for the beam nucleus: the cross sections that make the reaction probability 1 in each layer;
//   0..7 otherwise: the user's file value, else the fragmentation model; the stripper's (mechanism 0
//   only) from the model with the stripper's material in the target block for the call.
void ProductionCrossSectionOfFragment(const CalculationContext& context, double& target_mb,
                                      double& stripper_mb, const Creglage* fragment);

// Sum of the target cross sections of the nucleus over the abrasion-fission variants enabled in
// [AbrasionFission] "HML" (bit 0 mechanism 4, bit 1 mechanism 5, bit 2 mechanism 6); zero markers alone
// sum to one zero marker. A user break ends the sum with what was added so far.
double AbrasionFissionCrossSection(const CalculationContext& context, const Celement& nucleus);

} // namespace zefo
