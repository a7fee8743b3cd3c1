#pragma once
// Rates of calculated fragments at a place of the beam line, from the result values the transport stored
// in each fragment: the rate arriving at (or leaving) a block, the rate that stops inside a matter block,
// the order of the store for a plot at a block (the current fragment first, then the rest by falling rate
// there) and the reference block the plot options name. None of them opens a window or reports an error.
//
// A fragment's rate = beam intensity (pps) x production factor x the transmissions (column c of each
// block's result group) of the blocks met from the head up to the block. The production factor is the
// target factor of the layer (atoms per mb, Compound::AtomsPerMillibarn) times the cross section (mb):
// target and stripper for the production mechanisms, the secondary target's own layer for mechanisms
// 9..11, the raw cross section for ISOL (mechanism 8), and 1 for the unreacted beam.
#include <cstdint>

namespace zefo {

class BLOCK;
class BeamLine;
class CalculatedFragmentStore;
class Ccalc;
class Creglage;
struct CalculationContext;
struct s_plot_detectors;

// What the rate operations read. store, line: not owned. workFragment: the fragment an index outside
// the store names (the one the running calculation works on); may be null.
struct BlockRateContext {
    CalculatedFragmentStore& store;
    BeamLine& line;
    double intensity_pps = 0.0;
    int currentMechanism = 0;       // the option record's current production mechanism (8 = ISOL)
    Ccalc* workFragment = nullptr;
};

// The production factor of a fragment (see above). Marks a stored projectile of mechanism 0 as the beam.
double ProductionFactor(const BlockRateContext& context, Ccalc& fragment);

// Rate (pps) of store entry index (the working fragment for an index outside 0..last) arriving at the
// block, or leaving it with inclusive. A block the walk never meets (disabled, a fitting block, another
// line, null) gives the rate after the whole line. 0 without a fragment.
double FragmentRateAtBlock(const BlockRateContext& context, const BLOCK* block, int index, bool inclusive);
// Rate (pps) of the fragment that stops in the block: the arriving rate x (1 - leaving fraction) x the
// survival of the nuclear reactions. 0 for a block whose result group holds no such fractions.
double FragmentRateInBlock(const BlockRateContext& context, const BLOCK* block, int index);

// Reorders the store for a plot at the block: first, in store order, the entries with the current
// fragment's charge states and the current mechanism; then the other entries of its nucleus; then the
// rest by falling rate at the block (ties keep their order; a rate that is not a number, or negative,
// goes last). With copy, the setting fragment is first copied into the current fragment.
void BuildBlockResultArrays(const BlockRateContext& context, const BLOCK* block, bool copy,
                            Creglage& currentFragment, const Creglage* settingFragment);

// The block the plot options name as the reference for yields ("UseCondition" on, "ConditionBlock" "A<k>":
// the k-th enabled, non-fitting block after the stripper, counted from 0) when it lies after the block;
// else null.
BLOCK* FindReferenceBlock(const BeamLine& line, const s_plot_detectors& plotOptions, const BLOCK* block);

// The rate context of a calculation context (its store, working fragment, beam and mechanism), for the
// line of the block (the context's line for null).
BlockRateContext CurrentBlockRateContext(const CalculationContext& context, const BLOCK* block);
// BuildBlockResultArrays with the set-up's second fragment as the current fragment (made from the setting
// fragment when there is none yet; nothing happens without either).
void BuildBlockResultArrays(const CalculationContext& context, const BLOCK* block, bool copy);
// The reference block of the context's plot options (see above).
BLOCK* FindReferenceBlock(const CalculationContext& context, const BLOCK* block);

} // namespace zefo
