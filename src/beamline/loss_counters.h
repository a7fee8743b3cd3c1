#pragma once
// The loss counters of the Monte Carlo statistics (LossCounters in block_records.h): what passed and what
// was lost at each stage of a block. The Monte Carlo decides what stages 2..9 mean.

namespace zefo {

class BeamLine;
struct LossCounters;

// Flag and every counter 0.
void ResetLossCounters(LossCounters& record);
// An ion entered the block: every passed counter rises.
void CountEntered(LossCounters& record);
// An ion was lost at stage k: it is no longer alive (P[1] falls, L[1] and L[0] rise), it is lost at stage k
// and passes none of the later stages. 1 when counted; -1 when k is outside 2..9 (counted as lost, no
// stage); -2 with nothing changed when no ion is alive.
int CountLoss(LossCounters& record, int stage);
// Percentage that passed stage k (1..9, 0 outside): for stage 1 of the ions that entered, for the others
// of those that reached the stage; 100 while nothing was lost there.
double LossPercent(const LossCounters& record, int stage);
// The target's four extra records and every block's record of the line.
void ResetAllLossCounters(BeamLine& line);

} // namespace zefo
