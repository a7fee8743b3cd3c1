// The two-solenoid calculation: its grid and trace steps, the matrix curves against drift optics, the
// solenoid field settings, matrices against the ray trace for a paraxial ray, a trace that stops, the
// place lists and positions, the messages for the trace's codes and the values the window shows.
#include "utilities/twinsol_calculation.h"

#include "base/number_text.h"
#include "beamline/G_twinsol.h"
#include "nucdata/kinematics.h"
#include "support/installed_session.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

constexpr int kX = 0, kT = 1, kY = 2, kP = 3, kR = 4, kA = 5;

// The utility's system: defaults with its beam sigma and initial ray.
void utilitySystem(G_twinsol& system)
{
    system.beamSigmas = BEAM(1, 20, 1, 20, 0, 0);
    system.initialRay = BEAM(5, 20, -5, 25, 0, 0);
    system.UpdateOffsets();
}

double curveAt(TwinsolCalculation& calc, int group, int coordinate, double z)
{
    return calc.Curve(TwinsolCurveIndex(group, coordinate)).Interpolate(z, 2, false);
}

class TwinsolCalculationTest : public testing::Test {
protected:
    TwinsolCalculationTest() { utilitySystem(system); }
    test::InstalledSession state;
    G_twinsol system{LayerDefaults{}};
    TwinsolCalculation calc{state.state().options, state.state().nuclear};
};

} // namespace

TEST(TwinsolGrid, BinCountFollowsRangeAndStepAndStaysBounded)
{
    struct Row {
        const char* what;
        double maxDistance, step;
        int bins;
    };
    const Row rows[] = {
        {"defaults: 7.4 / 0.04 + 1", 7.4, 0.002, 186},
        {"range a whole number of points", 0.8, 0.002, 21},
        {"range shorter than one point", 0.01, 0.002, 1},
        {"step at its floor", 7.4, 1e-5, 37001},
        {"step of zero", 7.4, 0.0, 1},
        {"negative step", 7.4, -0.002, 1},
        {"negative range", -3.0, 0.002, 1},
        {"not a number", std::nan(""), 0.002, 1},
        {"infinite range", INFINITY, 0.002, 1},
        {"a range too long for memory", 1e12, 1e-5, kTwinsolMaxBins},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TwinsolBinCount(row.maxDistance, row.step), row.bins) << row.what;
}

TEST_F(TwinsolCalculationTest, CurvesBeforeTheFirstCalculationAndTheValidFlag)
{
    EXPECT_FALSE(calc.ResultsValid());
    for (int i = 0; i < kTwinsolCurveCount; ++i) {
        EXPECT_EQ(calc.Curve(i).GetNumberOfBins(), 4) << i;
        EXPECT_DOUBLE_EQ(calc.Curve(i).GetXMax(), 1.0) << i;
    }
    // The scan's silent calculation leaves the flag as it is; only the interactive one sets it.
    calc.Calculate(system, TwinsolMode::Silent);
    EXPECT_FALSE(calc.ResultsValid());
    calc.Calculate(system, TwinsolMode::Interactive);
    EXPECT_TRUE(calc.ResultsValid());
    EXPECT_TRUE(calc.MarkStale());
    EXPECT_FALSE(calc.ResultsValid());
    EXPECT_FALSE(calc.MarkStale());
}

TEST_F(TwinsolCalculationTest, DefaultGridAndTraceSteps)
{
    // No field: the trace runs straight, so its last point shows how far it went.
    system.solenoid[0].BfieldMax = 0.0;
    EXPECT_EQ(calc.Calculate(system, TwinsolMode::Interactive), G_twinsol::kThrough);
    ASSERT_EQ(calc.BinCount(), 186);
    // Point k lies where the trace stores it, 20 steps of 2 mm apart: the grid reaches 7.44 m, the first
    // point at or beyond the 7.4 m to plot.
    EXPECT_NEAR(calc.Curve(0).GetStep(), 0.04, 1e-12);
    EXPECT_NEAR(calc.Curve(0).GetXMax(), 7.44, 1e-12);
    for (int i = 0; i < kTwinsolCurveCount; ++i)
        EXPECT_EQ(calc.Curve(i).GetNumberOfBins(), 186) << i;

    // 3720 steps of 2 mm reach 7.44 m, where the last matrix point is too: trace and matrices agree there.
    const double tanT = std::tan(0.020);
    const double traced = calc.Curve(TwinsolCurveIndex(kTwinsolTraceGroup, kX)).LastValue();
    EXPECT_NEAR(traced, 5.0 + 7440.0 * tanT, 1e-6);
    EXPECT_NEAR(calc.Curve(TwinsolCurveIndex(kTwinsolRayGroup, kX)).LastValue(), 5.0 + 7.44 * 20.0, 1e-6);
    // Point 0 is the entrance itself.
    EXPECT_EQ(calc.Curve(TwinsolCurveIndex(kTwinsolTraceGroup, kX)).GetBin(0), 5.0);
    EXPECT_EQ(calc.Curve(kTwinsolTimeCurve).GetBin(0), 0.0);
}

// The time of flight the window shows at a place is the path to that place over the speed: a magnetic field
// never changes the speed, a ray on the axis stays on it through the coils, and a ray without field runs
// straight. Checked at the coil places and at the distance to plot (7.4 m, between two trace points).
TEST_F(TwinsolCalculationTest, TimeOfFlightIsThePathOverTheSpeed)
{
    struct Row {
        const char* what;
        bool coil;
        double a_mrad, b_mrad;   // initial angles of a ray starting on the axis
    };
    const Row rows[] = {{"on the axis through the coil", true, 0.0, 0.0},
                        {"on the axis without field", false, 0.0, 0.0},
                        {"straight at 20 and 25 mrad without field", false, 20.0, 25.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        system.solenoid[0].UseSolenoid = row.coil;
        system.initialRay = BEAM(0, row.a_mrad, 0, row.b_mrad, 0, 0);
        system.UpdateOffsets();
        ASSERT_EQ(calc.Calculate(system, TwinsolMode::Interactive), G_twinsol::kThrough);
        const double speed_mns = BetaFromEnergyPerNucleon(system.particle.GetEnergy()) * 0.299792458;
        const double ta = std::tan(row.a_mrad * 1e-3), tb = std::tan(row.b_mrad * 1e-3);
        const double pathPerLength = std::sqrt(1.0 + ta * ta + tb * tb);
        const std::vector<std::string> places = TwinsolPlaceList(system);
        for (int place = 0; place < static_cast<int>(places.size()); ++place) {
            SCOPED_TRACE(places[static_cast<std::size_t>(place)]);
            const double z = TwinsolPlacePosition(system, place);
            const double expected_ns = z * pathPerLength / speed_mns;
            EXPECT_NEAR(calc.Curve(kTwinsolTimeCurve).Interpolate(z, 2, false), expected_ns, 1e-6 * expected_ns + 1e-9);
            const TwinsolShownValues shown = MakeTwinsolShownValues(system, calc, place, place);
            if (shown.tableShown) {
                EXPECT_EQ(shown.timeOfFlight, FormatNumber("%.2f", expected_ns));
            }
        }
    }
}

TEST_F(TwinsolCalculationTest, MatrixCurvesOfADriftAndTheirRadiiAndAngles)
{
    // Without a solenoid the system is a drift: sigma_X(z) = sqrt(X0^2 + (z T0)^2) (uncorrelated beam),
    // the ray X0 + z T0; R and A are the sums in quadrature of each group's own values.
    system.solenoid[0].UseSolenoid = false;
    system.MaxDistance = 2.0;
    calc.Calculate(system, TwinsolMode::Interactive);
    for (int k : {0, 10, calc.BinCount()}) {
        SCOPED_TRACE(k);
        const double z = calc.Curve(0).GetX(k);
        const auto value = [&](int group, int c) { return calc.Curve(TwinsolCurveIndex(group, c)).GetBin(k); };
        EXPECT_NEAR(value(kTwinsolSigmaGroup, kX), std::hypot(1.0, 20.0 * z), 1e-9);
        EXPECT_NEAR(value(kTwinsolSigmaGroup, kT), 20.0, 1e-9);
        EXPECT_NEAR(value(kTwinsolSigmaGroup, kY), std::hypot(1.0, 20.0 * z), 1e-9);
        EXPECT_NEAR(value(kTwinsolRayGroup, kX), 5.0 + 20.0 * z, 1e-9);
        EXPECT_NEAR(value(kTwinsolRayGroup, kY), -5.0 + 25.0 * z, 1e-9);
        EXPECT_NEAR(value(kTwinsolRayGroup, kP), 25.0, 1e-9);
        for (int g = 0; g < kTwinsolGroupCount; ++g) {
            EXPECT_NEAR(value(g, kR), std::hypot(value(g, kX), value(g, kY)), 1e-9) << g;
            EXPECT_NEAR(value(g, kA), std::hypot(value(g, kT), value(g, kP)), 1e-9) << g;
        }
        EXPECT_GT(calc.Curve(kTwinsolBetaCurve).GetBin(k), 0.0);
        EXPECT_EQ(calc.Curve(kTwinsolBzCurve).GetBin(k), 0.0);
    }
}

TEST_F(TwinsolCalculationTest, FieldFromCurrentOrCurrentFromField)
{
    // Default coil: CoilLength 0.5944 m, EffRadius 0.21 m, MAconstant 0.03618 T/A;
    // B(0) = MA L / sqrt(R^2 + L^2 / 4) with MA = MAconstant I.
    o_solenoid& s = system.solenoid[0];
    s.state = 1;
    s.Current = 59.0;
    calc.Calculate(system, TwinsolMode::Interactive);
    EXPECT_NEAR(s.BfieldMax, 3.48666, 5e-6);
    EXPECT_DOUBLE_EQ(s.Current, 59.0);

    s.state = 0;
    s.BfieldMax = 2.0;
    calc.Calculate(system, TwinsolMode::Interactive);
    EXPECT_NEAR(s.Current, 33.843, 5e-4);
    EXPECT_NEAR(s.MAconstant * s.Current, 1.22445, 5e-5);
    EXPECT_DOUBLE_EQ(s.BfieldMax, 2.0);
    // The traced field at the coil centre is the field asked for.
    const double centre = calc.Curve(kTwinsolBzCurve).Interpolate(s.Centre(true), 2, false);
    EXPECT_NEAR(centre, 2.0, 0.01);
}

TEST_F(TwinsolCalculationTest, ParaxialRayAgreesBetweenMatricesAndTrace)
{
    // A ray 1 mm off the axis at 1 mrad; the coil in a body long enough for its field to fall off inside,
    // so that at the system's end the trace has met the whole field. The matrices model the coil as a
    // hard-edge field B(0) over the coil length: for a coil 40 radii long that is the field, and matrices
    // and trace agree within 5 % of the ray's largest distance from the axis in every position (at the end
    // the ray has just passed near the axis). For the default coil, 2.8 radii long, B(0) L is 18 % below
    // the field integral 2 B_inf L, so the matrices turn the ray less than the field does; with the
    // soft-edge corrections its distance from the axis at the end still agrees within 5 %.
    const struct {
        const char* what;
        double half, coil, radius;
        bool edges, positionsToo;
    } rows[] = {{"long thin coil", 1.5, 2.0, 0.05, true, true},
                {"long thin coil, hard edges", 1.5, 2.0, 0.05, false, true},
                {"default coil in a long body", 1.0, 0.5944, 0.21, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        system.solenoid[0].FirstHalf = system.solenoid[0].SecondHalf = row.half;
        system.solenoid[0].CoilLength = row.coil;
        system.solenoid[0].EffRadius = row.radius;
        system.EdgeCorrection = row.edges;
        system.initialRay = BEAM(1, 1, 0, 0, 0, 0);
        system.MaxDistance = 2.0 * row.half + 0.5;
        ASSERT_EQ(calc.Calculate(system, TwinsolMode::Interactive), G_twinsol::kThrough);
        const double end = system.TotalLength();
        const double matrixR = curveAt(calc, kTwinsolRayGroup, kR, end);
        const double largestR = calc.Curve(TwinsolCurveIndex(kTwinsolRayGroup, kR)).MaxValue();
        if (row.positionsToo) {
            for (int k = 0; k <= calc.BinCount(); ++k)
                for (int c : {kX, kY})
                    EXPECT_NEAR(calc.Curve(TwinsolCurveIndex(kTwinsolTraceGroup, c)).GetBin(k),
                                calc.Curve(TwinsolCurveIndex(kTwinsolRayGroup, c)).GetBin(k), 0.05 * largestR)
                        << c << " at " << calc.Curve(0).GetX(k);
        } else {
            EXPECT_NEAR(curveAt(calc, kTwinsolTraceGroup, kR, end), matrixR, 0.05 * matrixR);
        }
        // The field turned the ray: it left the x-z plane.
        EXPECT_GT(std::fabs(curveAt(calc, kTwinsolRayGroup, kY, end)), 0.1 * matrixR);
    }
}

TEST_F(TwinsolCalculationTest, StoppedTraceStillGivesValidMatrixCurves)
{
    system.MiddleAbsorber = true;
    system.absorber.SetThickness(1000.0, 3);   // far beyond the range of 10 MeV/u argon
    system.MaxDistance = 2.0;
    EXPECT_EQ(calc.Calculate(system, TwinsolMode::Interactive), G_twinsol::kStoppedInAbsorber);
    EXPECT_EQ(calc.LastTraceCode(), G_twinsol::kStoppedInAbsorber);
    EXPECT_TRUE(calc.ResultsValid());
    const int last = calc.BinCount();
    EXPECT_GT(calc.Curve(TwinsolCurveIndex(kTwinsolRayGroup, kR)).GetBin(last), 0.0);
    EXPECT_GT(calc.Curve(TwinsolCurveIndex(kTwinsolSigmaGroup, kX)).GetBin(last), 0.0);
    EXPECT_GT(calc.Curve(kTwinsolBetaCurve).GetBin(1), 0.0);
    EXPECT_EQ(calc.Curve(kTwinsolBetaCurve).GetBin(last), 0.0);
    EXPECT_EQ(calc.Curve(TwinsolCurveIndex(kTwinsolTraceGroup, kR)).GetBin(last), 0.0);
}

TEST(TwinsolTraceMessages, EachStopHasItsBox)
{
    struct Row {
        int code;
        const char* text;      // null: no box
        const char* caption;
    };
    const Row rows[] = {
        {G_twinsol::kThrough, nullptr, nullptr},
        {G_twinsol::kStoppedInAbsorber, "Too thick midplane absorber!\nCheck thickness",
         "Projectile stopped in the Absorber!"},
        {G_twinsol::kTurnedBack, "The ion turned back in the solenoid field", "Ion turned back!"},
        {-777, "the ray is out of the electrode", "Solenoid ~ 1"},
        {-1554, "the ray is out of the electrode", "Solenoid ~ 2"},
        {-2331, "the ray is out of the electrode", "Solenoid ~ 3"},
        {-3108, nullptr, nullptr},   // there is no fourth solenoid
        {0, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const auto message = TwinsolTraceMessageFor(row.code);
        ASSERT_EQ(message.has_value(), row.text != nullptr);
        if (message) {
            EXPECT_EQ(message->text, row.text);
            EXPECT_EQ(message->caption, row.caption);
        }
    }
}

TEST_F(TwinsolCalculationTest, PlaceListFollowsTheUsedSolenoids)
{
    // The second solenoid off, the defocusing one on: its seven entries, numbered 3, follow the first's.
    system.solenoid[2].UseSolenoid = true;
    system.solenoid[2].FirstHalf = 0.4;
    system.solenoid[2].SecondHalf = 0.6;
    system.UpdateOffsets();
    const std::vector<std::string> places = TwinsolPlaceList(system);
    ASSERT_EQ(places.size(), 15u);
    EXPECT_EQ(places[0], "1-st solenoid: x0 ");
    EXPECT_EQ(places[6], "1-st solenoid: xF ");
    EXPECT_EQ(places[7], "3-nd solenoid: x0 ");
    EXPECT_EQ(places[10], "3-nd solenoid: xC ");
    EXPECT_EQ(places[14], "Distance to plot rays");

    const o_solenoid& third = system.solenoid[2];
    EXPECT_NEAR(third.Offset, 0.5944, 1e-12);
    for (int p = 0; p < o_solenoid::kPlaceCount; ++p)
        EXPECT_DOUBLE_EQ(TwinsolPlacePosition(system, 7 + p), third.Place(p, true)) << p;
    EXPECT_NEAR(TwinsolPlacePosition(system, 10), 0.5944 + 0.4, 1e-12);
    EXPECT_TRUE(TwinsolPlaceInCoil(system, 8));
    EXPECT_FALSE(TwinsolPlaceInCoil(system, 13));
    EXPECT_FALSE(TwinsolPlaceInCoil(system, 14));
    // The last entry, and a kept selection beyond it (a new dialog's 100), is the plotted range's end.
    EXPECT_DOUBLE_EQ(TwinsolPlacePosition(system, 14), 7.4);
    EXPECT_DOUBLE_EQ(TwinsolPlacePosition(system, 100), 7.4);
    EXPECT_EQ(ClampTwinsolSelection(100, 15), 14);
    EXPECT_EQ(ClampTwinsolSelection(-1, 15), 0);
    EXPECT_EQ(ClampTwinsolSelection(3, 15), 3);

    const std::vector<std::string> parameters = TwinsolParameterList(system);
    ASSERT_EQ(parameters.size(), 13u);
    EXPECT_EQ(parameters[0], "1-st solenoid: B_field Max");
    EXPECT_EQ(parameters[6], "3-nd solenoid: B_field Max");
    EXPECT_EQ(parameters[11], "3-nd solenoid: 2-nd part");
    EXPECT_EQ(parameters[12], "Fragment energy (MeV/u)");
    EXPECT_EQ(TwinsolUsedSolenoid(system, 1), 2);
    EXPECT_EQ(TwinsolUsedSolenoid(system, 2), -1);
}

TEST(TwinsolLists, QuantityAndSelectedPlotEntries)
{
    const std::vector<std::string> q = TwinsolQuantityList();
    ASSERT_EQ(q.size(), 36u);
    const std::pair<int, const char*> expected[] = {
        {0, "01. beam sigma: X"},  {5, "06. beam sigma: A (P&T)"}, {7, "08. beam ray: T (X')"},
        {15, "16. ray trace: P (Y')"}, {18, "19. matrix: X/X"},   {19, "20. matrix: X/T"},
        {22, "23. matrix: T/X"},   {33, "34. matrix: P/P"},       {34, "35. Field: BR"},
        {35, "36. Field: BZ"},
    };
    for (const auto& [i, text] : expected)
        EXPECT_EQ(q[static_cast<std::size_t>(i)], text);
    const std::vector<std::string> plots = TwinsolSelectedPlotList();
    ASSERT_EQ(plots.size(), 6u);
    EXPECT_EQ(plots[0], "1. X");
    EXPECT_EQ(plots[3], "4. P (Y')");
    EXPECT_EQ(plots[5], "6. A (P&T)");
}

TEST_F(TwinsolCalculationTest, ShownValuesBlankBeyondTheRangeOrWhileStale)
{
    const int firstEnd = 6;        // "1-st solenoid: xF "
    const int rangeEnd = 7;        // "Distance to plot rays"
    TwinsolShownValues before = MakeTwinsolShownValues(system, calc, rangeEnd, firstEnd);
    EXPECT_TRUE(before.calculateEnabled);
    EXPECT_FALSE(before.plotEnabled);
    EXPECT_FALSE(before.tableShown);
    EXPECT_EQ(before.table[0][0], "");
    EXPECT_EQ(before.trackingPosition, "7.4 m");
    EXPECT_EQ(before.utilityPosition, "0.594 m");
    EXPECT_EQ(before.blockLength[0], "0.594");
    EXPECT_EQ(before.bField[0], "2");
    EXPECT_EQ(before.systemLength, "0.594");
    EXPECT_EQ(before.absorberName, "");

    calc.Calculate(system, TwinsolMode::Interactive);
    TwinsolShownValues after = MakeTwinsolShownValues(system, calc, firstEnd, firstEnd);
    EXPECT_FALSE(after.calculateEnabled);
    EXPECT_TRUE(after.plotEnabled);
    ASSERT_TRUE(after.tableShown);
    EXPECT_TRUE(after.matrixEnabled);
    const double z = system.TotalLength();
    EXPECT_EQ(after.table[kY][1], FormatNumber("%.2f", curveAt(calc, kTwinsolRayGroup, kY, z)));
    EXPECT_EQ(after.table[kA][2], FormatNumber("%.2f", curveAt(calc, kTwinsolTraceGroup, kA, z)));
    // No material in the way: the energy stays that of the projectile.
    EXPECT_EQ(after.energy, "10");
    EXPECT_NE(after.timeOfFlight, "");

    // A long first solenoid puts its end beyond the plotted range: blanks and no "Matr", results valid.
    system.solenoid[0].SecondHalf = 8.0;
    system.UpdateOffsets();
    calc.Calculate(system, TwinsolMode::Interactive);
    TwinsolShownValues beyond = MakeTwinsolShownValues(system, calc, firstEnd, firstEnd);
    EXPECT_TRUE(beyond.plotEnabled);
    EXPECT_FALSE(beyond.tableShown);
    EXPECT_FALSE(beyond.matrixEnabled);
    EXPECT_EQ(beyond.table[kX][0], "");
    EXPECT_EQ(beyond.energy, "");
    EXPECT_EQ(beyond.timeOfFlight, "");

    system.MiddleAbsorber = true;
    EXPECT_EQ(MakeTwinsolShownValues(system, calc, 0, 0).absorberName, system.absorber.FormulaText(2));
}

TEST_F(TwinsolCalculationTest, BeamTexts)
{
    const TwinsolBeamTexts texts = MakeTwinsolBeamTexts(CurrentOptions(), CurrentNuclearData(), system);
    EXPECT_EQ(texts.projectile, system.particle.Name(1) + "   (10.00 MeV/u)");
    const char* sigma[6] = {"1", "20", "1", "20", "1.41", "28.28"};
    const char* ray[6] = {"5", "20", "-5", "25", "7.07", "32.02"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(texts.sigma[static_cast<std::size_t>(c)], sigma[c]) << c;
        EXPECT_EQ(texts.ray[static_cast<std::size_t>(c)], ray[c]) << c;
    }
    // 40Ar18+ at 10 MeV/u: p/u = sqrt(T^2 + 2 T m_u c^2) = 136.9 MeV/c, times 39.96 u over 18 charges.
    const double p = std::stod(texts.momentum);
    EXPECT_NEAR(p, MomentumPerChargeFromEnergy(CurrentOptions(), CurrentNuclearData(), system.particle, 10.0,
                                               0.0), 5e-5);
    EXPECT_NEAR(p, 0.3039, 0.001);
}
