/*
 * Checks the velocity curves without a window: the partner nucleus of a two-body reaction, the
 * curves along a chain of nuclei, the curves against energy and the text naming the method. The
 * plot functions take their velocities from a model set, replaced here by a fake whose answers
 * identify the model and the nucleus, so expected values can be worked out by hand. The last test
 * turns to the program's own models and uses two sessions with different settings to show which
 * one they read and write.
 */
#include "resultplots/velocity_after_reaction.h"

#include "base/missing_value.h"
#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "reactions/kinematics/convolution_momentum.h"
#include "resultplots/velocity_models_in_force.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/CalculationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zefo {
namespace {

// Each model answers with its own offset and the fragment's Z, so that a value tells which model and which
// body gave it; the two-body model records its bodies.
class FakeModels : public VelocityModelSet {
public:
    // Also shows whether the two-body model was asked at all: it stays empty when a chain has no
    // nuclei.
    std::vector<std::pair<int, int>> twoBodyEjectiles;   // (Z, N) per call
    // The base values of the models lie 0.1 apart while Z adds only 0.0001 each, so the two parts
    // cannot mix: 0.9018 is this model for Z = 18.
    double Borrel(const Celement& f, double) override { return 0.90 + 0.0001 * f.GetZ(); }
    double Rami(const Celement& f, double, bool prefragment) override
    {
        return (prefragment ? 0.80 : 0.70) + 0.0001 * f.GetZ();
    }
    double TwoBody(double, const Celement& ejectile, const Celement&) override
    {
        twoBodyEjectiles.emplace_back(ejectile.GetZ(), ejectile.GetN());
        return 0.60 + 0.0001 * ejectile.GetZ();
    }
    std::pair<double, double> Convolution(const Celement& f, double) override
    {
        return {0.50 + 0.0001 * f.GetZ(), 0.40 + 0.0001 * f.GetZ()};
    }
    double Morrissey(const Celement& f, double E) override { return E < 0 ? -1.0 : 0.30 + 0.0001 * f.GetZ(); }
    double InUse(const Celement& f, double) override { return 0.20 + 0.0001 * f.GetZ(); }
};

const Celement kCalcium(20, 28, -1, 1);   // 48Ca beam
const Celement kBeryllium(4, 5, -1, 1);   // 9Be target

TEST(TwoBodyPartner, FallsBackToElasticOutsideTheTables)
{
    const Celement uranium(92, 146, -1, 1), lead(82, 126, -1, 1);
    // The partner is what remains of projectile plus target once the fragment is taken away. For
    // the transfer case that is Z = 20 + 4 - 19 = 5 and N = 28 + 5 - 28 = 5. The fragment with Z =
    // 40 and N = 140 leaves Z = 134 and N = 132, refused for its Z; Z = 25 from calcium on
    // beryllium would leave Z = -1. N = 0 is still accepted when Z is 1.
    struct Case { const char* what; Celement projectile, target, fragment; bool exists; int Z, N; } cases[] = {
        {"transfer", kCalcium, kBeryllium, Celement(19, 28, -1, 1), true, 5, 5},
        {"partner with N above 200", uranium, lead, Celement(20, 28, -1, 1), false, 0, 0},
        {"partner with Z above 130", uranium, lead, Celement(40, 140, -1, 1), false, 0, 0},
        {"fragment heavier than both", kCalcium, kBeryllium, Celement(25, 33, -1, 1), false, 0, 0},
        {"partner of N 0", kCalcium, kBeryllium, Celement(23, 33, -1, 1), true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Celement> p = TwoBodyPartner(c.projectile, c.target, c.fragment);
        ASSERT_EQ(p.has_value(), c.exists);
        if (p) {
            EXPECT_EQ(p->GetZ(), c.Z);
            EXPECT_EQ(p->GetN(), c.N);
        }
    }
    // Without a partner the two-body curve is the projectile scattered on the target nucleus.
    FakeModels models;
    // Curve 3 is the two-body one. The 0.0092 is 92 x 0.0001, so the ejectile was the uranium
    // projectile and not the fragment with Z = 20.
    const double v = VelocityCurveValue(models, 3, uranium, lead, Celement(20, 28, -1, 1), 100.0);
    EXPECT_DOUBLE_EQ(v, 0.60 + 0.0092);
    EXPECT_EQ(models.twoBodyEjectiles.back(), std::make_pair(92, 146));
}

TEST(VelocityChainPlot, PointsFramesAndMissingPositions)
{
    FakeModels models;
    // Isotopes of Z = 18 over N from -2 to 30: positions below N = 0 name no nucleus.
    VelocityChain chain{0, 2, 18, -2, 31, 28.0};
    const VelocityPlotData d = VelocityChainPlot(models, kCalcium, kBeryllium, chain, 100.0, 12.34);
    const distribution& borrel = d.curves[0];
    // Curve 0 is moved right by 0.02 and curve 7 left by 0.02, so their points at the same N do
    // not share an x.
    EXPECT_NEAR(borrel.GetX(0), -1.98, 1e-12);
    EXPECT_NEAR(d.curves[7].GetX(0), -2.02, 1e-12);
    // Bins 0 and 1 stand for N = -2 and -1 and stay missing; bin 2 is N = 0, the first with a
    // value.
    EXPECT_EQ(borrel.GetBin(0), kMissingValue);
    EXPECT_EQ(borrel.GetBin(1), kMissingValue);
    EXPECT_NEAR(borrel.GetBin(2), 0.9018, 1e-12);
    // The model gives 0.20 + 18 x 0.0001 = 0.2018, and curve 7 is drawn 0.0003 higher.
    EXPECT_NEAR(d.curves[7].GetBin(2), 0.2018 + 0.0003, 1e-12);
    EXPECT_EQ(d.legends[3], "Two-body reaction; AngleLab=12.3 deg");
    EXPECT_EQ(d.legends[7], "velocity being used in calculations of the code");
    // Missing positions stay out of the extremes.
    EXPECT_NEAR(d.min, 0.2021, 1e-12);
    EXPECT_NEAR(d.max, 0.9018, 1e-12);
    // The x axis ends at min(L, R + 2) + 0.4.
    struct Case { double reference; double xMax; } cases[] = {{28.0, 30.4}, {30.0, 31.4}, {35.0, 31.4}};
    for (const Case& c : cases) {
        chain.reference = c.reference;
        const VelocityPlotData f = VelocityChainPlot(models, kCalcium, kBeryllium, chain, 100.0, 0.0);
        EXPECT_DOUBLE_EQ(f.xMin, -2.4);
        EXPECT_DOUBLE_EQ(f.xMax, c.xMax) << c.reference;
    }
}

TEST(VelocityChainPlot, AChainWithoutNucleiGivesAnEmptyForwardFrame)
{
    FakeModels models;
    // The first position lies above the last, so there is nothing to step through.
    const VelocityChain chain{0, 2, 18, -298, -299, 28.0};
    const VelocityPlotData d = VelocityChainPlot(models, kCalcium, kBeryllium, chain, 100.0, 0.0);
    // Both axes must still have a positive length, although no value exists to derive the y limits
    // from.
    EXPECT_LT(d.xMin, d.xMax);
    EXPECT_LT(d.yMin, d.yMax);
    for (const distribution& c : d.curves)
        EXPECT_EQ(c.GetBin(0), kMissingValue);
    EXPECT_TRUE(models.twoBodyEjectiles.empty());
}

TEST(VelocityEnergyPlot, AxisFromTheBeamEnergyAndTheCentreOfMass)
{
    // The axis ends at the beam energy but not below 15: a beam of 10 gives 15, one of 100 gives
    // 100, and 15 is the boundary itself.
    struct Case { double beam, xMax; } cases[] = {{10.0, 15.0}, {100.0, 100.0}, {15.0, 15.0}};
    for (const Case& c : cases) {
        FakeModels models;
        const VelocityPlotData d =
            VelocityEnergyPlot(models, kCalcium, kBeryllium, Celement(18, 26, -1, 1), c.beam, 10, 0.0, 48.0 / 57.0);
        EXPECT_DOUBLE_EQ(d.xMin, 5.0);
        EXPECT_DOUBLE_EQ(d.xMax, c.xMax);
        // Ten steps make eleven points, so index 10 is the end of the axis. Curve 0 has no
        // sideways shift here, unlike in the chain plot.
        EXPECT_DOUBLE_EQ(d.curves[0].GetX(10), c.xMax);
        // Curve 3 is raised by 0.0001 above the model's 0.6018.
        EXPECT_NEAR(d.curves[3].GetBin(0), 0.6018 + 0.0001, 1e-12);
        // Curve 7 does not ask the models: it is the centre-of-mass velocity passed in, without
        // the lift it has in the chain plot.
        EXPECT_DOUBLE_EQ(d.curves[7].GetBin(5), 48.0 / 57.0);
        EXPECT_EQ(d.legends[7], "velocity of the center-of-mass");
        // The top of the frame is the highest curve, Borrel with 0.9018, plus 0.1.
        EXPECT_NEAR(d.yMax, 0.9018 + 0.1, 1e-12);
    }
}

TEST(VelocityMethodLabel, AngleOrExceedingFlag)
{
    // Method 4 shows the angle, rounded to two decimals, in the place where the other methods show
    // the exceeding flag. The last argument sets the symmetry text in each case.
    EXPECT_EQ(VelocityMethodLabel(4, 12.345, true, false),
              "Velocity : from 2-body reaction;  Angle (beam-spectrometer) : 12.35 deg;   A_beam/2 symmetry : NO");
    EXPECT_EQ(VelocityMethodLabel(1, 12.345, false, true),
              "Velocity : Calculation(V.Borrel);  Flag of Exceeding : NO;   A_beam/2 symmetry : YES");
    EXPECT_EQ(VelocityMethodLabel(3, 0.0, true, false),
              "Velocity : Convolution;  Flag of Exceeding : YES;   A_beam/2 symmetry : NO");
}


// The program's models answer from the session they are given, not from the installed one: the model in
// use is the given session's (Borrel there, Morrissey in the installed one), and the convolution leaves its
// record in the given session's state only.
TEST(VelocityModelsInForce, AnswerFromTheSessionTheyAreGiven)
{
    test::InstalledSession installed;
    test::OwnSession own;
    // The two sessions ask for different methods, so the answer of InUse tells which of them was
    // read.
    own.state().options.option.Velocity_Method = 1;
    installed.state().options.option.Velocity_Method = 5;
    const Cproj& beam = *own.state().lineSetup.projectile;
    const Celement projectile(beam.GetZ(), beam.GetN(), -1, 1);
    const Celement silicon(14, 28, -1, 1);
    const double E = beam.GetEnergy();

    VelocityModelsInForce models(CalculationContextOf(own.state()), projectile, kBeryllium, nullptr, 0.0);
    // A precondition for the next line: if both models gave the same value, it could not tell the
    // sessions apart.
    ASSERT_NE(models.Borrel(silicon, E), models.Morrissey(silicon, E));
    EXPECT_EQ(models.InUse(silicon, E), models.Borrel(silicon, E));

    // Taken as a copy before the convolution runs, to compare the installed session's record with
    // itself afterwards.
    const ConvolutionResult untouched = installed.state().calculation.convolutionResult;
    const std::pair<double, double> peakAndMean = models.Convolution(silicon, E);
    // A reference into the given session: it shows the record the call above has just written,
    // with the peak matching the first value of the pair and the mean the second.
    const ConvolutionResult& record = own.state().calculation.convolutionResult;
    EXPECT_GT(peakAndMean.first, 0.0);
    EXPECT_EQ(peakAndMean, std::make_pair(record.peakVelocityRatio, record.meanVelocityRatio));
    EXPECT_EQ(installed.state().calculation.convolutionResult, untouched);
}

} // namespace
} // namespace zefo
