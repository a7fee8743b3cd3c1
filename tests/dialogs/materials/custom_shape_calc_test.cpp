// The custom-shape calculation on the fragment separator's wedge with a stand-in transport whose mean
// position at the last block is a + b T + c x + q x^2 (T the wedge's tilted thickness in mm, x the centre
// of the wedge's slit), and the polynomial fit of a shape.
#include "dialogs/materials/custom_shape_calc.h"

#include "base/missing_value.h"
#include "beamline/BLOCK_Component.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/CustomShape.h"
#include "nucdata/Compound.h"
#include "numerics/distribution.h"
#include "platform/user_hooks.h"
#include "support/separator_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;

namespace {

constexpr int kShapeTestMicron = 2;
constexpr int kShapeTestMm = 6;

class LinearTransport : public CustomShapeTransport {
public:
    explicit LinearTransport(BLOCK_Wedge& wedge) : m_wedge(wedge) {}
    bool Begin(BLOCK&, int) override { return true; }
    CustomShapePoint Measure() override
    {
        const s_slit_one& slit = m_wedge.Plane(0).Slit();
        const double T = m_wedge.Material().ThicknessInUnit(kShapeTestMm);
        const double x = slit.Center();
        centres.push_back(x);
        widths.push_back(slit.GetWidth());
        thicknesses.push_back(T);
        kinds.push_back(m_wedge.GetShapeMode());
        CustomShapePoint p;
        p.transmitted = true;
        p.positionMean = a + b * T + c * x + q * x * x;
        p.positionMax = p.positionMean + 0.5;
        p.positionSigma = 2.0 + 0.1 * T;
        p.energyMean = 90.0 - 10.0 * T + 0.2 * x;
        p.energyMax = p.energyMean;
        p.energySigma = 0.5;
        return p;
    }
    double a = 1.0, b = -4.0, c = 0.05, q = 0.0;
    std::vector<double> centres, widths, thicknesses;
    std::vector<int> kinds;

private:
    BLOCK_Wedge& m_wedge;
};

struct CustomShapeTest : ::testing::Test {
    test::SeparatorFixture line;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    BLOCK_Wedge_Dlg geometry{*line.wedge};
    CustomShape working;
    CustomShapeCalculation calc{geometry, working};
    LinearTransport transport{*line.wedge};

    CustomShapeTest()
    {
        line.wedge->SetReferenceBlock(line.focalSlits);
        geometry.ComputeWedgeGeometry();
        calc.setupThickness_um = line.wedge->Material().ThicknessInUnit(kShapeTestMicron);
    }
    double setupThickness_mm() const { return calc.setupThickness_um * 0.001; }
};

// Every point inside the slits is solved exactly: a + b T + c x = x_c, the centre's position.
TEST_F(CustomShapeTest, AchromaticThicknessesMeetTheCentralPosition)
{
    ASSERT_DOUBLE_EQ(geometry.lowerSlit_mm, -20.0);
    line.wedge->SetShapeKind(BLOCK_Wedge::kCustomShape);
    ASSERT_EQ(calc.Calculate(16, 20.0, 40.0, transport), CustomShapeCalculation::kDone);
    const double xc = transport.a + transport.b * setupThickness_mm();
    EXPECT_DOUBLE_EQ(calc.centralPosition_mm, xc);
    const distribution& t = *calc.Result(kResultThickness);
    ASSERT_EQ(t.GetNumberOfBins(), 16);
    for (int i = 0; i <= 16; ++i) {
        const double x = t.GetX(i);
        EXPECT_NEAR(t.GetBin(i), (xc - transport.a - transport.c * x) / transport.b, 1e-6) << x;
        EXPECT_NEAR(working.thicknessDistribution()->GetBin(i), 1000.0 * t.GetBin(i), 1e-3) << x;
    }
    // The thickness grows 0.0125 mm per mm: slope per grid step and its angle.
    EXPECT_NEAR(calc.Result(kResultSlope)->GetBin(8), 0.0125 * 2.5, 1e-9);
    EXPECT_NEAR(calc.AngleAtCentre(), 1000.0 * std::atan(0.0125), 1e-6);
    // The sheet's lowest point is 0.
    EXPECT_NEAR(working.heightDistribution()->MinValue(), 0.0, 1e-12);
    // The wedge is a homogeneous plate while it is carried, and gets its kind back.
    for (int kind : transport.kinds)
        EXPECT_EQ(kind, BLOCK_Wedge::kHomogeneous);
    EXPECT_EQ(line.wedge->GetShapeMode(), BLOCK_Wedge::kCustomShape);
}

TEST_F(CustomShapeTest, MonochromaticThicknessesMeetTheCentralEnergy)
{
    calc.mode = CustomShapeCalculation::kMonochromatic;
    ASSERT_EQ(calc.Calculate(16, 20.0, 40.0, transport), CustomShapeCalculation::kDone);
    const double ec = 90.0 - 10.0 * setupThickness_mm();
    const distribution& t = *calc.Result(kResultThickness);
    for (int i = 0; i <= 16; ++i)
        EXPECT_NEAR(t.GetBin(i), (90.0 + 0.2 * t.GetX(i) - ec) / 10.0, 1e-6) << t.GetX(i);
}

TEST_F(CustomShapeTest, TheNarrowSlitFollowsTheGrid)
{
    const struct {
        int points;
        double share;
    } cases[] = {{16, 1.0 / 8}, {32, 1.0 / 4}, {64, 1.0 / 2}, {128, 1.0 / 2}};
    for (const auto& c : cases) {
        transport.widths.clear();
        ASSERT_EQ(calc.Calculate(c.points, 20.0, 40.0, transport), CustomShapeCalculation::kDone);
        const double step = 40.0 / c.points;
        ASSERT_FALSE(transport.widths.empty());
        for (double w : transport.widths)
            EXPECT_NEAR(w, c.share * step, 1e-9) << c.points;
        EXPECT_NEAR(calc.slitWidth_mm, c.share * step, 1e-12);
    }
}

// Points beyond the slit edges are not carried: they continue the line through their two inner
// neighbours (the transport's curvature makes that differ from a solved point).
TEST_F(CustomShapeTest, PointsOutsideTheSlitsContinueTheirNeighbours)
{
    transport.q = 0.002;
    ASSERT_EQ(calc.Calculate(16, 40.0, 80.0, transport), CustomShapeCalculation::kDone);
    for (double x : transport.centres)
        EXPECT_LE(std::fabs(x), 20.0 + 1e-9);
    const distribution& t = *calc.Result(kResultThickness);
    const distribution& mean = *calc.Result(kResultPositionMean);
    int outside = 0;
    for (int i = 0; i <= 16; ++i) {
        const double x = t.GetX(i);
        if (std::fabs(x) <= 20.0)
            continue;
        ++outside;
        const int d = x < 0 ? 1 : -1;
        EXPECT_NEAR(t.GetBin(i), 2.0 * t.GetBin(i + d) - t.GetBin(i + 2 * d), 1e-9) << x;
        EXPECT_NEAR(mean.GetBin(i), 2.0 * mean.GetBin(i + d) - mean.GetBin(i + 2 * d), 1e-9) << x;
    }
    EXPECT_EQ(outside, 8);
    // Inside, the quadratic transport is solved exactly.
    const double xc = transport.a + transport.b * setupThickness_mm();
    const double x = t.GetX(10);
    EXPECT_NEAR(t.GetBin(10), (xc - transport.a - transport.c * x - transport.q * x * x) / transport.b, 1e-6);
}

// Without slits the formula angles cannot be computed: the trials step by the thickness a 0.1 mrad wedge
// adds over twice the narrow slit.
TEST_F(CustomShapeTest, AMissingFormulaAngleStepsFromATenthOfAMilliradian)
{
    line.OpenAllSlits();
    geometry.ComputeWedgeGeometry();
    ASSERT_EQ(calc.Calculate(16, 20.0, 40.0, transport), CustomShapeCalculation::kDone);
    EXPECT_EQ(calc.formulaAchromatic_mrad, kMissingValue);
    const double w = 2.5 / 8.0;
    const double expected = std::max(2.0 * w * std::tan(1e-4), 1e-4 * line.wedge->Material().ThicknessInUnit(7));
    EXPECT_NEAR(calc.step_mm, expected, 1e-15);
    // The first point's three trials (after the central transport) lie one step apart.
    ASSERT_GE(transport.thicknesses.size(), 4u);
    EXPECT_NEAR(transport.thicknesses[2] - transport.thicknesses[1], expected, 1e-12);
    EXPECT_NEAR(transport.thicknesses[3] - transport.thicknesses[2], expected, 1e-12);
}

TEST_F(CustomShapeTest, EscapeLeavesTheWedgeAsItWas)
{
    BLOCK_Wedge& wedge = *line.wedge;
    wedge.SetShapeKind(BLOCK_Wedge::kCustomShape);
    wedge.SetWedgeAngle(7.5);
    const Compound material = wedge.Material();
    const s_slit_one slit = wedge.Plane(0).Slit();
    hooks.escapeAtPoll = 3;
    EXPECT_EQ(calc.Calculate(16, 20.0, 40.0, transport), CustomShapeCalculation::kNotCarried);
    EXPECT_TRUE(calc.stopped);
    EXPECT_FALSE(calc.HasResults());
    // One point in three trials and the central transport were carried before the break.
    EXPECT_EQ(transport.thicknesses.size(), 1u + 2u * 3u);
    EXPECT_EQ(wedge.GetShapeMode(), BLOCK_Wedge::kCustomShape);
    EXPECT_EQ(wedge.GetWedgeAngle(), 7.5);
    EXPECT_TRUE(static_cast<const Ctarget&>(wedge.Material()) == static_cast<const Ctarget&>(material));
    EXPECT_TRUE(wedge.Plane(0).Slit() == slit);
    EXPECT_EQ(hooks.progressStops, 1);
}

TEST_F(CustomShapeTest, CalculationErrorsRestoreTheWedgeToo)
{
    BLOCK_Wedge& wedge = *line.wedge;
    const s_slit_one slit = wedge.Plane(0).Slit();
    struct Dark : LinearTransport {
        using LinearTransport::LinearTransport;
        CustomShapePoint Measure() override { return {}; }
    } dark{wedge};
    EXPECT_EQ(calc.Calculate(16, 20.0, 40.0, dark), CustomShapeCalculation::kNotCarried);
    ASSERT_FALSE(hooks.messages.empty());
    EXPECT_EQ(hooks.messages.back().text, "Transmission at the central axis\nequal to zero!\n\nCheck settings");
    EXPECT_TRUE(wedge.Plane(0).Slit() == slit);

    wedge.SetReferenceBlock(nullptr);
    EXPECT_EQ(calc.Recalculate(transport), CustomShapeCalculation::kNoLastBlock);
    EXPECT_EQ(hooks.messages.back().text, "Choose the Last block for calculation!");
}

// Skipping the transports in a recalculation gives flat curves at the central values, and the plot's
// third label says so.
TEST_F(CustomShapeTest, SkippedRecalculationIsFlatAndLabelled)
{
    ASSERT_EQ(calc.Calculate(16, 20.0, 40.0, transport), CustomShapeCalculation::kDone);
    calc.mode = CustomShapeCalculation::kCurrentProfile;
    hooks.answers = {IDYES, IDNO};   // skip now, carry the next time
    ASSERT_EQ(calc.Recalculate(transport), CustomShapeCalculation::kDone);
    EXPECT_EQ(hooks.messages.back().caption, kSkipCaption);
    EXPECT_FALSE(calc.energyAndPosition);
    const distribution& mean = *calc.Result(kResultPositionMean);
    const distribution& energy = *calc.Result(kResultEnergyMean);
    for (int i = 0; i <= 16; ++i) {
        EXPECT_DOUBLE_EQ(mean.GetBin(i), calc.centralPosition_mm);
        EXPECT_DOUBLE_EQ(energy.GetBin(i), calc.centralEnergy_MeVu);
    }
    DegraderPlotFacts facts;
    facts.modeName = "Current profile";
    facts.lastBlockName = "Focus";
    facts.lowerSlit_mm = -20.0;
    facts.upperSlit_mm = 20.0;
    facts.x0_mm = 20.0;
    facts.l_mm = 40.0;
    const DegraderPlotSpec spec = CustomShapePlots(calc, working, facts);
    ASSERT_EQ(spec.plots.size(), 5u);
    EXPECT_EQ(spec.labels[2].rfind(kSkippedPrefix, 0), 0u);
    EXPECT_TRUE(spec.maximised);
    EXPECT_DOUBLE_EQ(spec.plots[0].xMin, -22.0);
    EXPECT_DOUBLE_EQ(spec.plots[0].xMax, 22.0);
    EXPECT_DOUBLE_EQ(spec.plots[0].slitHalfWidth_mm, 20.0);

    // Answering No carries the beam through every point again.
    ASSERT_EQ(calc.Recalculate(transport), CustomShapeCalculation::kDone);
    EXPECT_TRUE(calc.energyAndPosition);
    EXPECT_EQ(CustomShapePlots(calc, working, facts).labels[2].rfind("Mode: Current profile", 0), 0u);
}

TEST_F(CustomShapeTest, PolynomialShapeIsCarriedThrough)
{
    working.SetShape(16, 20.0, 40.0, true);
    calc.mode = CustomShapeCalculation::kPolynomial;
    calc.polynomial.order = 2;
    calc.polynomial.a[0] = 1.5;
    calc.polynomial.a[1] = 0.01;
    calc.polynomial.a[2] = 1e-4;
    hooks.answers = {IDNO};
    ASSERT_EQ(calc.BuildPolynomialShape(20.0, 40.0, transport), CustomShapeCalculation::kDone);
    const distribution& t = *working.thicknessDistribution();
    for (int i = 0; i <= 16; ++i) {
        const double x = t.GetX(i);
        EXPECT_NEAR(t.GetBin(i), 1000.0 * (1.5 + 0.01 * x + 1e-4 * x * x), 1e-9);
    }
    // Every point was carried with the polynomial's thickness under the slit at its place.
    ASSERT_EQ(transport.centres.size(), 1u + 17u);
    EXPECT_NEAR(transport.thicknesses[1], 1.5, 1e-12);   // the centre first
    EXPECT_NEAR(transport.centres[1], 0.0, 1e-12);
}

struct FitCase {
    const char* what;
    int order;
    double left, right;
    const char* message;
};

TEST(PolynomialFit, RefusesBadSettings)
{
    CustomShape shape;
    shape.SetShape(16, 20.0, 40.0, true);   // x = -20, -17.5, ..., 20
    const FitCase cases[] = {
        {"order 4 on 6 points", 4, -20.0, -7.5, kNotEnoughFitPoints},
        {"order 4 on 7 points", 4, -20.0, -5.0, ""},
        {"reversed bounds", 2, 5.0, 5.0, kReversedFitBounds},
        {"beyond the shape", 2, 30.0, 40.0, kFitBoundsOutside},
    };
    for (const auto& c : cases) {
        const PolynomialFitResult r = FitPolynomial(shape, c.order, c.left, c.right);
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.ok, std::string(c.message).empty()) << c.what;
    }
}

TEST(PolynomialFit, AQuadraticShapeGivesItsCoefficients)
{
    CustomShape shape;
    shape.SetShape(32, 40.0, 80.0, true);
    distribution& t = *shape.thicknessDistribution();
    for (int i = 0; i <= 32; ++i) {
        const double x = t.GetX(i);
        t.SetBin(i, 1000.0 * (1.2 - 0.004 * x + 2.5e-5 * x * x));
    }
    const PolynomialFitResult r = FitPolynomial(shape, 2, -30.0, 30.0);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_NEAR(r.coefficients[0], 1.2, 1e-6);
    EXPECT_NEAR(r.coefficients[1], -0.004, 1e-6);
    EXPECT_NEAR(r.coefficients[2], 2.5e-5, 1e-6);
    ASSERT_GE(r.report.size(), 12u);
    EXPECT_EQ(r.report[0], "Polynom order : 2");
    EXPECT_EQ(r.report[1], "Boundaries (mm):  Left=-30.0;   Right=30.0");
    EXPECT_EQ(r.report[4], "I_start=4;   I_stop=28;   N_points=25");
    EXPECT_EQ(r.report[8], "coef0 =  1.200000e+00  [mm^(+1)]");
    // One row per point after the table head; the first row is x = -30.
    EXPECT_EQ(r.report.size(), 15u + 25u);
    EXPECT_EQ(r.report[15].substr(0, 18), "|   1 |    -30.00 ");
}

TEST(PolynomialFit, DefaultBoundsLieInsideTheSlits)
{
    double left = 0.0, right = 0.0;
    DefaultFitBounds(-20.0, 30.0, left, right);
    EXPECT_DOUBLE_EQ(left, -15.0);
    EXPECT_DOUBLE_EQ(right, 25.0);
}

} // namespace
