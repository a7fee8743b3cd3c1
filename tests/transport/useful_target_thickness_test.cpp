// The thickest useful target on the separator line (48Ca at 140 MeV/u on Be, a carbon stripper and an
// aluminium wedge): the lowest exit energy just carries the fragment through stripper and wedge, and a
// target of the useful thickness lets a fragment made at its entrance (or the beam, for one made at its
// exit) out with that energy.
#include "nucdata/nuclear_data_in_force.h"
#include "transport/useful_target_thickness.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Celement.h"
#include "nucdata/Cproj.h"
#include "nucdata/range_energy.h"
#include "session/Session.h"
#include "support/separator_fixture.h"

#include <gtest/gtest.h>

using namespace zefo;
using Fixture = zefo::test::SeparatorFixture;

namespace {

const Celement kFragment(Fixture::kFragmentZ, Fixture::kFragmentN, Fixture::kFragmentZ, 0);

} // namespace

TEST(MaxUsefulTargetThickness, ExitEnergyJustCarriesTheFragmentThroughTheLine)
{
    Fixture line;
    BeamLine& beamLine = *line.state().lineSetup.line;
    const double Emin = LowestUsefulExitEnergy(kFragment, beamLine);
    ASSERT_GT(Emin, 1.0);
    const Compound& stripper = beamLine.StripperBlock()->Material();
    const Compound& wedge = line.wedge->Material();
    // Through stripper and wedge with 2 % more energy; stopped in the wedge with 2 % less.
    const auto behindWedge = [&](double E) {
        return EnergyAfterMaterial(kFragment, EnergyAfterMaterial(kFragment, E, stripper, stripper.GetThicknessUnit3()),
                                   wedge, wedge.GetThicknessUnit3());
    };
    EXPECT_GT(behindWedge(1.02 * Emin), 0.0);
    EXPECT_EQ(behindWedge(0.98 * Emin), 0.0);
}

TEST(MaxUsefulTargetThickness, TargetOfTheUsefulThicknessLetsTheFragmentOutWithTheLowestEnergy)
{
    Fixture line;
    const LineSetup& setup = line.state().lineSetup;
    const Cproj& beam = *setup.projectile;
    const double Emin = LowestUsefulExitEnergy(kFragment, *setup.line);
    const double R = MaxUsefulTargetThickness(setup, kFragment);
    ASSERT_GT(R, Fixture::kTarget_mgcm2);   // a gram of Be is well inside the useful range at 140 MeV/u
    const Compound& target = setup.line->TargetBlock()->Material();
    const Celement projectile(beam.GetZ(), beam.GetN(), beam.GetZ(), 0);
    const double fragmentOut = EnergyAfterMaterial(kFragment, beam.GetEnergy(), target, R);
    const double beamOut = EnergyAfterMaterial(projectile, beam.GetEnergy(), target, R);
    // The longer of the two paths ends at the lowest energy; along the shorter one the ion is slower by then.
    EXPECT_NEAR(std::max(fragmentOut, beamOut), Emin, 0.01 * Emin);
    EXPECT_LE(std::min(fragmentOut, beamOut), Emin * 1.01);
}

TEST(MaxUsefulTargetThickness, NothingUsefulWhenTheWedgeStopsEverything)
{
    Fixture line;
    line.wedge->Material().SetThickness(50000.0, 3);   // 50 g/cm2 of aluminium
    EXPECT_EQ(MaxUsefulTargetThickness(line.state().lineSetup, kFragment), 0.0);
}
