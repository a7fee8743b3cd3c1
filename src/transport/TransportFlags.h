#pragma once
// What the steps of one fragment's transport through the line tell each other and the driver while they
// run: whether the fragment is still carried, whether a step changed the coordinate set (so that the block's
// output momentum distribution and the reaction kinematics must be redone), whether the angular acceptance
// re-weighted it, and the values that one block's slit step leaves for its optics step.
namespace zefo {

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
};

} // namespace zefo
