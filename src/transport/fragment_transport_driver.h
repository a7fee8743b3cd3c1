#pragma once
// The driver of one fragment's transport through the line: the production stage (target and stripper, or
// the secondary-target block that made the fragment), then every enabled block in turn with the step of
// its kind, until the coordinate set empties, a Faraday cup ends the line or the block a caller asked for
// is reached. It leaves each block's factors in the fragment's result columns, multiplies them into the
// total transmission (entry 6) and, for a full run, computes the rate (entry 0): beam intensity x
// production factor x total transmission. Fragments that reach a secondary-target block are recorded
// there so that the nuclei made in it can be transported themselves.
//
// Units: rates pps, cross sections mb, energies MeV/u, momenta MeV/c, positions mm, angles mrad.
#include "beamline/block_records.h"
#include "transport/CalculationContext.h"

namespace zefo {

class BLOCK;
class BeamLine;
class Ccalc;
class Cproj;
class distrFour;
struct CalculationState;
struct ObmenStruct;
struct Options;
struct StopAtRecord;

// What the driver reads and writes besides the fragment, all taken from one calculation context, which the
// steps of the production stage and of the blocks receive in turn: the driver and its steps cannot read
// two different states. line, beam: the context's line and projectile (null without one).
struct TransportDriverContext {
    explicit TransportDriverContext(const CalculationContext& context);

    CalculationContext calculation;
    const Options& options;
    CalculationState& state;
    BeamLine& line;
    const Cproj* beam = nullptr;
};

// Carries the fragment through the line. plot: a snapshot record or null; stopAt: a set naming (through
// its block field) the block at which to stop, or null; stopIndex: passed on to StopAtBlock. full keeps
// the results in the fragment and computes the rate; a trial run (full 0) puts the fragment's values,
// charge states and flags back as they came on every way out. reset clears the values first (entries 0..8
// to 0, the block columns to 1; all to 1 with a stop-at set) and computes the charge-state fractions of
// the matter blocks; without it a full run in charge-state mode takes them back from the values.
// Returns: full, the total transmission (0 when the rate is below the threshold and no override is set);
// trial, entry 6 of the restored fragment; 0 at the stop-at block; -777 for a fragment of a secondary-
// target mechanism that the block's production list does not hold.
double TransportFragment(TransportDriverContext& context, Ccalc& fragment, ObmenStruct* plot,
                         distrFour* stopAt, int stopIndex, int full, int reset);

// 1 when stopAt is null or names another block. Otherwise copies the target's coordinate set (the one
// kept before the block's steps with previous) into stopAt, fills the record from the block and returns
// -777.
int StopAtBlock(BLOCK& block, distrFour* stopAt, int index, bool previous, StopAtRecord& record);

// Whether an optical block rebuilds its outgoing momentum distribution right after its angular acceptance:
// only for a fragment whose kinematics matrix describes it, when the acceptance cut more than 1e-4.
bool RealignsAfterAcceptance(double acceptance, bool kinematics);

// The mean of the pair's two values.
double PairMidpoint(const DoublePair& pair);

} // namespace zefo
