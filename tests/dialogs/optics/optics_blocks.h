#pragma once
// The fragment separator with one more optical block behind D2: an electrostatic deflector "E1" (radius
// 1 m, 20 degrees, 0.1 m gap) or a Wien filter "W1" set to pass 42Si at 100 MeV/u (E 3000 kV/m, the
// field B that passes that velocity, section mode with the filter taking 0.6 of 10 m).
#include "beamline/BLOCK_ED.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "nucdata/kinematics.h"
#include "session/Session.h"
#include "support/separator_fixture.h"

namespace zefo::test {

inline BLOCK_ED& AddDeflector(SeparatorFixture& separator)
{
    BeamLine& line = *separator.state().lineSetup.line;
    auto& block = static_cast<BLOCK_ED&>(*CreateBlock(line, blockkind::kElecDip, "E1", separator.D2));
    block.SetRadius(1.0);
    block.SetAngle(20.0);
    block.SetGap(0.1);
    block.SetLength(1.0, false);
    separator.Relayout();
    return block;
}

inline constexpr double kFilterEnergy_MeVu = 100.0;
inline constexpr double kFilterField_kVm = 3000.0;

inline BLOCK_Wien& AddWienFilter(SeparatorFixture& separator)
{
    BeamLine& line = *separator.state().lineSetup.line;
    auto& block = static_cast<BLOCK_Wien&>(*CreateBlock(line, blockkind::kWien, "W1", separator.D2));
    block.SetElectricField(kFilterField_kVm);
    block.SetLengthRatio(1.0);
    block.SetMagneticField(block.FieldForBeta(BetaFromEnergyPerNucleon(kFilterEnergy_MeVu)));
    separator.Relayout();
    return block;
}

} // namespace zefo::test
