// The wedge angles from the optics and the range-energy relation, on a dipole - wedge - dipole separator
// whose second half images the wedge onto the focal plane with (x|x) = -1 and the same dispersion.
#include "beamline/wedge_angle.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "support/separator_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

struct Angles {
    double achromatic = 0.0, monochromatic = 0.0;
};

Angles anglesFor(BLOCK_Wedge& wedge, BLOCK* last)
{
    BLOCK_Wedge_Dlg geometry(wedge);
    geometry.lastBlock = last;
    geometry.ComputeWedgeGeometry();
    Angles a;
    CalculateWedgeAngle(a.achromatic, a.monochromatic, geometry);
    return a;
}

} // namespace

TEST(CalculateWedgeAngle, MonochromaticAngleExceedsTheAchromaticOneByTheRangeOverTheThickness)
{
    test::SeparatorFixture line;
    line.TuneTo(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
    const Angles a = anglesFor(*line.wedge, line.focalSlits);
    ASSERT_FALSE(IsMissing(a.achromatic));
    ASSERT_FALSE(IsMissing(a.monochromatic));
    // Both wedges are thicker on the side of the faster ions.
    EXPECT_GT(a.achromatic * a.monochromatic, 0.0);

    // With range ~ p^k and a second half of (x|x) = -1 the achromatic wedge keeps the relative momentum
    // deviation (slope k t) and the monochromatic one removes it (slope k R): their ratio is R / t, R the
    // range in front of the wedge. k drifts a little between the two energies: 10 %.
    BLOCK_Wedge_Dlg geometry(*line.wedge);
    const Creglage& fragment = *line.state().lineSetup.settingFragment;
    const double range = RangeInMaterial(fragment, geometry.energyBefore_MeVu, line.wedge->Material());
    const double expected = range / test::SeparatorFixture::kWedge_mgcm2;
    EXPECT_NEAR(a.monochromatic / a.achromatic, expected, 0.1 * expected);
}

TEST(CalculateWedgeAngle, MissingWhereTheGeometryGivesNoAnswer)
{
    test::SeparatorFixture line;
    line.TuneTo(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
    // The last block right behind the wedge sees no dispersion from it: only the monochromatic angle.
    const Angles near = anglesFor(*line.wedge, nullptr);
    EXPECT_TRUE(IsMissing(near.achromatic));
    EXPECT_FALSE(IsMissing(near.monochromatic));

    // Without slits around the wedge nothing limits the positions: neither angle.
    line.OpenAllSlits();
    const Angles open = anglesFor(*line.wedge, line.focalSlits);
    EXPECT_TRUE(IsMissing(open.achromatic));
    EXPECT_TRUE(IsMissing(open.monochromatic));
}
