#include "montecarlo/o_gate.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"

namespace zefo {

namespace {

// Among the enabled blocks from the head up to (and with) the first enabled Faraday cup.
bool inUsedLine(const BeamLine& line, const BLOCK* block)
{
    for (const BLOCK* b = line.head(); b; b = b->GetNext()) {
        if (!b->IsEnabled())
            continue;
        if (b == block)
            return true;
        if (b->IsFaradayCup())
            return false;
    }
    return false;
}

} // namespace

int o_gate::Normalize(bool repair, const LineSetup* setup)
{
    if (!repair || !setup || !setup->line)
        return m_mode;
    BLOCK* stripper = setup->line->StripperAsBlock();
    TransPlot_component& c = m_component;
    if (c.kind < 0 || c.kind >= mckind::kCount)
        c.kind = 0;
    if (m_mode < kOff || m_mode > kRejectInside)
        m_mode = kOff;
    for (int which = 0; which < 3; ++which) {
        if (c.Block(which))
            continue;
        c.SetBlock(which, BlockRef(*setup, stripper));
        if (c.Needs(which))
            m_mode = kOff;
    }
    if (m_mode == kOff)
        return kOff;
    for (int which = 0; which < 3; ++which) {
        if (inUsedLine(*setup->line, c.Block(which)))
            continue;
        c.SetBlock(which, BlockRef(*setup, stripper));
        if (c.Needs(which))
            m_mode = kOff;
    }
    return m_mode;
}

} // namespace zefo
