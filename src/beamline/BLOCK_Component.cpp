/*
 * Builds and rebuilds the three distributions of one plane, taking their ranges from the slit
 * edges and angular acceptance at that moment; later changes to those need ResetDistributions.
 */
#include "beamline/BLOCK_Component.h"

#include "numerics/distribution.h"

namespace zefo {

BLOCK_Component::BLOCK_Component(int bins)
{
    // The slit edges must be set first, because CreateDistributions reads them: the position
    // ranges start as -20 to 20 mm.
    m_slit.Init(-20.0, 20.0, true);
    CreateDistributions(bins);
}

BLOCK_Component::~BLOCK_Component() = default;

void BLOCK_Component::CreateDistributions(int bins)
{
    const double lower = m_slit.GetLeftEdge();
    const double upper = m_slit.GetRightEdge();
    m_beforeSlits = std::make_unique<distribution>(lower, upper, bins, "mm", "ou_S");
    m_afterSlits = std::make_unique<distribution>(lower, upper, bins, "mm", "oc_S");
    m_angle = std::make_unique<distribution>(-m_angularAcceptance_mrad, m_angularAcceptance_mrad, bins, "mrad",
                                             "o_A");
}

void BLOCK_Component::FreeDistributions()
{
    m_beforeSlits.reset();
    m_afterSlits.reset();
    m_angle.reset();
}

void BLOCK_Component::ResetDistributions(int bins)
{
    FreeDistributions();
    CreateDistributions(bins);
}

} // namespace zefo
