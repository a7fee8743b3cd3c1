#pragma once
// The stripper foil behind the target (kind 1): the second, permanent block of the line. Fragments are
// produced in it too (reactions on), and it sets the charge states that leave the target area.
#include "beamline/BLOCK_Compound_CS.h"

namespace zefo {

class BLOCK_Stripper : public BLOCK_Compound_CS {
public:
    static constexpr double kTofResolution_ns = 0.001;

    BLOCK_Stripper(const char* name, int Z, BLOCK* insertAfter, BeamLine& line)
        : BLOCK_Compound_CS(blockkind::kStripper, name, Z, insertAfter, line)
    {
        SetTofResolution(kTofResolution_ns);
        SetFlag(1);
    }
};

} // namespace zefo
