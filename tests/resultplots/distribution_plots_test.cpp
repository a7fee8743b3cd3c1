// Distributions after a block: command ids to block and kind, the kind tables, and the run over a
// transport that leaves known distributions in the blocks.
#include "beamline/line_in_force.h"
#include "resultplots/distribution_plots.h"

#include "base/missing_value.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "nucdata/kinematics.h"
#include "beamline/block_kinds.h"
#include "nucdata/Celement.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/distrFour.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/TransportFlags.h"
#include "transport/block_rates.h"
#include "transport/transport_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// The coordinate set handed over at a stop: momentum the axis over P0 -+ 30 MeV/c (P0 = 10 x Z), the
// intensity a Gaussian of sigma 10 MeV/c about P0, E = P / 10, X = 0.5 (P - P0) mm, Y the ramp of 1e-5
// per bin about 0 that the transport seeds a set with (the median plane), X angle = 0.2 (P - P0) mrad,
// Y angle 2 mrad with three times the ramp, and the half-widths Pd, Pu, Ed, Eu, dXd, dXu, dYd, dYu
// constant at 1 .. 8.
void FillStopSet(distrFour& set, double P0)
{
    set.SetAxisCode(distrFour::kMomentum);
    for (int i = 0; i < set.Count(); ++i)
        set.Spectrum(i).SetRange(P0 - 30.0, P0 + 30.0);
    const distribution2& axis = set.Spectrum(distrFour::kMomentum);
    for (int j = 0; j <= set.Bins(); ++j) {
        const double dP = axis.GetGridX(j) - P0;
        const double ramp = -0.5e-5 * set.Bins() + 1e-5 * j;
        const double values[distrFour::kCoordinateCount] = {
            std::exp(-dP * dP / 200.0), P0 + dP, (P0 + dP) / 10.0, 0.5 * dP, ramp, 0.2 * dP, 2.0 + 3.0 * ramp,
            1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
        for (int i = 0; i < set.Count(); ++i)
            set.Spectrum(i).SetBin(j, values[i]);
    }
    for (int i = 0; i < set.Count(); ++i)
        set.Spectrum(i).ResetStatistics();
    set.ClearReady();
}

// The kinematics matrix of a two-body product: n = 32 over -+50 mrad, every cell within 50 mrad of the beam
// axis weighted 1, branch 1 at 100 MeV/u and branch 2 at 80 MeV/u; a production energy spread of sigma
// 2 MeV/u about 0.
void FillKinematics(MatrixKinem& m)
{
    constexpr int n = 32;
    constexpr double thetaMax = 50.0;
    m.Allocate(n);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = -thetaMax + 2.0 * thetaMax * i / n, y = -thetaMax + 2.0 * thetaMax * j / n;
            const bool inside = std::hypot(x, y) <= thetaMax;
            const auto cell = static_cast<std::size_t>(m.CellIndex(i, j));
            m.Layer(0)[cell] = m.Layer(1)[cell] = inside ? 1.0 : 0.0;
            m.Layer(2)[cell] = 100.0;
            m.Layer(3)[cell] = 80.0;
        }
    for (int plane = 0; plane < 2; ++plane)
        m.AngleAxis(plane)->SetRange(-thetaMax, thetaMax);
    m.GetDistribution()->SetRange(40.0, 140.0);
    m.EnergySpread()->SetGauss(-10.0, 10.0, 0.0, 2.0);
}

// Leaves in every block a Gaussian momentum about 10 x Z MeV/c and positions/angles of width 2; counts
// the calls, answers -777 for the nuclei it cannot carry. With a stop-at set naming a block it hands over
// FillStopSet there (and for fragments of reaction kinematics the matrix of FillKinematics) with the
// record of `stop`, unless the nucleus is lost before the block.
class GaussTransport : public FragmentTransport {
public:
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 0; }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }
    double TransportFragment(Ccalc& f, ObmenStruct*, distrFour* stopAt, int, int, int) override
    {
        ++calls;
        if (f.GetZ() == lostZ)
            return kMissingValue;
        if (stopAt) {
            previousAsked = flags->stopAtPrevious;
            if (f.GetZ() == lostBeforeBlockZ)
                return 0.0;
            FillStopSet(*stopAt, 10.0 * f.GetZ());
            if (IsKinematicsMechanism(f.GetMechanism()))
                FillKinematics(line->TargetBlock()->Kinematics());
            flags->stopAtRecord = stop;
            flags->stopAtRecord.reached = true;
            return 0.0;
        }
        for (BLOCK* b = line->head(); b; b = b->GetNext()) {
            for (int i = 0; i < 2; ++i)
                if (distribution* m = b->MomentumDistribution(i))
                    m->SetGauss(-30.0, 30.0, 10.0 * f.GetZ(), 5.0);
            for (int plane = 0; plane < 2; ++plane) {
                b->Plane(plane).PositionBeforeSlits()->SetGauss(-8.0, 8.0, 0.0, 2.0);
                b->Plane(plane).PositionAfterSlits()->SetGauss(-8.0, 8.0, 0.0, 2.0);
                b->Plane(plane).AngleDistribution()->SetGauss(-8.0, 8.0, 0.0, 2.0);
            }
        }
        return 0.5;
    }
    BeamLine* line = nullptr;
    TransportFlags* flags = nullptr;
    StopAtRecord stop;
    int calls = 0;
    int lostZ = -1;
    int lostBeforeBlockZ = -1;
    bool previousAsked = false;
};

class NoStop : public DistributionRunMonitor {
public:
    void SetProgress(int percent) override { last = percent; }
    bool StopRequested() override { return stopAfter >= 0 && ++polls > stopAfter; }
    int last = -1;
    int stopAfter = -1;
    int polls = 0;
};

// Target, stripper, material "M", dipole "D"; beam 1e9 pps; every fragment with transmissions 1.
struct PlotLine {
    ScopedSession state;
    Session& g = state.state();
    BeamLine& line = CurrentBeamLine();
    BLOCK* material = CreateBlock(blockkind::kMaterial, "M", nullptr);
    BLOCK* dipole = CreateBlock(blockkind::kDipole, "D", nullptr);
    GaussTransport transport;

    PlotLine()
    {
        line.TargetBlock()->Material().SetThickness(1000.0, 3);
        g.lineSetup.projectile->SetIntensity(1e9, Cproj::kPps);
        g.lineSetup.calcBlock->LineChanged();
        for (BLOCK* b = line.head(); b; b = b->GetNext())
            b->CreateDistributions();
        transport.line = &line;
        transport.flags = &g.calculation.transportFlags;
        g.lineSetup.secondFragment = std::make_unique<Creglage>(*g.lineSetup.settingFragment);
        g.options.option.plotScope = 0;   // keep the current fragment as set by the test
    }
    void add(int Z, int N, double sigma_mb, int mechanism = 0)
    {
        Ccalc f(Z, N);
        f.SetValuesToOne();
        f.SetMechanism(mechanism);
        f.SetValue(Ccalc::kCrossSectionTarget, sigma_mb);
        f.SetValue(Ccalc::kCrossSectionStripper, 0.0);
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(f));
    }
    DistributionPlotModel run(BLOCK& block, int kind, int count, NoStop& monitor)
    {
        return ComputeDistributionsAfterBlock(CurrentBlockRateContext(&block), transport, g.options,
                                              g.nuclear,
                                              g.lineSetup, g.calculation.transportFlags, block, kind, count,
                                              monitor);
    }
};

} // namespace

TEST(DistributionPlotPlan, CommandIdsGiveBlockAndKind)
{
    PlotLine l;
    struct Row {
        const char* what;
        int id;
        const BLOCK* block;
        int kind, plots;
    };
    const Row rows[] = {
        {"momentum popup, Target: plotted at the stripper", 38301, l.line.StripperAsBlock(), 4, 2},
        {"X popup, Target: the target as matter", 37301, l.line.head(), 13, 2},
        {"energy popup on a material", 38801 + 2, l.material, 16, 3},
        {"energy popup, Target: the stripper, plain energy", 38801, l.line.StripperAsBlock(), 5, 2},
        {"block selection at the dipole", 36301 + 3, l.dipole, 0, 6},
        {"angles, Target: the stripper", 36801, l.line.StripperAsBlock(), 1, 4},
        {"charge states at the dipole", 40301 + 3, l.dipole, 8, 1},
        {"Brho selection", kBrhoSelectionFirstId + 3, l.dipole, 11, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto target = ResolveDistributionCommand(l.line, row.id);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->block, row.block);
        EXPECT_EQ(target->kind, row.kind);
        EXPECT_EQ(DistributionKindTable(target->kind).plotCount, row.plots);
    }
    EXPECT_FALSE(ResolveDistributionCommand(l.line, 36301 + 4).has_value());   // past the end of the line
    // A fitting block is not counted.
    CreateBlock(blockkind::kFit, "F", l.line.StripperAsBlock());
    EXPECT_EQ(ResolveDistributionCommand(l.line, 36301 + 2)->block, l.material);
}

TEST(DistributionPlotPlan, FramesHideTheMiddlePlotWithoutSlits)
{
    int hidden = 0;
    EXPECT_EQ(DistributionFrames(0, true, &hidden).size(), 6u);
    EXPECT_EQ(hidden, -1);
    const auto noSlit = DistributionFrames(16, false, &hidden);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(noSlit[0], (PlotFrame{0, 1000, 500, 0}));
    DistributionFrames(2, true, &hidden);
    EXPECT_EQ(hidden, -1);
    EXPECT_EQ(DistributionFrames(11, true, &hidden)[0], (PlotFrame{0, 1000, 1000, 0}));
    using Titles = std::pair<std::string, std::string>;
    EXPECT_EQ(DistributionAxisTitles(0, 4, 0), (Titles{"Brho (Tm)", "Yield (pps/Tm)"}));
    EXPECT_EQ(DistributionAxisTitles(12, 0, 1).first, "Y (mm)");
}

// The debug views' windows: frames and titles for the abscissa the debug mode holds, and one transport per
// fragment that stops at the block.
TEST(DistributionsAfterBlock, DebugKindsGetFramesAndTitlesForTheAbscissa)
{
    struct Row {
        const char* what;
        int kind, abscissa;
        int intensityPlot;                      // the plot titled "intensity", -1 none
        std::vector<std::string> titles;        // plot titles, the intensity plot's own left out
        std::string xTitle, yTitle0, yTitle5;   // the x title of every plot, the y titles of plots 0 and 5
    };
    const Row rows[] = {
        {"P", 9, 0, 0, {"", "energy", "x-space", "y-space", "x-angle", "y-angle"}, "P (MeV/c)", "Yield (a.u.)",
         "AY (mrad)"},
        {"Y angle", 9, 5, 5, {"momentum", "energy", "x-space", "y-space", "x-angle", ""}, "AY (mrad)",
         "P (MeV/c)", "Yield (a.u.)"},
        {"an abscissa past the end: the last", 9, 11, 5, {"momentum", "energy", "x-space", "y-space", "x-angle", ""},
         "AY (mrad)", "P (MeV/c)", "Yield (a.u.)"},
        {"the deltas over X", 18, 2, -1, {"-dP", "+dP", "-dX", "+dX", "-dY", "+dY"}, "X (mm)", "-dP (MeV/c)",
         "+dY (mm)"},
        {"the fission view", 10, 6, -1, {"DF-energy", "MK-real", "MK-base", "MK-acquired", "AdisX", "AdisY"},
         "Energy (MeV/u)", " ", " "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlotLine l;
        l.add(16, 20, 10.0, 7);
        l.g.options.debugPlotMode.abscissa = row.abscissa;
        NoStop monitor;
        const DistributionPlotModel model = l.run(*l.dipole, row.kind, 1, monitor);
        EXPECT_EQ(l.transport.calls, 1);
        EXPECT_FALSE(model.stopped);
        EXPECT_TRUE(model.markedPoints);
        ASSERT_EQ(model.plots.size(), 6u);
        const std::vector<PlotFrame> frames = DistributionFrames(0, true, nullptr);
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const DistributionPanel& p = model.plots[i];
            EXPECT_EQ(p.frame, frames[i]);
            EXPECT_EQ(p.title, static_cast<int>(i) == row.intensityPlot ? "intensity" : row.titles[i]);
            if (row.kind != 10) {
                EXPECT_EQ(p.xTitle, row.xTitle);
            }
            EXPECT_LT(p.xLow, p.xHigh);
            EXPECT_LT(p.yLow, p.yHigh);
            ASSERT_EQ(p.curves.size(), 1u);
            EXPECT_GT(p.weights[0], 0.0);
        }
        EXPECT_EQ(model.plots[0].yTitle, row.yTitle0);
        EXPECT_EQ(model.plots[5].yTitle, row.yTitle5);
        if (row.kind == 10) {
            EXPECT_EQ(model.plots[3].xTitle, "Energy (MeV/u)");
            EXPECT_EQ(model.plots[4].xTitle, "Angle (mrad)");
        }
    }
    EXPECT_TRUE(DebugDistributionPanels(4, 0).empty());
}

// The debug view over X: each coordinate of the set the transport stopped with, as a function of X, the
// X plot itself the intensity; unscaled, the ranges of the curves widened by 5 % (the median plane's Y = 0
// given a span), the label from the block's values where the transport stopped. The "Previous" class
// asks the transport for the set entering the block, for this run only. Fragments lost on the way get
// no curve.
TEST(DistributionsAfterBlock, DebugViewPlotsTheTransportedCoordinatesAgainstTheAbscissa)
{
    PlotLine l;
    l.add(16, 20, 10.0);   // P0 = 160 MeV/c
    l.add(17, 20, 10.0);   // lost before the block
    l.add(18, 20, 10.0);   // cannot be transported
    l.transport.lostBeforeBlockZ = 17;
    l.transport.lostZ = 18;
    l.transport.stop = {false, 120.4, 130.6, 1.26, -2.04, 3.14, 0.55, 7.0, 8.96};
    l.g.options.debugPlotMode = {2, 1, 1};   // X, previous class
    NoStop monitor;
    const DistributionPlotModel model = l.run(*l.dipole, 9, 3, monitor);
    EXPECT_TRUE(l.transport.previousAsked);
    EXPECT_FALSE(l.g.calculation.transportFlags.stopAtPrevious);
    ASSERT_EQ(model.plots.size(), 6u);
    for (const DistributionPanel& p : model.plots)
        EXPECT_EQ(p.weights, (std::vector<double>{1.0, kMissingValue, kMissingValue}));

    // P against X: the set's X = 0.5 (P - 160).
    const distribution& momentum = model.plots[0].curves[0];
    for (int i = 0; i <= momentum.GetNumberOfBins(); ++i)
        ASSERT_NEAR(momentum.GetBin(i), 160.0 + 2.0 * momentum.GetX(i), 1e-9) << i;
    EXPECT_NEAR(momentum.Low(), -15.0, 1e-9);
    EXPECT_NEAR(momentum.High(), 15.0, 1e-9);
    // The intensity along X: the Gaussian of sigma 10 MeV/c seen through 0.5 mm per MeV/c.
    distribution intensity = model.plots[2].curves[0];
    EXPECT_EQ(model.plots[2].title, "intensity");
    EXPECT_NEAR(intensity.Mean(), 0.0, 0.05);
    EXPECT_NEAR(intensity.Sigma(), 5.0, 0.25);

    struct Limits {
        int plot;
        double xLow, xHigh, yLow, yHigh;
    };
    // The seed ramp in Y and in the Y angle is no correlation: their axes are those of a constant.
    for (const Limits& row : {Limits{0, -16.5, 16.5, 127.0, 193.0},   // P 130 .. 190
                              Limits{3, -16.5, 16.5, -1.1, 1.1},      // Y = 0: -+1, widened
                              Limits{4, -16.5, 16.5, -6.6, 6.6},      // X angle = 0.4 X
                              Limits{5, -16.5, 16.5, 1.78, 2.22}}) {  // Y angle = 2: -+10 %, widened
        SCOPED_TRACE(row.plot);
        const DistributionPanel& p = model.plots[static_cast<std::size_t>(row.plot)];
        EXPECT_NEAR(p.xLow, row.xLow, 1e-9);
        EXPECT_NEAR(p.xHigh, row.xHigh, 1e-9);
        EXPECT_NEAR(p.yLow, row.yLow, 1e-9);
        EXPECT_NEAR(p.yHigh, row.yHigh, 1e-9);
    }
    EXPECT_EQ(model.debugLabel,
              "<P~-~>=120$MeV$/~c~  <P~+~>=131$MeV$/~c~  <dX~P~>=1.3$mm$  <dY~P~>=-2.0$mm$  sig(X)=3.1$mm$  "
              "sig(Y)=0.6$mm$  sig(A~X~)=7.0$mr$  sig(A~Y~)=9.0$mr$");
    EXPECT_EQ(model.reference, nullptr);

    // No fragment that reaches the block: no curves and no label.
    l.transport.lostBeforeBlockZ = 16;
    const DistributionPlotModel none = l.run(*l.dipole, 9, 1, monitor);
    EXPECT_TRUE(none.debugLabel.empty());
    for (const DistributionPanel& p : none.plots)
        EXPECT_TRUE(IsMissing(p.weights[0]));
}

// The dP, dX and dY view plots the lower and upper half-widths of P, X and Y (constant 1, 2, 5, 6, 7, 8 in
// the stand-in's set) over P; a constant is given a span of 10 % of its value before the 5 % widening.
TEST(DistributionsAfterBlock, DeltaViewPlotsTheHalfWidths)
{
    PlotLine l;
    l.add(16, 20, 10.0);
    l.g.options.debugPlotMode = {0, 0, 1};
    NoStop monitor;
    const DistributionPlotModel model = l.run(*l.dipole, 18, 1, monitor);
    ASSERT_EQ(model.plots.size(), 6u);
    const double values[6] = {1.0, 2.0, 5.0, 6.0, 7.0, 8.0};
    for (std::size_t j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        const DistributionPanel& p = model.plots[j];
        const distribution& d = p.curves[0];
        for (int i = 0; i <= d.GetNumberOfBins(); ++i)
            ASSERT_NEAR(d.GetBin(i), values[j], 1e-12) << i;
        EXPECT_NEAR(p.xLow, 127.0, 1e-9);
        EXPECT_NEAR(p.xHigh, 193.0, 1e-9);
        EXPECT_NEAR(p.yLow, 0.89 * values[j], 1e-12);
        EXPECT_NEAR(p.yHigh, 1.11 * values[j], 1e-12);
    }
    EXPECT_FALSE(l.transport.previousAsked);
}

// The fission view: the intensity over the energy, and the kinematics matrix at the block (two branches at
// 100 and 80 MeV/u over a disc of 50 mrad): its spectrum, its production spread (sigma 2 MeV/u), their fold
// and its two angular projections, scaled as yields. A fragment without reaction kinematics gets only the
// intensity.
TEST(DistributionsAfterBlock, FissionViewPlotsTheKinematicsMatrixAtTheBlock)
{
    PlotLine l;
    l.add(16, 20, 10.0, 7);   // two-body reaction
    l.add(17, 20, 10.0, 0);   // fragmentation
    l.g.options.debugPlotMode = {6, 0, 1};
    NoStop monitor;
    DistributionPlotModel model = l.run(*l.dipole, 10, 2, monitor);
    ASSERT_EQ(model.plots.size(), 6u);
    EXPECT_GT(model.plots[0].weights[1], 0.0);
    for (std::size_t j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_GT(model.plots[j].weights[0], 0.0);
        if (j > 0) {
            EXPECT_TRUE(IsMissing(model.plots[j].weights[1]));
        }
        EXPECT_DOUBLE_EQ(model.plots[j].curves[0].MaxValue(), 1.0);   // divided by its maximum
    }
    // The intensity over E = P / 10: about 16 MeV/u.
    EXPECT_NEAR(model.plots[0].curves[0].Mean(), 16.0, 0.05);
    distribution& base = model.plots[2].curves[0];
    distribution& spread = model.plots[3].curves[0];
    distribution& real = model.plots[1].curves[0];
    EXPECT_NEAR(base.Mean(), 90.0, 0.5);     // the two branches weigh alike
    EXPECT_NEAR(base.Sigma(), 10.0, 0.5);
    EXPECT_LT(base.Interpolate(90.0, 2, false), 0.05);
    EXPECT_NEAR(spread.Mean(), 0.0, 0.05);
    EXPECT_NEAR(spread.Sigma(), 2.0, 0.1);
    EXPECT_NEAR(real.Mean(), 90.0, 0.5);
    EXPECT_NEAR(real.Sigma() * real.Sigma() - base.Sigma() * base.Sigma(), 4.0, 1.0);
    for (std::size_t j : {4u, 5u}) {
        distribution& angles = model.plots[j].curves[0];
        EXPECT_NEAR(angles.Low(), -50.0, 1e-9);
        EXPECT_NEAR(angles.High(), 50.0, 1e-9);
        EXPECT_NEAR(angles.Mean(), 0.0, 0.5);
        EXPECT_GT(angles.Interpolate(0.0, 2, false), 0.9);   // a disc seen edge on: widest through its centre
    }
    // The three energy plots share one x range.
    for (std::size_t j : {1u, 2u}) {
        EXPECT_EQ(model.plots[j].xLow, model.plots[0].xLow);
        EXPECT_EQ(model.plots[j].xHigh, model.plots[0].xHigh);
    }
    EXPECT_LE(model.plots[0].xLow, 13.0);
    EXPECT_GE(model.plots[0].xHigh, 100.0);
    EXPECT_TRUE(model.debugLabel.empty());
}

TEST(DistributionsAfterBlock, TargetInputIsTheBeamGaussian)
{
    PlotLine l;
    l.add(16, 20, 10.0);
    l.line.Optics().beam(0, 0) = 1.5;        // x sigma, mm
    l.g.lineSetup.beamOffset(0, 0) = 0.5;    // x centre
    NoStop monitor;
    const DistributionPlotModel model = l.run(*l.line.head(), 13, 1, monitor);
    ASSERT_EQ(model.plots.size(), 2u);
    const distribution& input = model.plots[0].curves[0];
    EXPECT_NEAR(input.Low(), 0.5 - 6.0, 1e-9);
    EXPECT_NEAR(input.High(), 0.5 + 6.0, 1e-9);
    EXPECT_EQ(model.title, std::string(l.line.head()->GetName()) + " => Xspace");
    EXPECT_EQ(model.plots[0].title, "input");
    EXPECT_EQ(model.plots[0].legendColumn, l.line.head()->GetFirstColumn() + 1);
}

TEST(DistributionsAfterBlock, AtMostNDistributionsCurrentFirstScaledToTheRate)
{
    PlotLine l;
    for (int i = 0; i < 50; ++i)
        l.add(10 + i % 20, 10 + i, 1.0 + i);   // rates rise with the index
    Creglage& current = *l.g.lineSetup.secondFragment;
    current.SetNucleusFullyStripped(12, 12, 12);   // entry 2 is the current fragment
    l.g.options.option.Plots_N_distributions = 30.0;
    NoStop monitor;
    const DistributionPlotModel model = l.run(*l.material, 15, 50, monitor);
    EXPECT_EQ(l.transport.calls, 30);
    ASSERT_EQ(model.fragments.size(), 30u);
    EXPECT_EQ(model.fragments[0]->GetZ(), 12);
    EXPECT_EQ(model.fragments[0]->GetN(), 12);
    EXPECT_EQ(model.fragments[1]->GetN(), 59);   // then the highest rate
    // The output curve's weight is its peak in pps per MeV/c: its integral is the rate at the block.
    const double rate = FragmentRateAtBlock(CurrentBlockRateContext(l.material), l.material, 1, false);
    const DistributionPanel& output = model.plots[2];
    const distribution& curve = output.curves[1];
    EXPECT_NEAR(curve.IntegralSimpson() * output.weights[1], rate, rate * 1e-3);
    EXPECT_LE(output.yLow, output.yHigh * 0.1 + 1e-300);
}

TEST(DistributionsAfterBlock, LostFragmentsAndSecondaryTargetsBehindTheBlockGetNoCurve)
{
    PlotLine l;
    l.add(16, 20, 10.0);
    l.add(17, 20, 10.0);
    CalculatedFragments().Entry(1).SetMechanism(10);   // secondary target 2: none in this line
    l.add(18, 20, 10.0);
    l.transport.lostZ = 18;
    NoStop monitor;
    const DistributionPlotModel model = l.run(*l.dipole, 0, 3, monitor);
    for (const DistributionPanel& p : model.plots) {
        int curves = 0;
        for (double w : p.weights)
            curves += IsMissing(w) ? 0 : 1;
        EXPECT_EQ(curves, 1);
    }
    EXPECT_EQ(l.g.options.option.Mechanism_Reaction, 0);   // put back
}

TEST(DistributionsAfterBlock, StopLeavesNoPlots)
{
    PlotLine l;
    for (int i = 0; i < 5; ++i)
        l.add(10 + i, 12, 1.0);
    NoStop monitor;
    monitor.stopAfter = 2;
    const DistributionPlotModel model = l.run(*l.dipole, 4, 5, monitor);
    EXPECT_TRUE(model.stopped);
    EXPECT_TRUE(model.plots.empty());
}

TEST(DistributionsAfterBlock, RigidityWindowOfFiveTeslaMetresOrMoreHasNoBand)
{
    PlotLine l;
    l.add(16, 20, 10.0);
    auto* dipole = static_cast<BLOCK_Optic*>(l.dipole);
    dipole->SetRigidity(3.0);
    dipole->Plane(0).Slit().SetEdges(-20.0, 20.0, 0, 0);
    struct Row {
        double dispersion_mmPercent;
        bool band;
    };
    for (const Row row : {Row{30.0, true}, Row{0.12, false}}) {   // half 0.02 Tm; half 5 Tm
        SCOPED_TRACE(row.dispersion_mmPercent);
        dipole->SetDispersionElement(false, true, row.dispersion_mmPercent);
        NoStop monitor;
        const DistributionPlotModel model = l.run(*l.dipole, 11, 1, monitor);
        const DistributionPanel& p = model.plots[0];
        if (row.band) {
            EXPECT_NEAR(p.bandHalfWidth, 0.02, 1e-12);
            EXPECT_NEAR(p.bandCentre, 3.0, 1e-12);
            EXPECT_LE(p.xLow, 3.0 - 1.2 * 0.02);
        } else {
            EXPECT_EQ(p.bandHalfWidth, 0.0);
        }
    }
}

namespace {

// Stores the current fragment on each calculation and answers a set value for the plot's question.
class FakeSteps : public DistributionCommandSteps {
public:
    int EnsureCalculatedFragment() override { return ensure < -3 ? CalculatedFragments().Top() + 1 : ensure; }
    void CalculateOneNucleus() override
    {
        Ccalc f(*CurrentLineSetup().secondFragment);
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(f));
        CalculatedFragments().rateSum += 1.0;
        calculated.push_back(f.GetZ());
    }
    void RefreshViews() override { ++refreshes; }
    void StoreRestored() override { ++restored; }
    int ensure = -99;   // below -3: the store's count
    std::vector<int> calculated;
    int refreshes = 0;
    int restored = 0;
};

} // namespace

TEST(ChargeStatePlot, LeavesStoreOrderSumAndLineAsTheyWere)
{
    for (int answer : {-99, -1, -2, -3}) {
        SCOPED_TRACE(answer);
        PlotLine l;
        for (int i = 0; i < 4; ++i)
            l.add(10 + i, 12, 1.0);
        CalculatedFragmentStore& store = CalculatedFragments();
        store.rateSum = 123.0;
        std::vector<const Ccalc*> before;
        for (const auto& e : store.fragments)
            before.push_back(e.get());
        const int blocks = l.line.CountBlocks();
        const int columns = l.g.lineSetup.calcBlock->GetCount();
        l.g.options.option.Display_ChargeState = 0;
        l.line.Optics().changed = false;
        FakeSteps steps;
        steps.ensure = answer;
        {
            std::unique_ptr<ChargeStatePlotScope> scope;
            const int n = PrepareDistributionRun(kChargeStateKind, l.g.calculation, l.g.options,
                                                 l.g.lineSetup, *l.material, steps, scope);
            if (answer < -3) {
                // The setting fragment, then the bare beam, alone in the store behind a cup after M.
                EXPECT_EQ(n, 2);
                ASSERT_NE(scope, nullptr);
                EXPECT_EQ(steps.calculated,
                          (std::vector<int>{l.g.lineSetup.settingFragment->GetZ(),
                                            l.g.lineSetup.projectile->GetZ()}));
                EXPECT_EQ(store.Top(), 1);
                EXPECT_TRUE(l.material->GetNext()->IsFaradayCup());
                EXPECT_EQ(l.g.options.option.Display_ChargeState, 1);
                EXPECT_TRUE(l.g.calculation.KeepListsFlag);
            } else {
                EXPECT_EQ(n, answer);
                EXPECT_EQ(scope, nullptr);
            }
        }
        ASSERT_EQ(store.Top(), 3);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(&store.Entry(i), before[static_cast<std::size_t>(i)]);
        EXPECT_EQ(store.rateSum, 123.0);
        EXPECT_EQ(l.line.CountBlocks(), blocks);
        EXPECT_EQ(l.g.lineSetup.calcBlock->GetCount(), columns);
        EXPECT_EQ(l.g.options.option.Display_ChargeState, 0);
        EXPECT_FALSE(l.g.calculation.KeepListsFlag);
        EXPECT_FALSE(l.line.Optics().changed);
        EXPECT_EQ(steps.refreshes, 2);
        EXPECT_EQ(steps.restored, 1);   // the views show the entries put back
    }
}

TEST(ChargeStatePlot, OtherKindsOnlyAskAndCapAtNDistributions)
{
    PlotLine l;
    l.g.options.option.Plots_N_distributions = 30.0;
    FakeSteps steps;
    steps.ensure = 50;
    std::unique_ptr<ChargeStatePlotScope> scope;
    EXPECT_EQ(PrepareDistributionRun(0, l.g.calculation, l.g.options, l.g.lineSetup, *l.dipole, steps, scope),
              30);
    EXPECT_EQ(scope, nullptr);
    EXPECT_TRUE(steps.calculated.empty());
}

TEST(SelectionPlot, OptionNamesABlockByLetterAndNumber)
{
    PlotLine l;   // target 0, stripper 1, M 2, D 3
    BLOCK* secondDipole = CreateBlock(blockkind::kDipole, "D2", nullptr);
    EXPECT_EQ(SelectionPlotPosition(l.line, "D1"), std::optional<int>(3));
    EXPECT_EQ(SelectionPlotPosition(l.line, "D2"), std::optional<int>(4));
    EXPECT_EQ(SelectionPlotPosition(l.line, "M1"), std::optional<int>(2));
    EXPECT_EQ(SelectionPlotPosition(l.line, "S4"), std::nullopt);
    secondDipole->SetEnabled(false);
    EXPECT_EQ(SelectionPlotPosition(l.line, "D2"), std::nullopt);
    EXPECT_EQ(ResolveDistributionCommand(l.line, kBrhoSelectionFirstId + 3)->kind, 11);
}

TEST(DistributionsAfterBlock, ReferenceBlockGivesTheRatesThereWithEveryFactorOne)
{
    PlotLine l;
    l.add(16, 20, 10.0);
    CalculatedFragments().Entry(0).SetValue(l.material->GetFirstColumn(), 0.5);   // M passes half
    const BlockRateContext rates = CurrentBlockRateContext(l.material);
    const double atMaterial = FragmentRateAtBlock(rates, l.material, 0, false);
    struct Row {
        const char* what;
        int use;
        const BLOCK* reference;
        double input_pps, output_pps;
    };
    const Row rows[] = {
        {"no reference: the rate at M, output times its transmission", 0, nullptr, atMaterial,
         0.5 * atMaterial},
        {"A1 names D: the rate arriving there in every plot", 1, l.dipole, 0.5 * atMaterial,
         0.5 * atMaterial},
    };
    l.g.options.plotDetectors.conditionBlock = "A1";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        l.g.options.plotDetectors.UseCondition = row.use;
        NoStop monitor;
        const DistributionPlotModel model = l.run(*l.material, 15, 1, monitor);
        EXPECT_EQ(model.reference, row.reference);
        const auto yield = [&model](int plot) {
            const DistributionPanel& p = model.plots[static_cast<std::size_t>(plot)];
            return p.curves[0].IntegralSimpson() * p.weights[0];
        };
        EXPECT_NEAR(yield(1), row.input_pps, row.input_pps * 1e-3);    // "input after slits", f2 = 1 here
        EXPECT_NEAR(yield(2), row.output_pps, row.output_pps * 1e-3);  // "output", f3 = v[c]
    }
}

namespace {

// Every block holds the momentum spectrum that fill makes.
class FragmentMomentumTransport : public FragmentTransport {
public:
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 0; }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }
    double TransportFragment(Ccalc&, ObmenStruct*, distrFour*, int, int, int) override
    {
        for (BLOCK* b = line->head(); b; b = b->GetNext())
            for (int i = 0; i < 2; ++i)
                if (distribution* m = b->MomentumDistribution(i))
                    fill(*m);
        return 1.0;
    }
    BeamLine* line = nullptr;
    std::function<void(distribution&)> fill;
};

// The plot line with one fragment in the store, the current one (fully stripped, masses from A), whose
// momentum spectrum at every block the transport makes.
struct OneFragmentLine : PlotLine {
    OneFragmentLine(int Z, int N, double sigma_mb, int mechanism = 0)
    {
        add(Z, N, sigma_mb, mechanism);
        g.lineSetup.secondFragment->SetNucleusFullyStripped(Z, N, Z);
        g.nuclear.massNumberMasses = true;
        momentum.line = &line;
    }
    FragmentMomentumTransport momentum;
};

} // namespace

// Each axis says its unit and its values are in it: 42S16+ at 62 MeV/u has p = 14.6 GeV/c, B rho =
// p / (299.792458 q) Tm, E rho = p beta / q MJ/C (about 320), 62 MeV/u and 62 x 41.98 MeV of kinetic
// energy. The curve's mean must be the value in the axis title's unit to 1 %.
TEST(DistributionsAfterBlock, AxisValuesAreInTheUnitsTheirTitlesSay)
{
    OneFragmentLine l(16, 26, 1.0);
    FragmentMomentumTransport& transport = l.momentum;
    const Celement ion(16, 26, 16, 1);
    const double T_MeVu = 62.0;
    // T per atomic mass unit (931.494061 MeV): gamma = 1 + T / u, p = m u beta gamma.
    const double gamma = 1.0 + T_MeVu / 931.494061;
    const double beta = std::sqrt(1.0 - 1.0 / (gamma * gamma));
    const double p0 = ion.GetBareIonMass(CurrentNuclearData(),
                                         CurrentOptions().option) * 931.494061 * beta * gamma;
    ASSERT_NEAR(p0, 14600.0, 300.0);
    // The momentum of 42S16+ at 62 MeV/u, +-0.5 %.
    transport.fill = [p0](distribution& m) { m.SetGauss(-0.02 * p0, 0.02 * p0, p0, 0.005 * p0); };

    struct Row {
        int kind;
        const char* title;
        double expected;
    };
    const Row rows[] = {
        {4, "P (MeV/c)", p0},
        {5, "Energy (MeV/u)", T_MeVu},
        {6, "Energy (MeV)", T_MeVu * ion.GetBareIonMass(CurrentNuclearData(), CurrentOptions().option)},
        {11, "Brho (Tm)", p0 / (299.792458 * 16)},
        {7, "Erho (MJ/C)", p0 * beta / 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        NoStop monitor;
        DistributionPlotModel model =
            ComputeDistributionsAfterBlock(CurrentBlockRateContext(l.dipole), transport, l.g.options,
                                           l.g.nuclear,
                                           l.g.lineSetup,
                                           l.g.calculation.transportFlags, *l.dipole, row.kind, 1, monitor);
        ASSERT_FALSE(model.plots.empty());
        DistributionPanel& panel = model.plots.front();
        EXPECT_EQ(panel.xTitle, row.title);
        EXPECT_NEAR(panel.curves.at(0).Mean(), row.expected, 0.01 * row.expected);
        EXPECT_LE(panel.xLow, row.expected);
        EXPECT_GE(panel.xHigh, row.expected);
    }
}

// The energy curve of a spectrum even in momentum: its density over energy grows as dp/dE ~ 1/sqrt(E) towards
// the lowest energy, and each point holds the share of the momenta of its cell. Taken at the first point
// alone, the density there stood for the whole first cell: a spike at the lowest energy.
TEST(DistributionsAfterBlock, EnergyCurveOfAProductCutWhereItStopsHasNoSpikeAtTheLowEnd)
{
    OneFragmentLine l(16, 20, 10.0, 7);   // two-body reaction
    FragmentMomentumTransport& transport = l.momentum;
    const Celement ion(16, 20, 16, 1);
    // Even from the momentum of 0.01 MeV/u to that of 5 MeV/u: a two-body product's spectrum behind a target
    // in which the slow part of it stops.
    const double low = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ion, 0.01, 0.0);
    const double high = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ion, 5.0, 0.0);
    transport.fill = [low, high](distribution& m) {
        m.SetRange(low, high);
        for (int k = 0; k <= m.GetNumberOfBins(); ++k)
            m.SetBin(k, 1.0);
        m.ResetStatistics();
    };
    NoStop monitor;
    DistributionPlotModel model =
        ComputeDistributionsAfterBlock(CurrentBlockRateContext(l.dipole), transport, l.g.options, l.g.nuclear,
                                           l.g.lineSetup,
                                       l.g.calculation.transportFlags, *l.dipole, 5, 1, monitor);
    ASSERT_FALSE(model.plots.empty());
    distribution& curve = model.plots.front().curves.at(0);
    const int n = curve.GetNumberOfBins();
    ASSERT_GT(n, 8);
    // The mean density of the cell around each point, against the one of an even momentum spectrum (p ~ sqrt(E)
    // at these energies, so the share of [a, b] goes as sqrt(b) - sqrt(a)); the first cell spans half a step.
    const double span = std::sqrt(curve.High()) - std::sqrt(curve.Low());
    const auto expected = [&](int i) {
        const double a = std::max(curve.GetX(i) - 0.5 * curve.GetStep(), curve.Low());
        const double b = std::min(curve.GetX(i) + 0.5 * curve.GetStep(), curve.High());
        return (std::sqrt(b) - std::sqrt(a)) / span / (b - a);
    };
    const double scale = curve.GetBin(n / 2) / expected(n / 2);
    for (int i : {0, 1, 2, n}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(curve.GetBin(i) / scale, expected(i), 0.1 * expected(i));
    }
}
