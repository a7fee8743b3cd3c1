// The two-solenoid system: placement of the solenoids, the system matrix, and the ray trace checked
// against the physics of a charged particle in an axially symmetric field (Larmor rotation, thin-lens
// focusing, Busch's theorem), an electrode's radial field and the absorber.
#include "beamline/G_twinsol.h"

#include "beamline/solenoid_matrix.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

constexpr int x = kCoordX, a = kCoordA, y = kCoordY, b = kCoordB;
constexpr double kSpeedOfLight = 299792458.0;   // m/s
// Elementary charge per atomic mass unit, C/kg (CODATA 2018: e / m_u).
constexpr double kChargePerMass = 1.602176634e-19 / 1.66053906660e-27;

// One trace: n + 1 points, one every 20 steps.
struct Trace {
    Trace(Session& session, G_twinsol& system, int n)
        : end_m(20.0 * n * system.Step), xs(0.0, end_m, n), as(0.0, end_m, n), ys(0.0, end_m, n),
          bs(0.0, end_m, n), beta(0.0, end_m, n), time(0.0, end_m, n), Br(0.0, end_m, n), Bz(0.0, end_m, n)
    {
        code = system.TraceRay(session.options, session.nuclear, xs, as, ys, bs, beta, time, Br, Bz);
    }
    double end_m;
    distribution xs, as, ys, bs, beta, time, Br, Bz;
    int code = 0;
};

// The integral of the on-axis field from 0 to z (T m): B_inf [sqrt(R^2 + m^2) - sqrt(R^2 + n^2)] is the
// antiderivative of B_inf (m / sqrt(R^2 + m^2) - n / sqrt(R^2 + n^2)).
double fieldIntegral(const o_solenoid& s, double z)
{
    const auto F = [&](double at) {
        const double m = at - s.CoilStart, n = m - s.CoilLength, R2 = s.EffRadius * s.EffRadius;
        return s.B_inf * (std::sqrt(R2 + m * m) - std::sqrt(R2 + n * n));
    };
    return F(z) - F(0.0);
}

double onAxisField(const o_solenoid& s, double z)
{
    double Bz = 0.0, Br = 0.0;
    s.AddField(z, 0.0, Bz, Br, 1.0);
    return Bz;
}

// The turn (rad) of a paraxial ray between z1 and z2 at rigidity brho that starts parallel to the axis at
// z1: d(phi)/dz = -(B(z) - B(z1)) / (2 B-rho), since by Busch's theorem the ion keeps the angular momentum
// that the field B(z1) at its start gives it (the first-order change of the radius left out).
double larmorAngle(const G_twinsol& system, double z1, double z2, double brho)
{
    double turn = 0.0;
    for (const o_solenoid& s : system.solenoid)
        if (s.UseSolenoid)
            turn += fieldIntegral(s, z2) - fieldIntegral(s, z1) - (z2 - z1) * onAxisField(s, z1);
    return -turn / (2.0 * brho);
}

// A system whose one solenoid sits with its coil in the middle of a 4 m body, so that the trace starts and
// ends far from the field.
void centreTheCoil(G_twinsol& system, double field_T)
{
    system.solenoid[0].FirstHalf = system.solenoid[0].SecondHalf = 2.0;
    system.solenoid[0].BfieldMax = field_T;
    system.UpdateOffsets();
}

class Twinsol : public testing::Test {
protected:
    test::InstalledSession state;
};

} // namespace

TEST_F(Twinsol, DefaultSystem)
{
    const G_twinsol system{LayerDefaults{}};
    EXPECT_TRUE(system.solenoid[0].UseSolenoid);
    EXPECT_FALSE(system.solenoid[1].UseSolenoid);
    EXPECT_FALSE(system.solenoid[2].UseSolenoid);
    EXPECT_DOUBLE_EQ(system.solenoid[1].Current, 41.0);
    EXPECT_DOUBLE_EQ(system.solenoid[2].Current, 30.0);
    EXPECT_FALSE(system.MiddleAbsorber);
    EXPECT_TRUE(system.EdgeCorrection);
    EXPECT_DOUBLE_EQ(system.Step, 0.002);
    EXPECT_DOUBLE_EQ(system.absorberPosition, 0.5944);
    EXPECT_EQ(system.absorber.GetElementZ(0), 14);
    EXPECT_DOUBLE_EQ(system.absorber.GetThicknessUnit3(), 1.0);
    EXPECT_EQ(system.particle.GetZ(), 18);
    EXPECT_EQ(system.particle.GetA(), 40);
    EXPECT_EQ(system.ZmQ, 0);
    EXPECT_DOUBLE_EQ(system.TotalLength(), 0.5944);
}

TEST_F(Twinsol, SwitchedOffSolenoidsTakeNoRoom)
{
    struct Row {
        const char* what;
        bool use[3];
        double offsets[3], total;
    };
    const Row rows[] = {
        {"first only", {true, false, false}, {0.0, 0.5944, 0.5944}, 0.5944},
        {"all three", {true, true, true}, {0.0, 0.5944, 0.5944 + 0.8}, 0.5944 + 0.8 + 0.5944},
        {"second and third", {false, true, true}, {0.0, 0.0, 0.8}, 0.8 + 0.5944},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        G_twinsol system{LayerDefaults{}};
        system.solenoid[1].SecondHalf = 0.8 - system.solenoid[1].FirstHalf;
        for (int i = 0; i < 3; ++i)
            system.solenoid[i].UseSolenoid = row.use[i];
        system.UpdateOffsets();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(system.solenoid[i].Offset, row.offsets[i], 1e-12) << i;
        EXPECT_NEAR(system.TotalLength(), row.total, 1e-12);
        // A switched-on solenoid's coil moves with it.
        if (row.use[2]) {
            EXPECT_NEAR(system.solenoid[2].CoilStart, row.offsets[2], 1e-12);
        }
    }
}

TEST_F(Twinsol, GlobalMatrixAlongTheSystem)
{
    G_twinsol system{LayerDefaults{}};
    system.solenoid[1].UseSolenoid = true;
    system.solenoid[1].Direct = -1;
    system.UpdateOffsets();
    const double total = system.TotalLength();
    const double mass = system.particle.GetIonMass(CurrentNuclearData(), CurrentOptions().option);

    for (double at : {0.0, 1e-11}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(system.GlobalMatrix(at, mass), OPTICAL_MATRIX());
    }
    // The whole system is the second solenoid's matrix times the first's, each with its field direction.
    const OPTICAL_MATRIX first = system.SolenoidMatrix(0, mass);
    const OPTICAL_MATRIX second = system.SolenoidMatrix(1, mass);
    OPTICAL_MATRIX both;
    MATRIX::MultiplyInto(both, second, first);
    const OPTICAL_MATRIX whole = system.GlobalMatrix(-1.0, mass);
    for (int k = 0; k < whole.size(); ++k)
        EXPECT_NEAR(whole.data()[k], both.data()[k], 1e-12);
    EXPECT_NE(second(y, x), first(y, x));   // the second turns the other way
    // Beyond the system: a drift over the excess.
    OPTICAL_MATRIX beyond;
    MATRIX::MultiplyInto(beyond, SolenoidDriftPiece(1.5), whole);
    const OPTICAL_MATRIX further = system.GlobalMatrix(total + 1.5, mass);
    for (int k = 0; k < whole.size(); ++k)
        EXPECT_NEAR(further.data()[k], beyond.data()[k], 1e-12);
    // Inside the second solenoid: its partial matrix onto the first's.
    const double inSecond = 0.3;
    const OPTICAL_MATRIX partial = system.GlobalMatrix(0.5944 + inSecond, mass);
    o_solenoid copy(system.solenoid[1]);
    SolenoidTransferMatrix(copy, system.particle, mass, -1, true, &first, inSecond, true);
    for (int k = 0; k < whole.size(); ++k)
        EXPECT_NEAR(partial.data()[k], copy.matrix.data()[k], 1e-12);
    // Out-of-range solenoid index.
    EXPECT_EQ(system.SolenoidMatrix(3, mass), OPTICAL_MATRIX());
}

TEST_F(Twinsol, StraightRayWithoutField)
{
    G_twinsol system{LayerDefaults{}};
    system.solenoid[0].UseSolenoid = false;
    system.UpdateOffsets();
    system.initialRay(x, 0) = 1.0;
    system.initialRay(a, 0) = 300.0;   // mrad
    system.initialRay(y, 0) = -2.0;
    system.initialRay(b, 0) = 100.0;
    const Trace t(state.state(), system, 50);
    ASSERT_EQ(t.code, G_twinsol::kThrough);

    const double beta = BetaFromEnergyPerNucleon(system.particle.GetEnergy());
    const double ta = std::tan(0.3), tb = std::tan(0.1);
    const double cosine = 1.0 / std::sqrt(1.0 + ta * ta + tb * tb);   // of the angle to the axis
    const double stepTime_ns = system.Step / (beta * kSpeedOfLight * cosine) * 1e9;
    for (int i = 0; i <= 50; i += 10) {
        SCOPED_TRACE(i);
        const double z = t.xs.GetX(i);
        EXPECT_NEAR(t.xs.GetBin(i), 1.0 + 1000.0 * z * ta, 1000.0 * system.Step * ta * 1.0001);
        EXPECT_NEAR(t.ys.GetBin(i), -2.0 + 1000.0 * z * tb, 1000.0 * system.Step * tb * 1.0001);
        EXPECT_NEAR(t.as.GetBin(i), 300.0, 1e-9);
        EXPECT_NEAR(t.bs.GetBin(i), 100.0, 1e-9);
        EXPECT_NEAR(t.beta.GetBin(i), beta, 1e-12);
        // The flight time counts the whole inclined path, not only its axial part.
        EXPECT_NEAR(t.time.GetBin(i), z / (beta * kSpeedOfLight * cosine) * 1e9, stepTime_ns * 1.0001);
        EXPECT_EQ(t.Bz.GetBin(i), 0.0);
    }
}

TEST_F(Twinsol, LarmorRotationAndThinLensFocusing)
{
    // A weak field: the ray leaves the solenoid turned by the Larmor angle and bent towards the axis by
    // r0 integral(K^2 dz), K = Bz / (2 B-rho), at every energy (B-rho relativistic).
    // Ref: Ann. Phys. 81 (1926) 974: the thin magnetic lens, 1/f = integral of (e B / 2 p)^2 dz.
    for (double energy : {1.0, 10.0, 100.0}) {
        SCOPED_TRACE(energy);
        G_twinsol system{LayerDefaults{}};
        system.particle.SetEnergy(energy);
        const double brho = BrhoFromEnergy(energy, system.particle.GetIonMass(CurrentNuclearData(),
                CurrentOptions().option), system.particle.GetQ());
        centreTheCoil(system, 0.2 * brho);   // the same focusing at each energy
        const double r0 = 5.0;   // mm
        system.initialRay(x, 0) = r0;
        const Trace t(state.state(), system, 100);
        ASSERT_EQ(t.code, G_twinsol::kThrough);

        const double xe = t.xs.LastValue(), ye = t.ys.LastValue();
        const double larmor = larmorAngle(system, 0.0, t.end_m, brho);
        EXPECT_NEAR(std::atan2(ye, xe), larmor, 1e-3 * std::fabs(larmor));

        const o_solenoid& s = system.solenoid[0];
        double squared = 0.0;   // integral of Bz^2 over the trace, Simpson's rule on the analytic field
        const int n = 4000;
        const double h = t.end_m / n;
        for (int i = 0; i <= n; ++i) {
            const double B = onAxisField(s, i * h);
            squared += (i == 0 || i == n ? 1.0 : (i % 2 ? 4.0 : 2.0)) * B * B;
        }
        squared *= h / 3.0;
        const double focusing = squared / (4.0 * brho * brho);   // integral of K^2, 1/m
        const double radialAngle = (xe * t.as.LastValue() + ye * t.bs.LastValue()) / std::hypot(xe, ye);
        EXPECT_NEAR(radialAngle, -r0 * focusing, 0.01 * r0 * focusing);   // thick-lens terms below 1 %
    }
}

TEST_F(Twinsol, BuschTheoremHoldsInsideAndBehindTheField)
{
    // An ion that enters without angular momentum keeps gamma m (x v_y - y v_x) + q r^2 Bz / 2 constant;
    // behind the field it has none again.
    G_twinsol system{LayerDefaults{}};
    centreTheCoil(system, 1.5);
    system.initialRay(x, 0) = 3.0;
    system.initialRay(y, 0) = 4.0;
    const Trace t(state.state(), system, 100);
    ASSERT_EQ(t.code, G_twinsol::kThrough);
    const o_solenoid& s = system.solenoid[0];
    const double qm = system.particle.GetQ() * kChargePerMass / system.particle.GetIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double r0 = 0.005;   // m
    const double invariant = qm * r0 * r0 * onAxisField(s, 0.0) / 2.0;
    const double scale = qm * r0 * r0 * s.BfieldMax / 2.0;   // m^2/s, the size of the terms
    for (int i : {25, 50, 75, 100}) {
        SCOPED_TRACE(i);
        const double xi = t.xs.GetBin(i) / 1000.0, yi = t.ys.GetBin(i) / 1000.0;
        const double ta = std::tan(t.as.GetBin(i) / 1000.0), tb = std::tan(t.bs.GetBin(i) / 1000.0);
        const double vz = t.beta.GetBin(i) * kSpeedOfLight / std::sqrt(1.0 + ta * ta + tb * tb);
        const double gamma = 1.0 / std::sqrt(1.0 - t.beta.GetBin(i) * t.beta.GetBin(i));
        const double mechanical = gamma * vz * (xi * tb - yi * ta);
        const double field = qm * (xi * xi + yi * yi) * onAxisField(s, t.xs.GetX(i)) / 2.0;
        EXPECT_NEAR(mechanical + field, invariant, 0.01 * scale);
    }
}

TEST_F(Twinsol, ElectrodeHitEndsTheTrace)
{
    struct Row {
        const char* what;
        int solenoid;
        int expected;
    };
    const Row rows[] = {{"first solenoid", 0, -777}, {"second solenoid", 1, -1554}, {"third", 2, -2331}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        G_twinsol system{LayerDefaults{}};
        for (o_solenoid& s : system.solenoid)
            s.UseSolenoid = true;
        system.solenoid[row.solenoid].electrode.Use = true;
        system.UpdateOffsets();
        system.initialRay(x, 0) = 5.0;   // inside the inner cylinder
        const Trace t(state.state(), system, 100);
        EXPECT_EQ(t.code, row.expected);
        // The points before the electrode are kept, the later ones never written.
        const o_electrode& e = system.solenoid[row.solenoid].electrode;
        const int lastBefore = static_cast<int>(e.start / t.xs.GetStep()) - 1;
        EXPECT_GT(t.beta.GetBin(lastBefore), 0.0);
        EXPECT_EQ(t.beta.GetBin(lastBefore + 2), 0.0);
    }
}

TEST_F(Twinsol, ElectrodeBendsIonsInTheGapRadially)
{
    G_twinsol system{LayerDefaults{}};
    system.solenoid[0].BfieldMax = 1e-9;   // practically no magnetic field
    system.solenoid[0].electrode.Use = true;
    system.UpdateOffsets();
    const double r0 = 0.05;   // m, in the gap 26..98 mm
    system.initialRay(x, 0) = r0 * 1000.0;
    const Trace t(state.state(), system, 30);   // 1.2 m
    ASSERT_EQ(t.code, G_twinsol::kThrough);

    // Thin-lens kick: delta angle = (q/m) E_r L / v^2 with the field of the gap at r0.
    const o_electrode& e = system.solenoid[0].electrode;
    const double Er = e.RadialField(r0, (e.start + e.end) / 2.0);
    const double v = BetaFromEnergyPerNucleon(system.particle.GetEnergy()) * kSpeedOfLight;
    const double qm = system.particle.GetQ() * kChargePerMass / system.particle.GetIonMass(CurrentNuclearData(), CurrentOptions().option);
    const double kick_mrad = qm * Er * e.El_length / (v * v) * 1000.0;
    EXPECT_LT(kick_mrad, 0.0);   // the negative inner cylinder pulls the positive ion in
    EXPECT_NEAR(t.as.LastValue(), kick_mrad, 0.03 * std::fabs(kick_mrad));
    EXPECT_NEAR(t.bs.LastValue(), 0.0, 1e-6);
}

TEST_F(Twinsol, AbsorberSlowsTheIonAndChangesItsCharge)
{
    // Two weak solenoids in long bodies, the foil in the field-free gap between them.
    G_twinsol system{LayerDefaults{}};
    for (int i = 0; i < 2; ++i) {
        o_solenoid& s = system.solenoid[i];
        s.UseSolenoid = true;
        s.FirstHalf = s.SecondHalf = 2.5;
        s.BfieldMax = 0.3;
    }
    system.UpdateOffsets();
    system.MiddleAbsorber = true;
    system.absorberPosition = 5.0;
    system.absorber.SetThickness(5.0, 3);   // mg/cm2 of silicon
    system.ZmQ = 3;
    system.initialRay(x, 0) = 5.0;
    const Trace t(state.state(), system, 250);   // 10 m
    ASSERT_EQ(t.code, G_twinsol::kThrough);

    // Paraxial: the ray crosses the foil at normal incidence.
    const Cproj& ion = system.particle;
    const double E0 = ion.GetEnergy();
    const double E1 = EnergyAfterMaterial(ion, E0, system.absorber, 5.0);
    ASSERT_LT(E1, E0);
    EXPECT_NEAR(t.beta.GetBin(0), BetaFromEnergyPerNucleon(E0), 1e-9);
    EXPECT_NEAR(t.beta.LastValue(), BetaFromEnergyPerNucleon(E1), 1e-6);
    EXPECT_EQ(ion.GetQ(), 18);   // the system's ion is not changed by the trace

    // Each part of the path turns the ray by the Larmor angle of its own rigidity: 18+ at E0 in front of
    // the foil, 15+ at E1 behind it. Splitting at the foil leaves out the small angular momentum the ion
    // carries there (the tails of both fields): 0.3 % of the turn.
    const double zA = system.absorberPosition;
    const double turn = larmorAngle(system, 0.0, zA, BrhoFromEnergy(E0, ion.GetIonMass(CurrentNuclearData(),
            CurrentOptions().option), 18))
                        + larmorAngle(system, zA, t.end_m, BrhoFromEnergy(E1,
                                ion.GetIonMass(CurrentNuclearData(), CurrentOptions().option), 15));
    EXPECT_NEAR(std::atan2(t.ys.LastValue(), t.xs.LastValue()), turn, 5e-3 * std::fabs(turn));
}

TEST_F(Twinsol, IonStoppedInTheAbsorber)
{
    G_twinsol system{LayerDefaults{}};
    system.MiddleAbsorber = true;
    system.absorber.SetThickness(1000.0, 3);   // far beyond the range of 10 MeV/u argon
    const Trace t(state.state(), system, 30);
    EXPECT_EQ(t.code, G_twinsol::kStoppedInAbsorber);
    // Nothing is written at or behind the foil.
    EXPECT_GT(t.beta.GetBin(10), 0.0);
    EXPECT_EQ(t.beta.GetBin(16), 0.0);
}

TEST_F(Twinsol, AssignCopiesTheSystemAndItsIon)
{
    G_twinsol source{LayerDefaults{}};
    source.solenoid[2].UseSolenoid = true;
    source.solenoid[2].BfieldMax = 0.7;
    source.MiddleAbsorber = true;
    source.Step = 0.001;
    source.absorber.SetThickness(3.0, 3);
    source.absorberPosition = 1.0;
    source.particle.SetEnergy(25.0);
    source.initialRay(x, 0) = 2.0;
    source.beamSigmas(y, 0) = 1.5;
    source.systemMatrix(x, a) = 4.0;
    source.ZmQ = 2;
    G_twinsol copy{LayerDefaults{}};
    copy.Assign(source);
    EXPECT_TRUE(copy.solenoid[2].UseSolenoid);
    EXPECT_DOUBLE_EQ(copy.solenoid[2].BfieldMax, 0.7);
    EXPECT_DOUBLE_EQ(copy.solenoid[2].Offset, 0.5944);   // offsets recomputed
    EXPECT_TRUE(copy.MiddleAbsorber);
    EXPECT_DOUBLE_EQ(copy.Step, 0.001);
    EXPECT_DOUBLE_EQ(copy.absorber.GetThicknessUnit3(), 3.0);
    EXPECT_DOUBLE_EQ(copy.absorberPosition, 1.0);
    EXPECT_DOUBLE_EQ(copy.particle.GetEnergy(), 25.0);
    EXPECT_DOUBLE_EQ(copy.initialRay(x, 0), 2.0);
    EXPECT_DOUBLE_EQ(copy.beamSigmas(y, 0), 1.5);
    EXPECT_DOUBLE_EQ(copy.systemMatrix(x, a), 4.0);
    EXPECT_EQ(copy.ZmQ, 2);
}
