// The wedge-angle scan with a stand-in transport whose figures are simple functions of the wedge angle,
// and the minimum of a scan curve.
#include "dialogs/materials/wedge_angle_scan.h"

#include "base/missing_value.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/wedge_angle.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "platform/user_hooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <functional>
#include <vector>

using namespace zefo;

namespace {

// Figures of the wedge angle a (mrad): StDev(X) |a - 12| + 1, StDev(E) |a + 6| + 2; the dispersion a line.
class AngleTransport : public WedgeScanTransport {
public:
    explicit AngleTransport(BLOCK_Wedge& wedge) : m_wedge(wedge) {}
    bool Begin(BLOCK&, int plane) override
    {
        planes.push_back(plane);
        return true;
    }
    WedgeScanPoint Measure() override
    {
        const double a = m_wedge.GetWedgeAngle();
        angles.push_back(a);
        kinds.push_back(m_wedge.GetShapeMode());
        WedgeScanPoint p;
        p.transmitted = transmits(a);
        p.sigmaX_mm = std::fabs(a - 12.0) + 1.0;
        p.sigmaE_MeVu = std::fabs(a + 6.0) + 2.0;
        p.reducedDispersion = dispersion(a);
        p.xOverP = -0.5;
        return p;
    }
    void End() override { ++ends; }

    std::function<bool(double)> transmits = [](double) { return true; };
    std::function<double(double)> dispersion = [](double a) { return 0.1 * a; };
    std::vector<double> angles;
    std::vector<int> kinds;
    std::vector<int> planes;
    int ends = 0;

private:
    BLOCK_Wedge& m_wedge;
};

distribution curveOf(const std::vector<double>& y)
{
    distribution d(0.0, static_cast<double>(y.size() - 1), static_cast<int>(y.size() - 1));
    for (std::size_t i = 0; i < y.size(); ++i)
        d.SetBin(static_cast<int>(i), y[i]);
    return d;
}

struct WedgeScanTest : ::testing::Test {
    test::SeparatorFixture line;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    BLOCK_Wedge& wedge = *line.wedge;
    BLOCK& last = *line.focalSlits;
    AngleTransport transport{wedge};

    WedgeScanTest()
    {
        wedge.SetShapeKind(BLOCK_Wedge::kCurvedShape);
        wedge.SetWedgeAngle(3.5);
    }
};

} // namespace

TEST(AngleOfMinimum, CrossingOfTheTwoSidesOrMissing)
{
    struct Case {
        const char* what;
        std::vector<double> y;   // at x = 0, 1, 2, ...
        double expected;
    };
    const Case cases[] = {
        // Left line through bins 1 and 2 (slope -2), right line through 3 and 4 (slope 2).
        {"lower neighbour on the left", {6, 4, 2, 1, 3, 5, 7}, 2.75},
        {"lower neighbour on the right", {7, 5, 3, 1, 2, 4, 6}, 3.25},
        {"minimum in the first bin", {1, 2, 3, 4, 5}, kMissingValue},
        {"minimum in the last bin", {5, 4, 3, 2, 1}, kMissingValue},
        // A bottom of two equal bins (3 and 4): the lines of slope -/+2 meet between them.
        {"flat bottom of two bins", {7, 5, 3, 1, 1, 3, 5, 7}, 3.5},
        // Three equal bins: the middle one has a flat side, which does not fall towards it.
        {"flat bottom of three bins", {7, 5, 3, 3, 3, 5, 7}, kMissingValue},
        // h = 1 with the lower neighbour on the left: no left pair, the right side (slope 3) mirrored
        // through bin 0.
        {"no left pair", {2, 1, 4, 5, 6}, 2.0 / 3.0},
        // The left pair rises towards the minimum.
        {"left side rising", {2.5, 3, 2, 4, 5}, kMissingValue},
    };
    for (const Case& c : cases) {
        distribution d = curveOf(c.y);
        EXPECT_NEAR(AngleOfMinimum(d), c.expected, 1e-12) << c.what;
    }
}

TEST_F(WedgeScanTest, FindsTheAnglesAndGivesTheWedgeBack)
{
    WedgeAngleScan scan(WedgeAngleScan::kRunsOnChange, 16);
    scan.SetRange(-30.0, 30.0);
    EXPECT_EQ(scan.Run(wedge, last, 1, transport), WedgeAngleScan::Outcome::kFinished);

    // Every angle of the grid as a plain wedge, the plane passed on.
    ASSERT_EQ(transport.angles.size(), 17u);
    EXPECT_DOUBLE_EQ(transport.angles.front(), -30.0);
    EXPECT_DOUBLE_EQ(transport.angles.back(), 30.0);
    for (int kind : transport.kinds)
        EXPECT_EQ(kind, BLOCK_Wedge::kWedgeShape);
    EXPECT_EQ(transport.planes, std::vector<int>{1});
    EXPECT_EQ(transport.ends, 1);
    EXPECT_EQ(wedge.GetWedgeAngle(), 3.5);
    EXPECT_EQ(wedge.GetShapeMode(), BLOCK_Wedge::kCurvedShape);

    EXPECT_TRUE(scan.achromaticValid);
    EXPECT_TRUE(scan.monochromaticValid);
    EXPECT_NEAR(scan.achromatic_mrad, 12.0, 1e-9);
    EXPECT_NEAR(scan.monochromatic_mrad, -6.0, 1e-9);
    EXPECT_DOUBLE_EQ(scan.Curve(kScanSigmaX).GetBin(0), 43.0);
    EXPECT_DOUBLE_EQ(scan.Curve(kScanXOverP).GetBin(0), 0.5);   // stored as its absolute value
    // The rising dispersion has its minimum at -30 and maximum at 30, on both sides of 12: both stay.
    EXPECT_DOUBLE_EQ(scan.Curve(kScanDispersion).GetBin(0), -3.0);
    EXPECT_DOUBLE_EQ(scan.Curve(kScanDispersion).GetBin(16), 3.0);
    EXPECT_EQ(hooks.progressCaptions, std::vector<std::string>{"Wedge calculation"});
    EXPECT_EQ(hooks.progressStops, 1);
}

TEST_F(WedgeScanTest, TheDispersionExtremeFartherFromTheAchromaticAngleIsDropped)
{
    struct Case {
        const char* what;
        std::function<double(double)> dispersion;
        int dropped;   // bin set to -777; -1 none
    };
    // Angles -30..30 in 16 bins of 3.75 mrad; the achromatic angle is 12.
    const Case cases[] = {
        // Minimum at bin 2 (-22.5), maximum at bin 6 (0): both below 12, the minimum is farther.
        {"both extremes below", [](double a) { return a <= -22.5 ? -a : (a <= 0 ? a + 45.0 : 45.0 - a * 0.01); }, 2},
        // A falling curve: maximum at -30, minimum at 30, on both sides: nothing dropped.
        {"extremes on both sides", [](double a) { return -a; }, -1},
    };
    for (const Case& c : cases) {
        AngleTransport t(wedge);
        t.dispersion = c.dispersion;
        WedgeAngleScan scan(WedgeAngleScan::kRunsOnChange, 16);
        scan.SetRange(-30.0, 30.0);
        ASSERT_EQ(scan.Run(wedge, last, 0, t), WedgeAngleScan::Outcome::kFinished) << c.what;
        const distribution& d = scan.Curve(kScanDispersion);
        for (int i = 0; i <= 16; ++i)
            EXPECT_EQ(IsMissing(d.GetBin(i)), i == c.dropped) << c.what << " bin " << i;
    }
}

TEST_F(WedgeScanTest, OutcomesOfStatesBreaksAndLostAngles)
{
    // State 1 waits for "Run": nothing is carried.
    WedgeAngleScan waiting(WedgeAngleScan::kWaitsForRun, 16);
    EXPECT_EQ(waiting.Run(wedge, last, 0, transport), WedgeAngleScan::Outcome::kWaiting);
    EXPECT_TRUE(transport.angles.empty());

    // "Run" pressed: running, then finished; a change puts it back to waiting.
    WedgeAngleScan run(WedgeAngleScan::kRunPressed, 16);
    run.SetRange(-30.0, 30.0);
    EXPECT_EQ(run.Run(wedge, last, 0, transport), WedgeAngleScan::Outcome::kFinished);
    EXPECT_EQ(run.state(), WedgeAngleScan::kFinished);
    run.Invalidate();
    EXPECT_EQ(run.state(), WedgeAngleScan::kWaitsForRun);

    // ESC at the third angle: the wedge is given back, state 4 stays, no angles.
    hooks.escapePolls = 0;
    hooks.escapeAtPoll = 3;
    WedgeAngleScan broken(WedgeAngleScan::kRunPressed, 16);
    broken.SetRange(-30.0, 30.0);
    transport.angles.clear();
    EXPECT_EQ(broken.Run(wedge, last, 0, transport), WedgeAngleScan::Outcome::kStopped);
    EXPECT_EQ(transport.angles.size(), 2u);
    EXPECT_EQ(broken.state(), WedgeAngleScan::kRunning);
    EXPECT_FALSE(broken.achromaticValid);
    EXPECT_EQ(wedge.GetWedgeAngle(), 3.5);
    EXPECT_EQ(wedge.GetShapeMode(), BLOCK_Wedge::kCurvedShape);
    hooks.escapeAtPoll = 0;

    // Nothing arrives: every bin -777.
    transport.transmits = [](double) { return false; };
    WedgeAngleScan lost(WedgeAngleScan::kRunsOnChange, 8);
    lost.SetRange(-30.0, 30.0);
    EXPECT_EQ(lost.Run(wedge, last, 0, transport), WedgeAngleScan::Outcome::kNothingArrived);
    EXPECT_TRUE(IsMissing(lost.Curve(kScanSigmaE).GetBin(4)));

    // Only positive angles arrive: the X minimum at 12 is still found, the E minimum (at -6) lies in a
    // lost bin and is not: kept as 0.
    transport.transmits = [](double a) { return a > 0.0; };
    WedgeAngleScan half(WedgeAngleScan::kRunsOnChange, 16);
    half.SetRange(-30.0, 30.0);
    EXPECT_EQ(half.Run(wedge, last, 0, transport), WedgeAngleScan::Outcome::kFinished);
    EXPECT_FALSE(half.monochromaticValid);
    EXPECT_EQ(half.monochromatic_mrad, 0.0);
}

TEST_F(WedgeScanTest, ThePlotsOfTheScan)
{
    WedgeAngleScan scan(WedgeAngleScan::kRunsOnChange, 16);
    scan.SetRange(-30.0, 30.0);
    ASSERT_EQ(scan.Run(wedge, last, 1, transport), WedgeAngleScan::Outcome::kFinished);
    const WedgeAnglePlotSpec spec = WedgeAnglePlotsOf(scan, 1, "W1", "F2");
    EXPECT_EQ(spec.caption, "W1 calculations for F2");
    EXPECT_EQ(spec.direction, "Vertical direction");
    struct Expected {
        int curve;
        const char* yTitle;
        double yMin, yMax;
        double mark;
    };
    const Expected expected[4] = {
        {kScanSigmaX, "StDev(Y) [mm]", 0.0, 1.1 * 43.0, 12.0},
        // -3..3: the lower pad 0.3, then 5 % of the span 6.3.
        {kScanDispersion, "Red.Dispersion [mm/%]", -3.3, 3.0 + 0.05 * 6.3, 12.0},
        {kScanSigmaE, "StDev(E) [MeV/u]", 0.0, 1.1 * 38.0, -6.0},
        {kScanXOverP, "|X/P| [mm/(MeV/c)]", 0.45, 0.55, -6.0},
    };
    for (int k = 0; k < 4; ++k) {
        const WedgeAnglePlot& p = spec.plots[static_cast<std::size_t>(k)];
        const Expected& e = expected[k];
        EXPECT_EQ(p.curve, e.curve) << k;
        EXPECT_EQ(p.yTitle, e.yTitle) << k;
        EXPECT_NEAR(p.yMin, e.yMin, 1e-12) << k;
        EXPECT_NEAR(p.yMax, e.yMax, 1e-12) << k;
        EXPECT_TRUE(p.angleMark) << k;
        EXPECT_NEAR(p.angle_mrad, e.mark, 1e-9) << k;
        EXPECT_DOUBLE_EQ(p.xMin, -33.0) << k;
        EXPECT_DOUBLE_EQ(p.xMax, 33.0) << k;
        EXPECT_EQ(p.zeroMark, k == 1) << k;
    }
    EXPECT_EQ(WedgeAnglePlotsOf(scan, 0, "W1", "F2").plots[0].yTitle, "StDev(X) [mm]");
}

TEST_F(WedgeScanTest, TheLineTransportAgreesWithTheFormulae)
{
    // 42Si through the separator: the dispersion at the wedge and the imaging second half make the
    // position width at the focal slits smallest near the formulae's achromatic angle.
    line.TuneTo(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
    BLOCK_Wedge_Dlg geometry(wedge);
    geometry.lastBlock = &last;
    geometry.ComputeWedgeGeometry();
    double achromatic = 0.0, monochromatic = 0.0;
    CalculateWedgeAngle(achromatic, monochromatic, geometry);
    ASSERT_FALSE(IsMissing(achromatic));

    std::unique_ptr<WedgeScanTransport> program = ProgramWedgeScanTransport(CalculationContextOf(line.state()));
    WedgeAngleScan scan(WedgeAngleScan::kRunsOnChange, 32);
    scan.SetRange(geometry.negativeAngleLimit_mrad, geometry.positiveAngleLimit_mrad);
    ASSERT_EQ(scan.Run(wedge, last, 0, *program), WedgeAngleScan::Outcome::kFinished);
    // Both angles agree with the formulae within the scan's step (5.2 mrad): the formulae are linear in the
    // position, the transport follows the full range-energy relation and the beam's spread.
    const double step = (geometry.positiveAngleLimit_mrad - geometry.negativeAngleLimit_mrad) / 32;
    EXPECT_TRUE(scan.achromaticValid);
    EXPECT_TRUE(scan.monochromaticValid);
    EXPECT_NEAR(scan.achromatic_mrad, achromatic, step);
    EXPECT_NEAR(scan.monochromatic_mrad, monochromatic, step);
    EXPECT_EQ(wedge.GetWedgeAngle(), 3.5);
}
