#pragma once
// What a Monte Carlo event leaves at the blocks it reaches, and what is read from it: the quantity kinds and
// ray-file values recorded per block (McBlockValues), the values of the plot axes and of the gates (with the
// detector resolutions and the RF folding of flight times), and the gates that end an event at a block.
// Every random draw comes from the generator passed in. Allocation-free: runs per block and event.

namespace zefo {

class BLOCK;
class MC_TransPlot;
class RandomGenerator;

// Codes of ApplyGatesAtBlock: gate i rejects an event outside its accepting window, or inside its
// rejecting window.
inline constexpr int kGateOutsideAccept = -120;
inline constexpr int kGateInsideReject = -130;

// Stores the ray's quantity kinds at the block (all but Envelope; Energy Loss, Range and Energy Deposition
// are the matter step's), the block's reference ray for its trace, and, when the entry writes a rays file,
// the 33 ray-file values (spatial ones in cm with unit 1, negated as the mode asks), also into the entry's
// location that is this block.
void RecordRayAtBlock(MC_TransPlot& entry, BLOCK& block);
// The gates that are set, still pending, of a kind other than 16 and 17 and taken at this block are decided
// here: their record in the entry's counter table (none: no gate acts) counts an arrival, which ends the
// pending mark; a value of -777 (nothing recorded) neither accepts nor rejects. 1, or kGateOutsideAccept - i / kGateInsideReject - i when gate i
// rejects (its record then counts a loss of reason 2).
int ApplyGatesAtBlock(MC_TransPlot& entry, BLOCK& block, RandomGenerator& gen);
// Gate i decided on its value (-777: neither accepts nor rejects): its record (the entry must have a
// counter table) counts the arrival and, when the gate rejects, a loss of reason 2. 1, or the gate's code.
int DecideGate(MC_TransPlot& entry, int i, double value);
// The values of the entry's x and y components for the event; -777 where the component has no value. With
// resolution the detector resolutions of the material blocks apply.
void ComputeAxisValues(MC_TransPlot& entry, double& x, double& y, bool resolution, RandomGenerator& gen);
// The value of gate i's component, starting from value (-777 by the caller); unchanged for a gate of mode 0.
void ComputeGateValue(MC_TransPlot& entry, double& value, int gate, RandomGenerator& gen);

} // namespace zefo
