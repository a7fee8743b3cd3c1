/*
 * Checks the momentum acceptances of slits and angles, and the solid angle of an angular
 * acceptance, against tables of worked cases.
 */
#include "dialogs/beamline/slit_acceptance.h"

#include "numerics/solid_angles.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(SlitAcceptance, MomentumAcceptancesOfSlitsAndAngles)
{
    // A slit's spread is its full width, so 10 mm over 20 mm/% gives 0.5 %; an angle's is the half
    // width, so 2 x 10 over 4 gives 5 %. The dispersion's sign drops out, and 10 over 0.05, which
    // is 200, is capped at 100.
    struct Row { const char* what; bool angular; double spread, dispersion, expected_percent; };
    const Row rows[] = {
        {"10 mm slit at -20 mm/%", false, 10.0, -20.0, 0.5},
        {"10 mm slit without dispersion", false, 10.0, 0.0, 100.0},
        {"dispersion below 1e-10", false, 10.0, 1e-11, 100.0},
        {"narrow dispersion: capped at 100", false, 10.0, 0.05, 100.0},
        {"closed slit", false, 0.0, 5.0, 0.0},
        {"+-10 mrad at 0.05 mrad/%: 400 capped", true, 10.0, 0.05, 100.0},
        {"+-10 mrad at -4 mrad/%: the full width 20 over 4", true, 10.0, -4.0, 5.0},
        {"angle without dispersion", true, 10.0, 0.0, 100.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const double value = row.angular ? AngularMomentumAcceptance(row.spread, row.dispersion)
                                         : SlitMomentumAcceptance(row.spread, row.dispersion);
        EXPECT_NEAR(value, row.expected_percent, 1e-12);
    }
}

TEST(SlitAcceptance, RectangleFactorOnlyBelowAQuarterPi)
{
    // Shape 0, the rectangle, gets the factor 4/pi while both sides are below pi/4, about 785.4
    // mrad, so a single side of 786 is enough to lose it.
    struct Row { const char* what; double h, v; int shape; double expected_msr; };
    const Row rows[] = {
        {"rectangle 50 x 50 mrad", 50.0, 50.0, 0, SolidAngleEllipticalCone(50.0, 50.0) * 1.273239544735164},
        {"ellipse 50 x 50 mrad", 50.0, 50.0, 1, SolidAngleEllipticalCone(50.0, 50.0)},
        {"rectangle 1000 x 1000 mrad: no factor", 1000.0, 1000.0, 0, SolidAngleEllipticalCone(1000.0, 1000.0)},
        {"rectangle with one side above pi/4", 50.0, 786.0, 0, SolidAngleEllipticalCone(50.0, 786.0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_DOUBLE_EQ(AcceptanceSolidAngle(row.h, row.v, row.shape), row.expected_msr);
    }
    // The cone alone has about pi x 0.05 x 0.05 = 7.85 msr, and 4/pi makes that just under 10.
    EXPECT_NEAR(AcceptanceSolidAngle(50.0, 50.0, 0), 9.998, 5e-4);   // the dialog shows "10"
}
