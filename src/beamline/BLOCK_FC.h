#pragma once
// The Faraday cup (kind 4): a tungsten stopper of 1e10 micron. Nothing behind an enabled cup is reached by
// the beam.
#include "beamline/BLOCK_M.h"

namespace zefo {

class BLOCK_FC : public BLOCK_M {
public:
    static constexpr int kElementZ = 74;
    static constexpr double kThickness_um = 1e10;

    BLOCK_FC(const char* name, BLOCK* insertAfter, BeamLine& line)
        : BLOCK_M(blockkind::kFaradayCup, name, kElementZ, insertAfter, line)
    {
        SetThickness(kThickness_um, 0);   // micron: an infinitely thick stopper
    }
};

} // namespace zefo
