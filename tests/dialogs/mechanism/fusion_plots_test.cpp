// The fusion plots as data on a fake reaction with known radii, barriers and limits: ranges, curves, marks,
// labels, and the potential maps with their colour scales.
#include "dialogs/mechanism/fusion_plots.h"

#include "base/missing_value.h"
#include "options/s_option.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

FusionPlotReaction fake(double Lgrazing, double LmaxRint, int Lcrit)
{
    FusionPlotReaction r;
    r.view.Lgrazing = Lgrazing;
    r.view.LmaxRint = LmaxRint;
    r.view.Lcrit = Lcrit;
    r.view.Ldirect = Lcrit + 5;
    r.view.k_perfm = 2.0;
    r.view.transmission = [](int L) { return 1.0 / (1.0 + std::exp(L - 10.0)); };
    r.view.compoundFormation = [](int) { return 0.5; };
    r.LVanishing = 40;
    r.projectileName = "$48$Ca";
    r.targetName = "$208$Pb";
    r.compoundName = "$256$No";
    r.EperA = 4.5;
    r.Ecm = 175.0;
    r.Csum = 11.0;
    r.Rint = 14.0;
    r.Rsum = 12.0;
    r.Lsharp = 30.0;
    r.VBass = 170.0;
    r.RBass = 13.0;
    r.coulomb = [](double R) { return 1600.0 / R; };
    r.nuclear = [](double R) { return -100.0 / (1.0 + std::exp((R - 11.0) / 0.7)); };
    r.centrifugal = [](double R, double L) { return 0.02 * L * (L + 1.0) / (R * R) * 100.0; };
    r.total = [r](double R, double L) { return r.coulomb(R) + r.nuclear(R) + r.centrifugal(R, L); };
    r.barrierScan = [](int L) { return std::pair<double, double>{170.0 + L, 13.0 - 0.01 * L}; };
    r.closestApproach = [](double, int L) { return 12.0 + 0.1 * L; };
    return r;
}

} // namespace

// A small L max: the barrier plot still runs to L = 20, the probability plot to Lmax + 20; the L marks sit
// between L critical and L max.
TEST(FusionPlots, SmallLmaxRanges)
{
    const s_option o;
    const FusionPlotReaction r = fake(3.0, 2.5, 2);
    const PlotWindowContents barrier = BarrierPlot(o, r);
    ASSERT_EQ(barrier.panels.size(), 2u);
    EXPECT_DOUBLE_EQ(barrier.panels[0].xMax, 20.0);
    EXPECT_EQ(barrier.curves[0].GetNumberOfBins(), 20);
    EXPECT_EQ(barrier.panels[0].curves.size(), 3u);
    EXPECT_EQ(barrier.panels[1].curves.size(), 4u);
    EXPECT_DOUBLE_EQ(barrier.panels[0].xBand->centre, 2.5);
    EXPECT_DOUBLE_EQ(barrier.panels[0].xBand->halfWidth, 0.5);
    EXPECT_DOUBLE_EQ(barrier.panels[0].yBand->centre, 175.0);
    // "Barrier (R-calc)" is the scan's value; "Y - Barrier position" is 0 once i / k passes the position.
    EXPECT_DOUBLE_EQ(barrier.curves[1].GetBin(7), 177.0);
    EXPECT_DOUBLE_EQ(barrier.curves[5].GetBin(20), std::sqrt(12.8 * 12.8 - 100.0));
    EXPECT_EQ(barrier.panels[0].curves[2].legend, "Barrier (Bass, R-fixed @ Rint)");

    DeexcitationChannels channels;
    channels.Compute(3.0, 2, 2, [](int) { return FirstStepDecayRecord{1.0, 0.999, 0.001, 0.0}; });
    const PlotWindowContents probabilities = ProbabilityPlot(o, r, channels);
    EXPECT_DOUBLE_EQ(probabilities.panels[0].xMax, 23.0);
    EXPECT_TRUE(probabilities.panels[1].yLog);
    EXPECT_NEAR(probabilities.panels[1].yMin, 0.9 * 0.001, 1e-12) << "the smallest channel share";
    EXPECT_FALSE(probabilities.panels[0].yLog) << "P_CN and T at L = 0 are above 0.01";
    FusionPlotReaction hindered = r;
    hindered.view.compoundFormation = [](int) { return 0.005; };
    EXPECT_TRUE(ProbabilityPlot(o, hindered, channels).panels[0].yLog);
}

TEST(FusionPlots, EqualBassCrossSectionsGiveOneCurve)
{
    const s_option o;
    const FusionPlotReaction r = fake(50.0, 40.0, 30);
    FusionBassRun classical{{10, 11, 12, 13}, {0, 50, 60, 70}, {0, 180, 172, 160}, 171.0, 11.5, 12.4, 300.0};
    for (const double quantumSigma : {300.0, 320.0}) {
        SCOPED_TRACE(quantumSigma);
        FusionBassRun quantum = classical;
        quantum.sigma = quantumSigma;
        const PlotWindowContents w = BassPlot(o, r, classical, quantum);
        EXPECT_EQ(w.panels[0].curves.size(), quantumSigma == 300.0 ? 1u : 2u);
        EXPECT_DOUBLE_EQ(w.curves[0].GetBin(0), 50.0) << "the first point takes the second's value";
        EXPECT_DOUBLE_EQ(w.panels[0].yMax, 2.5 * quantumSigma);
        EXPECT_DOUBLE_EQ(w.panels[0].xMin, 11.0);
    }
}

// Every cell of the potential map holds V(R, L); the derivative map's first column is missing; the upper
// scale runs in 17 steps over the three reference potentials, the lower one from 0 when it has positive
// values.
TEST(FusionPlots, PotentialMapsCellsAndScales)
{
    const s_option o;
    const FusionPlotReaction r = fake(20.0, 18.0, 15);
    std::vector<int> rows;
    const FusionPotentialMaps m = PotentialMaps(o, r, [&](int row, int) { rows.push_back(row); });
    EXPECT_DOUBLE_EQ(m.Rmin, 9.6);
    EXPECT_DOUBLE_EQ(m.Rmax, 17.0);
    EXPECT_DOUBLE_EQ(m.Ltop, 21.5);
    EXPECT_EQ(m.rows, 22);
    EXPECT_EQ(rows.size(), 22u);
    ASSERT_EQ(m.potential.size(), 22u * kFusionMapColumns);
    for (int L = 0; L < m.rows; ++L) {
        const FusionMapCell& first = m.derivative[static_cast<std::size_t>(L) * kFusionMapColumns];
        EXPECT_TRUE(IsMissing(first.value)) << L;
        const FusionMapCell& cell = m.potential[static_cast<std::size_t>(L) * kFusionMapColumns + 37];
        EXPECT_DOUBLE_EQ(cell.value, r.total(cell.R, L));
        const FusionMapCell& d = m.derivative[static_cast<std::size_t>(L) * kFusionMapColumns + 37];
        EXPECT_NEAR(d.value, cell.value - r.total(cell.R - m.step, L), 1e-9);
    }
    const double a = r.total(12.0, 0), b = r.total(9.6, 30.0), c = r.total(14.0, 0);
    EXPECT_DOUBLE_EQ(m.potentialScale.start, std::min({a, b, c}));
    EXPECT_NEAR(m.potentialScale.step * kFusionScaleSteps, std::max({a, b, c}) - std::min({a, b, c}), 1e-9);
    EXPECT_EQ(m.derivativeScale.start, 0.0);
    EXPECT_GT(m.derivativeScale.step, 0.0);
}

TEST(FusionPlots, PartialCrossSectionCurvesAndLabels)
{
    s_option o;
    o.Fusion_P_CN = 1;
    o.Fusion_BarrierShape = 0;
    const FusionPlotReaction r = fake(20.0, 18.0, 15);
    PartialCrossSections cs = CalculatePartialCrossSections(o, r.view, 40, DeexcitationChannels{});
    const PlotWindowContents w = PartialCrossSectionPlot(o, r, cs);
    int shown = 0;
    for (int c = 0; c < kPartialClassCount; ++c)
        shown += cs.shown[c] ? 1 : 0;
    ASSERT_EQ(w.panels[0].curves.size(), static_cast<std::size_t>(shown));
    EXPECT_EQ(w.panels[0].curves.front().legend, "Interaction");
    EXPECT_EQ(w.panels[0].curves.back().legend, "Elastic");
    EXPECT_DOUBLE_EQ(w.curves[0].GetBin(3), cs.perL[kInteraction][3]);
    EXPECT_DOUBLE_EQ(w.panels[0].xMax, cs.Ltop + 5.0);
    EXPECT_FALSE(w.panels[0].yLog);
    EXPECT_DOUBLE_EQ(w.panels[0].xBand->centre, 17.5);
    EXPECT_EQ(w.labels[0], "$48$Ca(4.5 MeV/u) + $208$Pb -> $256$No* (E~CM~=175.0 MeV);    [with P~CN~, "
                           "Penetration$classical$]");
    EXPECT_EQ(w.labels[1].rfind("Cross Sections[mb] : Intr=", 0), 0u);
    EXPECT_EQ(w.labels[1].find("EL="), std::string::npos);
    EXPECT_EQ(w.labels[2], "L~crit~=15;  L~ max~$Graz$=20.0;  L~ max~$ZEFO$=18.0;  L~B_fis=0~=40;  Vertical lines "
                           "correspond to L~crit~ &  L~max~");
}
