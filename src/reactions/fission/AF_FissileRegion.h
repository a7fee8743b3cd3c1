#pragma once
// The abrasion-fission region object: the beam and target its fissile prefragments were made for (the
// current beam state) and the copy kept while a settings file or the region dialog may still be cancelled
// (the previous beam state), with the regions in use and the abrasion-fission variant of the mechanism.
#include "reactions/fission/BeamState.h"

namespace zefo {

struct s_option;

class AF_FissileRegion {
public:
    AF_FissileRegion();   // the current beam state captured; regions 7 (all three), variant 0

    // Before a file is read: the current beam state becomes the previous one. With an option record, the
    // regions in use are its [AbrasionFission] HML mask and the variant is the production mechanism - 4,
    // limited to 0..2.
    void Load(const s_option* options);
    // After a document, a configuration or the abrasion-fission settings have been read: the current beam
    // state takes the current projectile and target.
    void CaptureBeamState();

    const BeamState& CurrentBeam() const { return m_currentBeam; }
    const BeamState& SavedBeam() const { return m_savedBeam; }
    int GetRegionMask() const { return m_regionMask; }       // bit 1 << index: 1 low, 2 middle, 4 high
    int GetSubMechanism() const { return m_subMechanism; }   // 0..2: mechanisms 4, 5, 6

private:
    BeamState m_currentBeam;
    BeamState m_savedBeam;
    int m_regionMask = 7;
    int m_subMechanism = 0;
};

} // namespace zefo
