#pragma once
// A matter block in which fragments can also be produced (target, stripper, wedge, material): the
// reactions flag says whether they are, and the scaling factor multiplies the material's atoms per area
// in the production calculation.
#include "beamline/BLOCK_Compound.h"

#include <cstdint>

namespace zefo {

class BLOCK_Compound_CS : public BLOCK_Compound {
public:
    // The material's thickness in tilted mg/cm2; callers take 0 as "no material".
    double GetThickness() const { return Material().GetThicknessUnit3(); }

    // The reactions flag (1: fragments are also produced in this material). The block dialogs switch both
    // slits off when they set it.
    std::uint8_t GetFlag() const { return m_reactions; }
    void SetFlag(std::uint8_t on) { m_reactions = on; }

    double GetReactionScaling() const { return m_reactionScaling; }
    void SetReactionScaling(double factor) { m_reactionScaling = factor; }

protected:
    BLOCK_Compound_CS(int kind, const char* name, int Z, BLOCK* insertAfter, BeamLine& line)
        : BLOCK_Compound(kind, name, Z, insertAfter, line)
    {
    }

private:
    std::uint8_t m_reactions = 0;
    double m_reactionScaling = 1.0;
};

} // namespace zefo
