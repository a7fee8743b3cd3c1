// The ideal-magnet record: derived radius, curvature and focusing strengths of each element type.
#include "beamline/s_ideal_magnet.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

TEST(s_ideal_magnet, DefaultsDeriveABendingMagnet)
{
    s_ideal_magnet m;
    m.Init();
    EXPECT_EQ(m.GetInputMode(), s_ideal_magnet::kBendingMagnet);
    EXPECT_EQ(m.flags, 0);
    // 1 m bent by 19.0854 degrees.
    EXPECT_NEAR(m.radius, 3.0021, 5e-5);
    EXPECT_NEAR(m.h, 0.33310, 5e-6);
    EXPECT_NEAR(m.kx2, 0.11096, 5e-6);
    EXPECT_EQ(m.ky2, 0.0);
    EXPECT_EQ(m.ks, 0.0);
    EXPECT_NEAR(m.h * m.radius, 1.0, 1e-12);
}

TEST(s_ideal_magnet, BendingMagnetWithFieldIndex)
{
    s_ideal_magnet m;
    m.Init();
    m.n = 0.5;   // equal focusing in both planes
    m.angle = -45.0;
    m.length = 2.0;
    EXPECT_EQ(m.SetInputMode(s_ideal_magnet::kBendingMagnet), 0);
    const double h = M_PI / 4.0 / 2.0;
    EXPECT_NEAR(m.radius, 1.0 / h, 1e-9);   // positive radius ...
    EXPECT_NEAR(m.h, -h, 1e-12);            // ... negative curvature
    EXPECT_NEAR(m.kx2, m.ky2, 1e-15);
    EXPECT_NEAR(m.kx2 + m.ky2, h * h, 1e-12);
}

TEST(s_ideal_magnet, BadInputIsReplacedAndFlagged)
{
    struct Row {
        const char* what;
        int type;
        double length, angle, aperture, field, brho;
        int flags;
    };
    const Row rows[] = {
        {"no bend", 0, 1.0, 0.0, 10.0, 10.0, 3.0, s_ideal_magnet::kBadAngle},
        {"no length", 0, 0.0, 10.0, 10.0, 10.0, 3.0, s_ideal_magnet::kBadLength},
        {"no aperture", 1, 1.0, 0.0, 0.0, 10.0, 3.0, s_ideal_magnet::kBadAperture | s_ideal_magnet::kBadN},
        {"no rigidity", 1, 1.0, 0.0, 10.0, 10.0, 0.0, s_ideal_magnet::kBadBrho | s_ideal_magnet::kBadN},
        {"no field", 2, 1.0, 0.0, 10.0, 0.0, 3.0, s_ideal_magnet::kBadField | s_ideal_magnet::kBadBeta},
        {"a sound sextupole still has no beta", 2, 1.0, 0.0, 10.0, 10.0, 3.0, s_ideal_magnet::kBadBeta},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_ideal_magnet m;
        m.Init();
        m.length = row.length;
        m.angle = row.angle;
        m.halfAperture = row.aperture;
        m.poleTipField = row.field;
        m.brho = row.brho;
        EXPECT_EQ(m.SetInputMode(row.type), row.flags);
        EXPECT_TRUE(std::isfinite(m.radius) && std::isfinite(m.h) && std::isfinite(m.kx2) && std::isfinite(m.ks));
        EXPECT_EQ(m.halfAperture, row.aperture);   // the record keeps what was typed
    }
}

TEST(s_ideal_magnet, QuadrupoleAndSextupoleStrengths)
{
    s_ideal_magnet m;
    m.Init();
    // 10 kG at 10 cm is 10 T/m; over 3.336 Tm.
    EXPECT_EQ(m.SetInputMode(s_ideal_magnet::kQuadrupole), s_ideal_magnet::kBadN);
    EXPECT_NEAR(m.kx2, 2.9976, 5e-5);
    EXPECT_NEAR(m.ky2, -2.9976, 5e-5);
    EXPECT_EQ(m.h, 1e-12);
    m.n = -4.0;
    m.poleTipField = -10.0;   // a negative field focuses vertically
    EXPECT_EQ(m.SetInputMode(s_ideal_magnet::kQuadrupole), 0);
    EXPECT_NEAR(m.kx2, -2.9976, 5e-5);
    EXPECT_NEAR(m.h, std::sqrt(std::fabs(m.kx2) / 4.0), 1e-15);

    m.beta = 2.0;
    EXPECT_EQ(m.SetInputMode(s_ideal_magnet::kSextupole), 0);
    EXPECT_EQ(m.n, 0.0);
    // ks = B / a^2 x 10 / B-rho (kG, cm, Tm).
    EXPECT_NEAR(m.ks, -10.0 / 100.0 * 10.0 / 3.336, 1e-12);
    EXPECT_NEAR(m.h, std::cbrt(std::fabs(m.ks) / 2.0), 1e-15);
    EXPECT_EQ(m.kx2, 0.0);
}

TEST(s_ideal_magnet, ElectrostaticDipoleByElectrodeShape)
{
    struct Row {
        int shape;
        double n, c1, c2;
    };
    const double r = 2.0, R = 8.0;
    const Row rows[] = {
        {s_ideal_magnet::kCylindrical, 0.0, -7.0 / 3.0, 0.0},
        {s_ideal_magnet::kSpherical, 1.0, -1.0, -0.5},
        {s_ideal_magnet::kToroidal, r / R, 2.0 * (r / R - 1.0), -(1.0 + 2.5 * r / R)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shape);
        s_ideal_magnet m;
        m.Init();
        m.electrodeRadius = r;
        m.secondElectrodeRadius = R;
        m.electrodeShape = row.shape;
        m.angle = -30.0;
        m.velocity = 0.3;
        EXPECT_EQ(m.SetInputMode(s_ideal_magnet::kElectrostaticDipole), 0);
        EXPECT_NEAR(m.length, M_PI / 6.0 * r, 1e-12);
        EXPECT_EQ(m.radius, r);
        EXPECT_DOUBLE_EQ(m.n, row.n);
        EXPECT_DOUBLE_EQ(m.c1, row.c1);
        EXPECT_DOUBLE_EQ(m.c2, row.c2);
        EXPECT_DOUBLE_EQ(m.kx2, (2.0 - 0.09 - row.n) / (r * r));
        EXPECT_DOUBLE_EQ(m.ky2, row.n / (r * r));
    }
    // Radii that would divide by 0 are raised and kept.
    s_ideal_magnet m;
    m.Init();
    m.electrodeRadius = 0.0;          // raised to 1e-5 m
    m.secondElectrodeRadius = 0.0;    // raised to 1e-12 m
    m.electrodeShape = s_ideal_magnet::kToroidal;
    m.SetInputMode(s_ideal_magnet::kElectrostaticDipole);
    EXPECT_EQ(m.electrodeRadius, 1e-5);
    EXPECT_EQ(m.secondElectrodeRadius, 1e-12);
    EXPECT_TRUE(std::isfinite(m.kx2));
}

TEST(s_ideal_magnet, FlagBits)
{
    s_ideal_magnet m;
    m.SetFlag(s_ideal_magnet::kBadBrho);
    m.SetFlag(s_ideal_magnet::kBadN);
    EXPECT_TRUE(m.HasFlag(s_ideal_magnet::kBadBrho | s_ideal_magnet::kBadAngle));
    EXPECT_FALSE(m.HasFlag(s_ideal_magnet::kBadAngle | s_ideal_magnet::kBadLength));
    m.ClearFlag(s_ideal_magnet::kBadBrho);
    EXPECT_EQ(m.flags, s_ideal_magnet::kBadN);
    // An unknown type derives nothing.
    m.Init();
    const s_ideal_magnet before = m;
    EXPECT_EQ(m.SetInputMode(7), 0);
    EXPECT_EQ(m.kx2, before.kx2);
    EXPECT_EQ(m.GetInputMode(), 7);
}
