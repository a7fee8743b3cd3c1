// The inclination scan of a compensating dipole: the minimum of each element between the grid points
// (end points, parabola vertices, zero crossings, negative elements, collinear points) on elements given
// as functions of the angle, and on the separator line with a compensating dipole behind D1 that the line
// is the same after the scan and after ESC.
#include "beamline/line_in_force.h"
#include "dialogs/optics/inclination_scan.h"

#include "beamline/BLOCK_D6.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_sweeps.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "session/Session.h"
#include "support/separator_fixture.h"

#include "compensated_separator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

// The same function of the angle for all eight elements, element e scaled by (e + 1).
InclinationSampler functionSampler(std::function<double(double)> f)
{
    return [f](double angle, std::array<double, kCompensationElements>& elements) {
        for (int e = 0; e < kCompensationElements; ++e)
            elements[static_cast<std::size_t>(e)] = (e + 1) * f(angle);
        return true;
    };
}

} // namespace

TEST(InclinationScan, FindsEachElementsSmallestValueBetweenTheGridPoints)
{
    struct Row {
        const char* what;
        double min_deg, max_deg;
        std::function<double(double)> f;
        double angle, value;      // of element 0 (element e reports (e + 1) x value at the same angle)
        double angleTolerance;    // degrees
    };
    const Row rows[] = {
        // The grid runs 0..25 in steps of 0.25: a vertex at 7.3 lies between two points.
        {"a parabola, its vertex between points", 0, 25, [](double a) { return (a - 7.3) * (a - 7.3) + 2.0; },
         7.3, 2.0, 1e-9},
        {"range given the wrong way round", 25, 0, [](double a) { return (a - 7.3) * (a - 7.3) + 2.0; }, 7.3,
         2.0, 1e-9},
        {"smallest at the first point", 0, 25, [](double a) { return a + 3.0; }, 0.0, 3.0, 0.0},
        {"smallest at the last point", 0, 25, [](double a) { return 30.0 - a; }, 25.0, 5.0, 1e-12},
        {"exactly zero at a grid point", 0, 25, [](double a) { return std::pow(a - 12.5, 3); }, 12.5, 0.0, 0.0},
        // a^2 - 50 crosses 0 at sqrt(50) = 7.0711 between 7.0 and 7.25; the parabola of the angle against
        // the value through the three points is good to 1e-4 degrees there.
        {"a sign change next to the smallest point", 0, 25, [](double a) { return a * a - 50.0; },
         std::sqrt(50.0), 0.0, 1e-4},
        {"a straight line through 0", 0, 25, [](double a) { return 2.0 * (a - 10.1); }, 10.1, 0.0, 1e-9},
        {"negative at the three central points", 0, 25,
         [](double a) { return -((a - 12.6) * (a - 12.6) + 1.5); }, 12.6, -1.5, 1e-9},
        // 1e17 + 256 |a - 10|: around its smallest point the three values differ by 64 on 1e17, below what a
        // parabola fit can resolve; the fit finds them collinear (no vertex, c2 = 0) or close to it. The
        // smallest point must stand, not a division by zero.
        {"three points collinear to rounding", 0, 25, [](double a) { return 1e17 + 256.0 * std::fabs(a - 10.0); },
         10.0, 1e17, 0.25},
        {"negative range of angles", -10, -2, [](double a) { return (a + 4.33) * (a + 4.33) + 0.5; }, -4.33, 0.5,
         1e-9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const InclinationScanResult r = ScanInclination(row.min_deg, row.max_deg, functionSampler(row.f), {});
        ASSERT_TRUE(r.scanned);
        EXPECT_FALSE(r.stopped);
        EXPECT_LT(r.min_deg, r.max_deg);
        ASSERT_EQ(r.curves.size(), static_cast<std::size_t>(kCompensationElements));
        EXPECT_EQ(r.curves[0].GetNumberOfBins(), 100);
        for (int e = 0; e < kCompensationElements; ++e) {
            SCOPED_TRACE(kCompensationElementTable[static_cast<std::size_t>(e)].name);
            const ElementMinimum& m = r.minima[static_cast<std::size_t>(e)];
            EXPECT_NEAR(m.angle_deg, row.angle, row.angleTolerance);
            EXPECT_TRUE(std::isfinite(m.angle_deg));
            EXPECT_NEAR(m.value, (e + 1) * row.value, 1e-6 * (e + 1) * std::max(1.0, std::fabs(row.value)));
        }
    }
}

TEST(InclinationScan, PlotFramesHoldTheirCurvesAndBandsMarkTheMinima)
{
    // Element q: (a - 5)^2 + 1; element q + 4: (a - 9)^2 - 20 (crossing 0 at 9 +- sqrt(20)).
    const InclinationSampler sample = [](double a, std::array<double, kCompensationElements>& elements) {
        for (int q = 0; q < kInclinationPlots; ++q) {
            elements[static_cast<std::size_t>(q)] = (a - 5.0) * (a - 5.0) + 1.0;
            elements[static_cast<std::size_t>(q + 4)] = (a - 9.0) * (a - 9.0) - 20.0;
        }
        return true;
    };
    const InclinationScanResult r = ScanInclination(0.0, 25.0, sample, {});
    ASSERT_TRUE(r.scanned);
    const double crossing = 9.0 - std::sqrt(20.0);   // the first point of smallest |value| is below 9
    for (int q = 0; q < kInclinationPlots; ++q) {
        SCOPED_TRACE(q);
        const InclinationPlotFrame& f = r.frames[static_cast<std::size_t>(q)];
        // Smallest -20 (x 1.05, less 0.5), largest 401 at 25 (x 1.05, plus 0.5).
        EXPECT_NEAR(f.yMin, -20.0 * 1.05 - 0.5, 1e-9);
        EXPECT_NEAR(f.yMax, 401.0 * 1.05 + 0.5, 1e-9);
        EXPECT_NEAR(f.bandCentre_deg, 0.5 * (5.0 + crossing), 1e-3);
        EXPECT_NEAR(f.bandHalfWidth_deg, 0.5 * std::fabs(5.0 - crossing), 1e-3);
        EXPECT_STREQ(r.curves[static_cast<std::size_t>(q)].GetDimensionText(), (std::to_string(q) + "-0").c_str());
    }
    // Two minima at one angle still draw a band of 1e-4 degrees.
    const InclinationScanResult same = ScanInclination(0.0, 25.0, functionSampler([](double a) {
                                                           return (a - 5.0) * (a - 5.0) + 1.0;
                                                       }),
                                                       {});
    EXPECT_DOUBLE_EQ(same.frames[0].bandHalfWidth_deg, 1e-4);
    EXPECT_NEAR(same.frames[0].yMin, 1.0 * 0.95 - 0.5, 1e-9);
}

TEST(InclinationScan, OrdersItsRangeAndWidensEqualEnds)
{
    struct Row {
        double min, max, orderedMin, orderedMax;
    };
    for (const Row& row : {Row{25, 0, 0, 25}, Row{3, 3, 3, 4}, Row{-5, -7, -7, -5}, Row{0, 25, 0, 25}}) {
        SCOPED_TRACE(row.min);
        double a = row.min, b = row.max;
        OrderInclinationRange(a, b);
        EXPECT_EQ(a, row.orderedMin);
        EXPECT_EQ(b, row.orderedMax);
    }
}

namespace {

// The separator line with a compensating dipole between D1 and the dispersive slits, recalculated.
struct CompensatedLine {
    SeparatorFixture line;
    BLOCK_D6* dipole;

    CompensatedLine() : dipole(&AddCompensatingDipole(line)) {}
    BeamLine& beamLine() { return *line.state().lineSetup.line; }

    // Every optical block's own and cumulative maps, in line order.
    std::vector<OPTICAL_MATRIX> matrices()
    {
        std::vector<OPTICAL_MATRIX> all;
        for (BLOCK* b = beamLine().head(); b; b = b->GetNext())
            if (auto* optic = dynamic_cast<BLOCK_Optic*>(b)) {
                all.push_back(optic->OwnMatrix());
                all.push_back(optic->CumulativeMatrix());
            }
        return all;
    }
};

struct DipoleState {
    double inclination, angle, radius, length;
    int order;
    bool second;
    OPTICAL_MATRIX own;
    SecondOrderSet ownSecond;
    bool operator==(const DipoleState&) const = default;
};

DipoleState stateOf(BLOCK_D6& d)
{
    return {d.GetInclinationAngle(), d.GetAngle(),        d.GetRadius(), d.GetLength(true), d.GetCalculate2Order(),
            d.HasSecondOrderMatrix(), d.OwnMatrix(), d.OwnSecondOrder()};
}

} // namespace

TEST(InclinationScan, LineComesBackAfterTheScanAfterEscAndWithoutABlockToMatch)
{
    struct Row {
        const char* what;
        int escapeAtPoint;   // -1: never
        bool matchSomething;
        bool scanned, stopped;
        int pointsSampled;
    };
    const Row rows[] = {
        {"a whole scan", -1, true, true, false, 101},
        {"ESC at point 40", 40, true, false, true, 40},
        {"ESC before the first point", 0, true, false, true, 0},
        {"nothing to match", -1, false, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CompensatedLine fixture;
        const std::vector<OPTICAL_MATRIX> before = fixture.matrices();
        const DipoleState dipoleBefore = stateOf(*fixture.dipole);
        int polls = 0;
        int sampled = 0;
        ScanHooks hooks;
        hooks.escapePressed = [&] { return polls++ == row.escapeAtPoint; };
        hooks.progress = [&](int, const std::string&) { ++sampled; };
        BLOCK* match = row.matchSomething ? static_cast<BLOCK*>(fixture.line.focalSlits) : nullptr;
        const InclinationScanResult r = InclinationScan(*fixture.dipole, match, 0.0, 25.0, hooks);
        EXPECT_EQ(r.scanned, row.scanned);
        EXPECT_EQ(r.stopped, row.stopped);
        EXPECT_EQ(sampled, row.pointsSampled);
        EXPECT_TRUE(stateOf(*fixture.dipole) == dipoleBefore);
        EXPECT_TRUE(fixture.matrices() == before);
    }
}

TEST(InclinationScan, ElementsFollowTheMatchedBlocksCumulativeMap)
{
    CompensatedLine fixture;
    const InclinationScanResult r = InclinationScan(*fixture.dipole, fixture.line.focalSlits, 0.0, 25.0, {});
    ASSERT_TRUE(r.scanned);
    // At the reported minimum of (x|d) set by hand, the line's (x|d) at the focal slits is that value.
    const ElementMinimum m = r.minima[2];
    fixture.dipole->SetInclinationAngle(r.curves[2].GetX(40));
    fixture.dipole->DeriveGeometry();
    fixture.dipole->CalculateMatrix(0);
    RecalculateBeamLine(fixture.beamLine());
    const auto* matched = dynamic_cast<BLOCK_Optic*>(PreviousOpticBlock(fixture.line.focalSlits));
    ASSERT_NE(matched, nullptr);
    EXPECT_NEAR(matched->CumulativeMatrix()(0, 5), r.curves[2].GetBin(40), 1e-9);
    EXPECT_NEAR(matched->CumulativeMatrix()(2, 2), r.curves[4].GetBin(40), 1e-9);
    EXPECT_GE(m.angle_deg, 0.0);
    EXPECT_LE(m.angle_deg, 25.0);
    // The curve changes with the inclination: the dipole really is scanned.
    EXPECT_NE(r.curves[2].GetBin(0), r.curves[2].GetBin(100));
}
