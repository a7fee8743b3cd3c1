/*
 * Ties a kept block pointer to the line's generation count, so that any later change of the line
 * makes it stale.
 */
#include "beamline/BlockRef.h"

#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"

namespace zefo {

BlockRef::BlockRef(const LineSetup& setup, BLOCK* block) : m_setup(&setup), m_block(block)
{
    if (setup.line)
        m_generation = setup.line->Generation();
}

bool BlockRef::stale() const
{
    return !m_block || !m_setup || !m_setup->line || m_setup->line->Generation() != m_generation;
}

} // namespace zefo
