#pragma once
// The fragment separator with a quadrupole drift "Q1" behind D2 (0.5 m long, kind as asked): a magnetic
// multipole of 5 kG at 5 cm with a 1 kG sextupole at 6 cm, or an electrostatic quadrupole of 20 kV at
// 5 cm. The fields are set for the B-rho (E-rho) of the setting fragment at the block, with the action
// "fields follow the rigidity".
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "session/Session.h"
#include "support/separator_fixture.h"

namespace zefo::test {

inline constexpr double kQuadLength_m = 0.5;
inline constexpr double kQuadField_kG = 5.0, kQuadRadius_cm = 5.0;
inline constexpr double kSextField_kG = 1.0, kSextRadius_cm = 6.0;
inline constexpr double kQuadVoltage_kV = 20.0;

inline BLOCK_Drift& AddQuadrupoleDrift(SeparatorFixture& separator, int kind)
{
    BeamLine& line = *separator.state().lineSetup.line;
    auto& block = static_cast<BLOCK_Drift&>(*CreateBlock(line, blockkind::kDrift, "Q1", separator.D2));
    block.SetLength(kQuadLength_m, true);
    block.SetCalculateAuto(1);
    separator.Relayout();
    // The kind first: with the fields following the rigidity, a rebuild rescales them from the reference
    // rigidity the block had.
    block.SetKind(kind);
    block.SetCorrespondBrho(block.GetRigidity());
    block.SetCorrespondErho(block.ElectricRigidity());
    block.SetRadius(kQuadRadius_cm);
    block.SetMagneticField(kQuadField_kG);
    block.SetSextupoleField(kSextField_kG);
    block.SetSextupoleRadius(kSextRadius_cm);
    block.SetVoltage(kQuadVoltage_kV);
    block.UpdateEffectiveLength();
    return block;
}

} // namespace zefo::test
