#pragma once
// The exchange record through which the transport of one fragment hands a snapshot of the fragment's
// distributions at one watched block to the plot-data code of a plot window: the intensity over the
// momentum axis, and the intensity tabulated against the x and y positions and the two momentum spreads.
#include "beamline/block_records.h"

#include <memory>

namespace zefo {

class BLOCK;
class distrFour;
class distribution;
class distribution2;

struct ObmenStruct {
    // watched: the block whose snapshot is taken (not owned). bins: the blocks' distribution bin count;
    // every distribution starts over 0 to 1 with it.
    ObmenStruct(const BLOCK* watched, int bins);
    ~ObmenStruct();
    ObmenStruct(const ObmenStruct&) = delete;
    ObmenStruct& operator=(const ObmenStruct&) = delete;

    // Called by the transport at every block it passes with the fragment's coordinate set there. At the
    // watched block the set takes the momentum as its axis and the snapshot is taken: 1; elsewhere
    // nothing happens: 0.
    int OnBlock(const BLOCK* block, distrFour& fragmentSet);
    // The same with the coordinate set the line's target holds, and the block's X and Y position spreads
    // and its momentum and position half-width pairs taken as well: 1 at the watched block, else 0.
    int Capture(BLOCK& block);

    // Intensity against x, y, the lower and the upper momentum spread (their values as the grid).
    std::unique_ptr<distribution2> A, B, C, D;
    std::unique_ptr<distribution> intensity;     // intensity over the momentum axis
    const BLOCK* watched = nullptr;              // not owned
    // Taken by Capture: the position spreads (mm) and half-width pairs (MeV/c, mm) of the watched block.
    double sigmaX = 0.0;
    double sigmaY = 0.0;
    DoublePair momentumSpread;
    DoublePair xSpread;
    DoublePair ySpread;
};

// The transport's call at a block: nothing without a record.
int Capture(ObmenStruct* record, BLOCK& block);

} // namespace zefo
