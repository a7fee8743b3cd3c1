#pragma once
// The fragment separator with an RF separator "K1" behind D2 (its defaults: 100 kV over a 40 mm gap, plates
// of 0.7 m, 1.5 m of drift after them, the beam's RF, the vertical plane with its slit in use).
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Kicker.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "session/Session.h"
#include "support/separator_fixture.h"

namespace zefo::test {

inline BLOCK_Kicker& AddRfSeparator(SeparatorFixture& separator)
{
    BeamLine& line = *separator.state().lineSetup.line;
    auto& block = static_cast<BLOCK_Kicker&>(*CreateBlock(line, blockkind::kRFsepar, "K1", separator.D2));
    separator.Relayout();
    return block;
}

} // namespace zefo::test
