#include "reactions/fission/AF_FissileRegion.h"

#include "options/s_option.h"

#include <algorithm>

namespace zefo {

AF_FissileRegion::AF_FissileRegion() { m_currentBeam.Capture(); }

void AF_FissileRegion::Load(const s_option* options)
{
    m_savedBeam.Assign(m_currentBeam);
    if (options) {
        m_regionMask = options->AbrasionFission_HML;
        m_subMechanism = std::clamp(options->Mechanism_Reaction - 4, 0, 2);
    }
}

void AF_FissileRegion::CaptureBeamState() { m_currentBeam.Capture(); }

} // namespace zefo
