#include "beamline/line_in_force.h"
#include "montecarlo/ray_optics.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_trajectory.h"
#include "beamline/s_slit_one.h"
#include "session/Session.h"

#include "montecarlo_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zefo;

namespace {

McRay rayAt(double x, double y, double xAngle_mrad = 0.0, double yAngle_mrad = 0.0)
{
    McRay ray;
    ray.x_mm = x;
    ray.y_mm = y;
    ray.vz = 0.1;   // m/ns
    ray.vx = 0.1 * std::tan(xAngle_mrad / 1000.0);
    ray.vy = 0.1 * std::tan(yAngle_mrad / 1000.0);
    return ray;
}

double xAngle_mrad(const McRay& r) { return 1000.0 * std::atan(r.vx / r.vz); }

} // namespace

TEST(RayOptics, SlitEdgesAndShapes)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* drift = test::AddBlock(setup, blockkind::kDrift);
    drift->Plane(0).Slit().Init(-20.0, 20.0, true);
    drift->Plane(1).Slit().Init(-10.0, 10.0, true);

    struct Row {
        const char* what;
        int shape;
        bool useX, useY;
        double x, y;
        int code;
    };
    const double beyond = 20.0 + 1e-9;
    const double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {"on the X edge", s_slit_pair::kRectangle, true, true, 20.0, 0.0, 1},
        {"on the left X edge", s_slit_pair::kRectangle, true, true, -20.0, 10.0, 1},
        {"1e-9 mm beyond the X edge", s_slit_pair::kRectangle, true, true, beyond, 0.0, -1},
        {"beyond the Y edge", s_slit_pair::kRectangle, true, true, 0.0, -10.001, -2},
        {"Y slit not used", s_slit_pair::kRectangle, true, false, 0.0, 500.0, 1},
        {"ellipse: inside the corner box but outside the ellipse", s_slit_pair::kEllipse, true, true, 15.0, 8.0, -3},
        {"ellipse: on its X vertex", s_slit_pair::kEllipse, true, true, 20.0, 0.0, 1},
        {"ellipse with only X used acts as an X slit", s_slit_pair::kEllipse, true, false, 19.0, 400.0, 1},
        {"... and cuts as one", s_slit_pair::kEllipse, true, false, beyond, 0.0, -1},
        {"ellipse with nothing used", s_slit_pair::kEllipse, false, false, 900.0, 900.0, 1},
        // A ray that lost its position in an extreme map or step is nowhere: lost, not passed as a NaN that
        // every edge comparison lets through.
        {"x not a number, slits in use", s_slit_pair::kRectangle, true, true, kNaN, 0.0, -1},
        {"y infinite, no slit in use", s_slit_pair::kRectangle, false, false, 0.0, kInf, -2},
        {"x not a number, elliptic slits", s_slit_pair::kEllipse, true, true, kNaN, 0.0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        drift->SlitPair().slitShape = row.shape;
        drift->Plane(0).Slit().SetUsed(row.useX);
        drift->Plane(1).Slit().SetUsed(row.useY);
        EXPECT_EQ(SlitsAccept(rayAt(row.x, row.y), *drift), row.code);
    }
    drift->SlitPair().slitShape = s_slit_pair::kEllipse;
    drift->Plane(0).Slit().SetUsed(true);
    drift->Plane(1).Slit().SetUsed(true);
    drift->Plane(1).Slit().Init(3.0, 3.0, true);
    EXPECT_EQ(SlitsAccept(rayAt(0.0, 3.0), *drift), kSlitsTooNarrow);
}

TEST(RayOptics, AngularAcceptance)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* drift = test::AddBlock(setup, blockkind::kDrift);
    drift->Plane(0).SetAngularAcceptance(30.0);
    drift->Plane(1).SetAngularAcceptance(20.0);
    drift->Plane(0).SetAngularAcceptanceUsed(true);
    drift->Plane(1).SetAngularAcceptanceUsed(true);
    struct Row {
        const char* what;
        int shape;   // 0 rectangle, 1 ellipse
        double a, b;
        bool enabled;
        int code;
    };
    const Row rows[] = {
        {"inside the rectangle", 0, 29.0, -19.0, true, 1},
        {"X angle outside", 0, -31.0, 0.0, true, -1},
        {"Y angle outside", 0, 0.0, 21.0, true, -2},
        {"the option off", 0, 90.0, 90.0, false, 1},
        {"corner of the rectangle, outside the ellipse", 1, 29.0, -19.0, true, -4},
        {"inside the ellipse", 1, 15.0, 10.0, true, 2},
        {"X angle outside the ellipse's box", 1, 31.0, 0.0, true, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        static_cast<BLOCK_Optic*>(drift)->SetAngularAcceptanceShape(row.shape);
        EXPECT_EQ(AngularAcceptanceAccept(rayAt(0, 0, row.a, row.b), *drift, row.enabled), row.code);
    }
    drift->Plane(1).SetAngularAcceptanceUsed(false);
    drift->Plane(0).SetAngularAcceptanceUsed(false);
    EXPECT_EQ(AngularAcceptanceAccept(rayAt(0, 0, 900.0, 900.0), *drift, true), 1);   // no flag: no test
}

TEST(RayOptics, TransferMapCarriesTheRay)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* drift = test::AddBlock(setup, blockkind::kDrift);
    drift->SetLength(2.0, false);
    McRay ray = rayAt(1.0, -2.0, 10.0, -5.0);
    ray.mass_u = 40.0;
    ray.energy_MeVu = 100.0;
    drift->MonteCarloValues().referenceMomentum_MeVc = 1e10;
    const double speed = ray.Speed();
    ASSERT_EQ(TransportThroughOptics(ray, *drift, 1), 1);
    EXPECT_NEAR(ray.x_mm, 1.0 + 2000.0 * 0.010, 1e-9);   // drift: x += L x'
    EXPECT_NEAR(ray.y_mm, -2.0 - 2000.0 * 0.005, 1e-9);
    EXPECT_NEAR(xAngle_mrad(ray), 10.0, 1e-9);
    EXPECT_NEAR(ray.Speed(), speed, 1e-15);
    EXPECT_NEAR(ray.path_m, 2.0, 1e-9);
    EXPECT_NEAR(ray.z_m, 2.0, 1e-9);
    EXPECT_NEAR(ray.time_ns, 2.0 / speed, 1e-6);

    // An angle of 1200 mrad leaves limited to 1050 mrad.
    BLOCK* shortDrift = test::AddBlock(setup, blockkind::kDrift);
    shortDrift->SetLength(0.0, false);
    McRay steep = rayAt(0.0, 0.0, 1200.0, 0.0);
    steep.mass_u = 40.0;
    steep.energy_MeVu = 100.0;
    ASSERT_EQ(TransportThroughOptics(steep, *shortDrift, 1), 1);
    EXPECT_NEAR(xAngle_mrad(steep), 1050.0, 1e-9);

    McRay stopped = rayAt(0.0, 0.0);
    stopped.vz = 0.0;
    EXPECT_EQ(TransportThroughOptics(stopped, *drift, 1), kOpticsTooSlow);
}

TEST(RayOptics, DeflectionKeepsTheSpeed)
{
    McRay ray;
    ray.vy = 0.2;   // along the y axis: (1, 0, 0) is the first axis of the turn
    EXPECT_NEAR(DeflectDirection(ray, M_PI / 2, 0.0), 0.2, 1e-15);
    EXPECT_NEAR(ray.vx, 0.2, 1e-12);
    EXPECT_NEAR(ray.vy, 0.0, 1e-12);
    EXPECT_NEAR(ray.vz, 0.0, 1e-12);

    McRay forward;
    forward.vz = 0.1;
    DeflectRandomAzimuth(forward, 0.01, 0.25);   // azimuth pi/2
    EXPECT_NEAR(forward.Speed(), 0.1, 1e-15);
    EXPECT_NEAR(std::atan2(std::hypot(forward.vx, forward.vy), forward.vz), 0.01, 1e-12);
    EXPECT_NEAR(forward.vx, 0.0, 1e-12);
}

TEST(RayOptics, BoundsAlongTheBlock)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BeamLine& line = *setup.line;
    BLOCK* before = test::AddBlock(setup, blockkind::kDrift);
    BLOCK* wedge = test::AddBlock(setup, blockkind::kWedge);
    BLOCK* block = test::AddBlock(setup, blockkind::kDrift);
    block->SetLength(2.0, false);
    for (BLOCK* b : {before, block}) {
        b->Plane(0).Slit().SetApertureUsed(true);
        b->Plane(0).Slit().SetLowerLimit(-55.0, 0);
        b->Plane(0).Slit().SetUpperLimit(55.0, 0);
        b->Plane(1).Slit().SetApertureUsed(false);
    }
    // The event's trace rises from 0 to 100 mm over the 2 m: 50 mm at 1 m (inside), 60 mm at 1.2 m (the
    // seventh test point, outside).
    const double slope_mrad = 1000.0 * std::atan(0.05);
    wedge->SetEnabled(false);
    ResetBlockMarkers(line);
    before->GetReferenceRay() = ReferenceRay{0.0, slope_mrad, 0.0, 0.0};
    block->GetReferenceRay() = ReferenceRay{100.0, slope_mrad, 0.0, 0.0};
    EXPECT_EQ(BoundsAlongBlockAccept(rayAt(100.0, 0.0), *block), -7);

    block->Plane(0).Slit().SetUpperLimit(101.0, 0);
    EXPECT_EQ(BoundsAlongBlockAccept(rayAt(100.0, 0.0), *block), 3);

    // Behind a wedge the event has no trace in the block: the ray is tested once, at the exit, instead of
    // comparing the -777 of the missing trace with the bounds (which lost every ray).
    wedge->SetEnabled(true);
    ResetBlockMarkers(line);
    block->GetReferenceRay() = ReferenceRay{10.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(BoundsAlongBlockAccept(rayAt(10.0, 0.0), *block), 3);
    EXPECT_EQ(BoundsAlongBlockAccept(rayAt(120.0, 0.0), *block), -11);

    // A zero-length block is tested once at the ray.
    EXPECT_EQ(BoundsAlongBlockAccept(rayAt(0.0, 0.0), *before), 4);
    EXPECT_EQ(BoundsAlongBlockAccept(rayAt(-56.0, 0.0), *before), kBoundsZeroLengthOutside);
    before->Plane(0).Slit().SetApertureUsed(false);
    EXPECT_EQ(BoundsAlongBlockAccept(rayAt(-56.0, 0.0), *before), 2);
    EXPECT_EQ(BlockSlitsAccept(*wedge, 1e6, 1e6), 1);   // not an optical block
}
