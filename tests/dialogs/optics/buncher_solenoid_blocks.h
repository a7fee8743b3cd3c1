#pragma once
// The fragment separator with an RF buncher "B1" or a solenoid "L1" followed by a 2 m drift "F1" behind D2.
// The buncher runs on its own 97 MHz (the beam carries no RF), so its phase matters; the solenoid keeps
// its default coil (0.5944 m, radius 0.21 m, 2 T).
#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Sol.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "session/Session.h"
#include "support/separator_fixture.h"

namespace zefo::test {

inline BLOCK_Buncher& AddBuncher(SeparatorFixture& separator)
{
    BeamLine& line = *separator.state().lineSetup.line;
    auto& block = static_cast<BLOCK_Buncher&>(*CreateBlock(line, blockkind::kRFbuncher, "B1", separator.D2));
    block.Rf().SetRfMode(1);
    block.SetRfFrequency(97.0);
    block.SetDrifts(0.5, 0.5);
    separator.Relayout();
    RecalculateBeamLine(line);
    return block;
}

inline BLOCK_Sol& AddSolenoid(SeparatorFixture& separator)
{
    BeamLine& line = *separator.state().lineSetup.line;
    auto& block = static_cast<BLOCK_Sol&>(*CreateBlock(line, blockkind::kSolenoid, "L1", separator.D2));
    auto& drift = static_cast<BLOCK_Drift&>(*CreateBlock(line, blockkind::kDrift, "F1", &block));
    drift.SetLength(2.0, false);
    separator.Relayout();
    RecalculateBeamLine(line);
    return block;
}

} // namespace zefo::test
