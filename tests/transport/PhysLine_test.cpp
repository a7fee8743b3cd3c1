#include "transport/PhysLine.h"

#include "base/installed.h"
#include "beamline/s_slit_one.h"
#include "nucdata/kinematics.h"
#include "nucdata/NuclearData.h"
#include "numerics/MATRIX.h"
#include "options/Options.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

// The fragment's charge-state table follows the options, so each test installs its own, and nuclear data
// for the masses of the traces' momenta.
class PhysLineTest : public ::testing::Test {
protected:
    Options options;
    ScopedInstall<Options> installed{options};
    NuclearData nuclear;
    ScopedInstall<NuclearData> installedNuclear{nuclear};
    const Creglage kFragment{options.option, 50, 82, 50};   // 132Sn
};

} // namespace

TEST_F(PhysLineTest, TracesStartAroundTheCentreEnergy)
{
    const PhysLine line(kFragment, 2.5, 1.5, 100.0, 4.0);
    // Edge traces at E -+ W and E -+ 3W; the size trace carries no extra energy spread at first.
    const double expected[PhysLine::kTraces] = {96.0, 104.0, 88.0, 112.0, 0.0};
    for (int i = 0; i < PhysLine::kTraces; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(line.TraceEnergy(i), expected[i]);
    }
    // The two inner traces sit symmetrically about the axis: the centroids are exactly 0.
    EXPECT_EQ(line.MeanX(), 0.0);
    EXPECT_EQ(line.MeanY(), 0.0);
    EXPECT_DOUBLE_EQ(line.SizeX(), 2.5);
    EXPECT_DOUBLE_EQ(line.SizeY(), 1.5);
    EXPECT_TRUE(line.Ion().SameIon(kFragment));
}

TEST_F(PhysLineTest, CentroidsFollowOnlyTheInnerTraces)
{
    PhysLine line(kFragment, 2.5, 1.5, 100.0, 4.0);
    line.SetX(0, 3.0);
    line.SetX(1, 5.0);
    line.SetY(0, -2.0);
    line.SetY(1, -1.0);
    EXPECT_DOUBLE_EQ(line.MeanX(), 4.0);
    EXPECT_DOUBLE_EQ(line.MeanY(), -1.5);

    // The outer traces and the size trace spread the envelope but do not move its centre.
    for (int i : {2, 3, 4}) {
        line.SetX(i, 40.0 * i);
        line.SetY(i, -25.0 * i);
    }
    EXPECT_DOUBLE_EQ(line.MeanX(), 4.0);
    EXPECT_DOUBLE_EQ(line.MeanY(), -1.5);
}

TEST_F(PhysLineTest, EnergiesAreNeverNegative)
{
    // A width larger than a third of the centre energy would put trace 2 below zero: it has stopped.
    PhysLine line(kFragment, 1.0, 1.0, 10.0, 4.0);
    EXPECT_EQ(line.TraceEnergy(2), 0.0);
    EXPECT_DOUBLE_EQ(line.TraceEnergy(0), 6.0);

    // Slowed down past zero in a material.
    line.SetEnergy(0, -0.5);
    EXPECT_EQ(line.TraceEnergy(0), 0.0);
    line.SetEnergy(1, 7.25);
    EXPECT_DOUBLE_EQ(line.TraceEnergy(1), 7.25);
}

TEST_F(PhysLineTest, EnergyWidthAddsTheExtraSpreadInQuadrature)
{
    PhysLine line(kFragment, 0.0, 0.0, 100.0, 2.356);
    EXPECT_DOUBLE_EQ(line.MeanEnergy(), 100.0);
    EXPECT_NEAR(line.TraceEnergyWidth(), 2.0, 1e-12);   // |E0 - E1| / 2.356
    EXPECT_NEAR(line.EnergyWidth(), 2.0, 1e-12);
    line.SetEnergy(4, 1.5);
    EXPECT_NEAR(line.EnergyWidth(), 2.5, 1e-12);
    EXPECT_NEAR(line.LowEnergy(), 97.5, 1e-12);
    EXPECT_NEAR(line.HighEnergy(), 102.5, 1e-12);

    // A width beyond the energy: the low edge stays at 0, as do the traces.
    line.SetEnergies(1.0, 3.0);
    const double expected[PhysLine::kTraces] = {0.0, 4.0, 0.0, 10.0, 3.0};
    for (int i = 0; i < PhysLine::kTraces; ++i)
        EXPECT_DOUBLE_EQ(line.TraceEnergy(i), expected[i]) << i;
    EXPECT_EQ(line.LowEnergy(), 0.0);
}

// ---- Slit cuts -------------------------------------------------------------------------------------------

namespace {

// A set of four edge traces rising with momentum in the slit's plane: traces 2, 0, 1, 3 at -3, -1, 1, 3
// mm, momenta 100 MeV/c plus the position (a dispersion of 1 mm per MeV/c).
SlitCutTraces risingSet()
{
    SlitCutTraces t;
    const double c[4] = {-1.0, 1.0, -3.0, 3.0};
    for (int i = 0; i < 4; ++i) {
        t.c[i] = c[i];
        t.o[i] = 0.5 * c[i] + 0.25;
        t.p[i] = 100.0 + c[i];
    }
    return t;
}

SlitCutTraces fallingSet()
{
    SlitCutTraces t = risingSet();
    for (double& c : t.c)
        c = -c;
    return t;
}

void expectSame(const SlitCutTraces& a, const SlitCutTraces& b)
{
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.c[i], b.c[i]);
        EXPECT_EQ(a.o[i], b.o[i]);
        EXPECT_EQ(a.p[i], b.p[i]);
    }
}

} // namespace

TEST(SlitCutOfTraces, LeavesTracesInsideOrWithoutSpreadAlone)
{
    struct Case {
        const char* name;
        SlitCutTraces traces;
        double a, b;
    };
    SlitCutTraces noSpread = risingSet();
    noSpread.c[1] = noSpread.c[0];
    const Case cases[] = {
        {"all four inside", risingSet(), -10.0, 10.0},
        {"edges given the other way round", fallingSet(), 3.0, -3.0},
        {"inner traces on one position", noSpread, 0.0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlitCutTraces t = c.traces;
        EXPECT_FALSE(SlitCutOfTraces(t, c.a, c.b, 1.0, 64));
        expectSame(t, c.traces);
    }
}

TEST(SlitCutOfTraces, ASetBeyondAJawCollapsesOntoIt)
{
    struct Case {
        const char* name;
        SlitCutTraces traces;
        double a, b;
        double expected[4];   // traces 0..3
    };
    const Case cases[] = {
        {"rising set below the slit", risingSet(), 10.0, 20.0, {9.8, 10.2, 9.5, 10.5}},
        {"rising set above the slit", risingSet(), -30.0, -10.0, {-10.2, -9.8, -10.5, -9.5}},
        // Falling with momentum: trace 3 is the lowest, trace 1 the lower inner one.
        {"falling set below the slit", fallingSet(), 10.0, 20.0, {10.2, 9.8, 10.5, 9.5}},
        {"falling set above the slit", fallingSet(), -30.0, -10.0, {-9.8, -10.2, -9.5, -10.5}},
        // A 0.4 mm slit about 20.2 mm acts as 1 mm wide: its lower jaw is at 19.7 mm.
        {"narrow slit", risingSet(), 20.0, 20.4, {19.5, 19.9, 19.2, 20.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlitCutTraces t = c.traces;
        EXPECT_TRUE(SlitCutOfTraces(t, c.a, c.b, 2.0, 64));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(t.c[i], c.expected[i], 1e-12) << i;
    }
}

TEST(SlitCutOfTraces, ASlitBelowOneMillimetreActsAsOneMillimetreWide)
{
    // Cutting into the set (not only beyond it), the narrow slit and the 1 mm slit about the same centre
    // give the same traces.
    for (double centre : {0.0, 1.3, -2.6}) {
        SCOPED_TRACE(centre);
        SlitCutTraces narrow = risingSet(), wide = risingSet();
        EXPECT_TRUE(SlitCutOfTraces(narrow, centre - 0.2, centre + 0.2, 1.0, 64));
        EXPECT_TRUE(SlitCutOfTraces(wide, centre - 0.5, centre + 0.5, 1.0, 64));
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(narrow.c[i], wide.c[i], 1e-12) << i;
            EXPECT_NEAR(narrow.p[i], wide.p[i], 1e-12) << i;
        }
    }
}

TEST(SlitCutOfTraces, ACutKeepsTheGaussianPartInsideAndMovesMomentaAlong)
{
    // A jaw at -0.5 mm cuts the low side; the beam core (mean 0, sigma 1 mm) is kept from 1 mm beyond the
    // jaw. The inner traces stand at mean -+ sigma of the Gaussian truncated to [-1.5, 3].
    SlitCutTraces t = risingSet();
    ASSERT_TRUE(SlitCutOfTraces(t, -0.5, 10.0, 1.0, 2000));
    const double a = -1.5, b = 3.0;
    const auto phi = [](double x) { return std::exp(-x * x / 2.0) / std::sqrt(2.0 * M_PI); };
    const auto Phi = [](double x) { return 0.5 * (1.0 + std::erf(x / std::sqrt(2.0))); };
    const double Z = Phi(b) - Phi(a);
    const double mean = (phi(a) - phi(b)) / Z;
    const double sigma = std::sqrt(1.0 + (a * phi(a) - b * phi(b)) / Z - mean * mean);
    EXPECT_NEAR(t.c[2], a, 1e-9);
    EXPECT_NEAR(t.c[3], b, 1e-9);
    EXPECT_NEAR(t.c[0], mean - sigma, 0.005);
    EXPECT_NEAR(t.c[1], mean + sigma, 0.005);
    // The other plane and the momenta lie on straight lines through the traces: they follow exactly.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(t.p[i], 100.0 + t.c[i], 1e-9);
        EXPECT_NEAR(t.o[i], 0.5 * t.c[i] + 0.25, 1e-9);
    }
}

namespace {

class PhysLineOpticsTest : public ::testing::Test {
protected:
    PhysLineOpticsTest() { state.state().nuclear.massNumberMasses = true; }
    ScopedSession state;
    const Creglage kFragment{state.state().options.option, 50, 82, 50};   // 132Sn

    // (x|x), (x|d), (y|y), (y|d) in a unit matrix.
    static MATRIX matrix(double xx, double xd, double yy, double yd, int units = kUnitsMillimetre)
    {
        MATRIX M(6, 6);
        M.SetUnit();
        M.SetUnits(units);
        M(kCoordX, kCoordX) = xx;
        M(kCoordX, kCoordD) = xd;
        M(kCoordY, kCoordY) = yy;
        M(kCoordY, kCoordD) = yd;
        return M;
    }
    double percentOff(const PhysLine& line, int i, double p0) const
    {
        return (line.TraceMomentum(i) - p0) / p0 * 100.0;
    }
};

} // namespace

TEST_F(PhysLineOpticsTest, EdgeTracesMoveByTheirMomentumDeviation)
{
    PhysLine line(kFragment, 2.0, 1.0, 100.0, 1.0, 64);
    line.ShiftX(1.0);
    line.ShiftY(-0.5);
    const double p0 = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), kFragment, 100.0,
                                                   0.0);
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = line.GetX(i);
        y[i] = line.GetY(i);
    }
    line.ApplyOptics(matrix(-1.5, 2.0, 3.0, 0.5), p0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(line.GetX(i), -1.5 * x[i] + 2.0 * percentOff(line, i, p0), 1e-9);
        EXPECT_NEAR(line.GetY(i), 3.0 * y[i] + 0.5 * percentOff(line, i, p0), 1e-9);
        EXPECT_FALSE(line.XFlag(i));
    }
    // The outer traces stay outside the inner ones.
    EXPECT_LT(line.GetX(2), line.GetX(0));
    EXPECT_GT(line.GetX(3), line.GetX(1));
    // Without extra energy spread the half sizes are only magnified.
    EXPECT_NEAR(line.SizeX(), 3.0, 1e-12);
    EXPECT_NEAR(line.SizeY(), 3.0, 1e-12);

    // With one, its momentum spread adds in quadrature through the dispersion.
    line.SetEnergy(4, 0.5);
    const double d4 = line.MomentumSpread() / p0 * 100.0;
    EXPECT_GT(d4, 0.0);
    line.ApplyOptics(matrix(1.0, 2.0, 1.0, 0.0), p0);
    EXPECT_NEAR(line.SizeX(), std::hypot(3.0, 2.0 * d4), 1e-12);
    EXPECT_NEAR(line.SizeY(), 3.0, 1e-12);
}

TEST_F(PhysLineOpticsTest, NegativeDispersionKeepsTheOuterTracesOutside)
{
    PhysLine line(kFragment, 0.0, 0.0, 100.0, 1.0, 64);
    const double p0 = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), kFragment, 100.0,
                                                   0.0);
    line.ApplyOptics(matrix(1.0, -2.0, 1.0, -0.5), p0);
    // The set now falls with momentum: trace 2 (lowest energy) highest, trace 3 lowest; nothing repaired.
    EXPECT_GT(line.GetX(2), line.GetX(0));
    EXPECT_GT(line.GetX(0), line.GetX(1));
    EXPECT_GT(line.GetX(1), line.GetX(3));
    EXPECT_GT(line.GetY(2), line.GetY(0));
    EXPECT_LT(line.GetY(3), line.GetY(1));
    for (int i : {2, 3}) {
        EXPECT_FALSE(line.XFlag(i)) << i;
        EXPECT_FALSE(line.YFlag(i)) << i;
    }
}

TEST_F(PhysLineOpticsTest, DispersionOfAMatrixInCentimetresIsTakenInMillimetres)
{
    PhysLine mm(kFragment, 0.0, 0.0, 100.0, 1.0, 64), cm(kFragment, 0.0, 0.0, 100.0, 1.0, 64);
    const double p0 = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), kFragment, 100.0,
                                                   0.0);
    mm.ApplyOptics(matrix(1.0, 2.0, 1.0, 0.0), p0);
    cm.ApplyOptics(matrix(1.0, 0.2, 1.0, 0.0, kUnitsCentimetre), p0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(cm.GetX(i), mm.GetX(i), 1e-9) << i;
}

TEST_F(PhysLineOpticsTest, NoReferenceMomentumLeavesTheTracesAlone)
{
    for (double p0 : {0.0, -1.0}) {
        SCOPED_TRACE(p0);
        PhysLine line(kFragment, 2.0, 1.0, 100.0, 1.0, 64);
        line.ShiftX(1.0);
        line.ApplyOptics(matrix(-1.5, 2.0, 3.0, 0.5), p0);
        EXPECT_NEAR(line.MeanX(), 1.0, 1e-12);
        EXPECT_EQ(line.SizeX(), 2.0);
        EXPECT_EQ(line.SizeY(), 1.0);
    }
}

TEST_F(PhysLineOpticsTest, RepairOrderPutsACrossedOuterTraceBackOnTheLine)
{
    PhysLine line(kFragment, 0.0, 0.0, 100.0, 1.0, 64);
    // Trace 2 has crossed trace 0 in X; trace 3 is in order; Y is untouched.
    const double x[4] = {0.0, 2.0, 1.0, 3.0};
    for (int i = 0; i < 4; ++i)
        line.SetX(i, x[i]);
    line.RepairOrder();
    const double p0 = line.TraceMomentum(0), p1 = line.TraceMomentum(1), p2 = line.TraceMomentum(2);
    EXPECT_NEAR(line.GetX(2), 2.0 * (p2 - p0) / (p1 - p0), 1e-9);
    EXPECT_LT(line.GetX(2), 0.0);
    EXPECT_TRUE(line.XFlag(2));
    EXPECT_FALSE(line.YFlag(2));
    EXPECT_EQ(line.GetX(3), 3.0);
    EXPECT_FALSE(line.XFlag(3));
    EXPECT_DOUBLE_EQ(line.TraceEnergy(2), 97.0);   // energies are never changed here

    // A trace whose energy is already out of order keeps its position.
    PhysLine wrong(kFragment, 0.0, 0.0, 100.0, 1.0, 64);
    for (int i = 0; i < 4; ++i)
        wrong.SetX(i, x[i]);
    wrong.SetEnergy(2, 99.5);
    wrong.RepairOrder();
    EXPECT_EQ(wrong.GetX(2), 1.0);
    EXPECT_FALSE(wrong.XFlag(2));
}

TEST_F(PhysLineOpticsTest, ShiftsMoveOnlyTheEdgeTraces)
{
    PhysLine line(kFragment, 2.0, 1.0, 100.0, 1.0, 64);
    line.ShiftX(4.0);
    line.ShiftY(-3.0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(line.GetX(i), 4.0, 1e-9) << i;
        EXPECT_NEAR(line.GetY(i), -3.0, 1e-9) << i;
    }
    EXPECT_EQ(line.SizeX(), 2.0);
    EXPECT_EQ(line.SizeY(), 1.0);
}

TEST_F(PhysLineOpticsTest, SlitsCutMomentaAndTheEnergiesFollow)
{
    // A dispersive envelope cut on its high-momentum side loses energy spread, not mean position only.
    PhysLine line(kFragment, 0.0, 0.0, 100.0, 1.0, 64);
    const double p0 = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), kFragment, 100.0,
                                                   0.0);
    line.ApplyOptics(matrix(1.0, 20.0, 1.0, 0.0), p0);
    const double widthBefore = line.EnergyWidth();
    const double highBefore = line.TraceEnergy(3);
    s_slit_one horizontal, vertical;
    horizontal.SetEdges(-50.0, 2.0, 0, 1);
    vertical.SetUsed(false);
    line.ApplySlits(horizontal, vertical, 20.0, 0.0);
    EXPECT_LT(line.TraceEnergy(3), highBefore);
    EXPECT_LT(line.EnergyWidth(), widthBefore);
    EXPECT_LE(line.GetX(3), 3.0 + 1e-9);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(line.TraceMomentum(i), p0 * (1.0 + line.GetX(i) / 20.0 / 100.0), p0 * 1e-4) << i;

    // Slits not in use change nothing.
    PhysLine open(kFragment, 0.0, 0.0, 100.0, 1.0, 64);
    open.ApplyOptics(matrix(1.0, 20.0, 1.0, 0.0), p0);
    horizontal.SetUsed(false);
    const double x3 = open.GetX(3);
    open.ApplySlits(horizontal, vertical, 20.0, 0.0);
    EXPECT_EQ(open.GetX(3), x3);
    EXPECT_EQ(open.TraceEnergy(3), 101.0 + 2.0);
}

TEST_F(PhysLineOpticsTest, ResetTracesTakesTheNewIonAndKeepsPositions)
{
    PhysLine line(kFragment, 2.0, 1.0, 100.0, 1.0, 64);
    line.ShiftX(1.5);
    const Creglage produced(state.state().options.option, 48, 80, 48);
    line.ResetTraces(produced, 80.0, 2.0);
    EXPECT_TRUE(line.Ion().SameIon(produced));
    EXPECT_DOUBLE_EQ(line.TraceEnergy(3), 86.0);
    EXPECT_DOUBLE_EQ(line.ExtraEnergySpread(), 2.0);
    EXPECT_NEAR(line.MeanX(), 1.5, 1e-12);
    EXPECT_NEAR(line.TraceMomentum(0), MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(),
                                                                    produced, 78.0, 0.0), 1e-9);
}

// The traces' momenta are taken with the masses of the contexts the line is given, not with those in
// force: the installed session counts mass numbers, the other one has the tabulated masses.
TEST_F(PhysLineOpticsTest, MomentaTakeTheContextsTheLineIsGiven)
{
    test::OwnSession other;
    const Options& options = other.state().options;
    const NuclearData& nuclear = other.state().nuclear;
    const PhysLine line(options, nuclear, kFragment, 2.0, 1.0, 100.0, 1.0, 64);
    for (int i = 0; i < PhysLine::kEdgeTraces; ++i) {
        const double E = line.TraceEnergy(i);
        const double expected = MomentumFromEnergyPerNucleon(options, nuclear, kFragment, E, 0.0);
        ASSERT_NE(MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), kFragment, E, 0.0),
                  expected) << i;
        EXPECT_EQ(line.TraceMomentum(i), expected) << i;
    }
}
