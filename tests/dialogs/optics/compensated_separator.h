#pragma once
// The fragment separator with a compensating dipole "C1" between D1 and the dispersive slits: inclined 5
// degrees over its 0..25 degree range, its maps built and the line recalculated. The inclination tests of
// the scan and of the dialog share it.
#include "beamline/BLOCK_D6.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "session/Session.h"
#include "support/separator_fixture.h"

namespace zefo::test {

inline BLOCK_D6& AddCompensatingDipole(SeparatorFixture& separator)
{
    BeamLine& line = *separator.state().lineSetup.line;
    auto& dipole = static_cast<BLOCK_D6&>(*CreateBlock(line, blockkind::kCompDip, "C1", separator.D1));
    dipole.SetInclinationAngle(5.0);
    dipole.DeriveGeometry();
    dipole.CalculateMatrix(1);
    separator.Relayout();
    RecalculateBeamLine(line);
    return dipole;
}

} // namespace zefo::test
