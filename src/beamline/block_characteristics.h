#pragma once
// The per-block summaries of the beam that the debug listing and the result plots print: the beam's
// ranges at the target, and the lower bound, centre and upper bound of a block's distributions.

namespace zefo {

class BLOCK;
class Celement;

// The block's beam characteristics from the fragment's coordinate set leaving the target: the ranges of
// x, y and momentum between the ends of each coordinate's spectrum (grid ends for the set's axis), and
// the slopes dX/dP and dY/dP signed by the direction in which each range runs (-777 for a momentum range
// not above 1e-50).
void FillDebugCharacteristics(BLOCK& block);
// Lower bound, centre and upper bound of the block's distributions: each plane's positions before and
// after the slits and its angle, the two momentum distributions and the ion's energy distributions made
// from them; a matter block also keeps the angle record in its plane's matter slot.
void FillDistributionCharacteristics(BLOCK& block, const Celement& ion);
// Every record that FillDistributionCharacteristics fills, zeroed.
void ClearDistributionCharacteristics(BLOCK& block);

// What the transport records at a block after its step: the correlation of position and momentum in the
// coordinate set (FillDebugCharacteristics) and the statistics of the block's distributions.
inline void RecordBlockCorrelation(BLOCK& block) { FillDebugCharacteristics(block); }
void ClearCorrelationRecord(BLOCK& block);
inline void RecordBlockStatistics(BLOCK& block, const Celement& fragment)
{
    FillDistributionCharacteristics(block, fragment);
}
inline void ClearBlockStatistics(BLOCK& block) { ClearDistributionCharacteristics(block); }

} // namespace zefo
