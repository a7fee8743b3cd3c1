#pragma once
// What the steps of one fragment's transport through the line tell each other and the driver while they
// run: whether the fragment is still carried, whether a step changed the coordinate set (so that the block's
// output momentum distribution and the reaction kinematics must be redone), whether the angular acceptance
// re-weighted it, and the values that one block's slit step leaves for its optics step.
namespace zefo {

// What the transport leaves for the plot of the distributions after a block when it stops there: the
// block's momentum half-widths (MeV/c), the centres of its X and Y half-width pairs (mm), the X and Y
// position spreads (mm) and the X and Y angular spreads (mrad).
struct StopAtRecord {
    bool reached = false;   // set when the transport stopped at the block; the caller clears it
    double momentumDown = 0.0;
    double momentumUp = 0.0;
    double xCentre = 0.0;
    double yCentre = 0.0;
    double sigmaX = 0.0;
    double sigmaY = 0.0;
    double sigmaAngleX = 0.0;
    double sigmaAngleY = 0.0;
};

struct TransportFlags {
    // Clear once the fragment is lost: the block steps then only carry the previous block's planes over.
    bool alive = true;
    // Cleared by the slit step at each block; raised by any step that changes the set's axis or cuts it.
    bool setChanged = false;
    // Raised by the acceptance step when it re-weighted the set's intensities.
    bool acceptance = false;
    // Reference momentum (MeV/c) of each plane at the block in hand, set by its slit step.
    double P0[2] = {0.0, 0.0};
    // The plane of the block in hand that an RF separator kicks (set by the slit step, read by the optics
    // step).
    bool kicked[2] = {false, false};

    // Modes that the callers of the transport set around a call (and clear afterwards).
    // Fill each block's statistics records (the debug listing and the result plots read them).
    bool recordStatistics = false;
    // Stop after the production stage: the blocks of the line keep the factors of the reset (1.0).
    bool productionStageOnly = false;
    // Record no arrivals at secondary-target blocks.
    bool noSecondaryProduction = false;
    // Carry on below the rate threshold (and record no secondary production).
    bool rateThresholdOverride = false;
    // A target or target-and-wedge optimisation runs: its own secondary-reaction curves are used, so that
    // its results do not overwrite those of ordinary calculations.
    bool OptimisationInProgress = false;
    // The optimal-target search runs: the fragment is carried on even when its estimated rate after the
    // target is below the display threshold (its secondary production is still recorded).
    bool TargetSearchInProgress = false;
    // A stop at a block hands over the set as it entered the block instead of as it leaves it.
    bool stopAtPrevious = false;
    // Filled when the transport stops at the block a caller asked for.
    StopAtRecord stopAtRecord;
};

} // namespace zefo
