// The charge-state plots without windows: the energy grid, which charge-state curves are shown, the
// curves of the program's charge-state models after a carbon layer, the fragment's energy curve from a
// momentum distribution, and the labels.
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/charge_state_plots.h"

#include "nucdata/Compound.h"
#include "nucdata/Creglage.h"
#include "nucdata/distribution_conversions.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace zefo;

namespace {

TEST(ChargeStateEnergyGrid, BinsStepAndTop)
{
    struct Row {
        const char* what;
        int lineBins, minimumBins;
        double beam_MeVu;
        int bins;
        double step, top;
    };
    const Row rows[] = {
        {"64 line bins, distributions", 64, kChargeDistributionMinBins, 100.0, 256, (150.0 - 0.001) / 256, 150.0},
        {"64 line bins, mean charge", 64, kMeanChargeMinBins, 100.0, 128, (150.0 - 0.001) / 128, 150.0},
        {"500 line bins, distributions", 500, kChargeDistributionMinBins, 100.0, 500, (150.0 - 0.001) / 500, 150.0},
        {"500 line bins, mean charge", 500, kMeanChargeMinBins, 100.0, 500, (150.0 - 0.001) / 500, 150.0},
        // (1.5 - 0.001) / 256 is below 0.01 MeV/u: the step is raised and the grid ends beyond 1.5 MeV/u.
        {"1 MeV/u beam", 64, kChargeDistributionMinBins, 1.0, 256, 0.01, 2.561},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ChargeEnergyGrid grid = ChargeStateEnergyGrid(row.lineBins, row.minimumBins, row.beam_MeVu);
        EXPECT_EQ(grid.bins, row.bins);
        EXPECT_NEAR(grid.step_MeVu, row.step, 1e-12);
        EXPECT_NEAR(grid.top_MeVu, row.top, 1e-9);
        EXPECT_NEAR(grid.energy(0), 0.001, 1e-15);
        EXPECT_NEAR(grid.energy(grid.bins), grid.top_MeVu, 1e-9);
    }
}

TEST(ShownChargeStateCurves, CutOnlyAfterTheThirdAndOnceSeen)
{
    struct Row {
        const char* what;
        std::vector<double> weights;
        int shown;
    };
    const Row rows[] = {
        {"Z = 3: all, whatever their weights", {100.0, 0.01, 0.01}, 3},
        {"no cut at i = 2, none at i = 3 (0.2 is not below 0.1)", {100.0, 30.0, 0.05, 0.2}, 4},
        {"first faint one beyond i = 2 ends them", {100.0, 30.0, 0.05, 0.2, 0.05, 5.0}, 4},
        {"faint from i = 3", {100.0, 50.0, 20.0, 0.01, 0.001}, 3},
        {"nothing strong seen: all", {0.05, 0.05, 0.05, 0.05, 0.05}, 5},
        {"strong one seen late", {0.05, 0.05, 0.05, 0.05, 80.0, 0.05, 0.01}, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ShownChargeStateCurves(row.weights), row.shown);
    }
}

class ChargeStatePlots : public ::testing::Test {
protected:
    ChargeStatePlots()
    {
        fragment.SizeChargeStates();
        input.fragment = &fragment;
        input.blockName = "Strip";
        input.material = &carbon;
        input.beam_MeVu = 140.0;
        input.beamLabel = "48Ca (140 MeV/u)";
        input.targetLabel = "Be 500 mg/cm2";
        input.lineBins = 64;
    }

    // A momentum distribution of the fragment peaked at E_MeVu (a Gaussian of 1 MeV/u in energy).
    distribution momentumAt(double E_MeVu)
    {
        distribution energy(0.001, 300.0, 3000);
        energy.SetGauss(-20.0, 20.0, E_MeVu, 1.0);
        distribution momentum(0.0, 30000.0, 3000);
        BuildMomentumDistributionFromEnergy(fragment, energy, momentum, true);
        return momentum;
    }

    Options& options() { return state.state().options; }
    std::function<void(int)> record() { return [this](int p) { percents.push_back(p); }; }

    test::InstalledSession state;
    Compound carbon{LayerDefaults{}, 6, 100.0, 1};   // mg/cm2
    Creglage fragment{state.state().options.option, 16, 26, 16};   // 42S
    ChargeStatePlotInput input;
    std::vector<int> percents;
};

TEST_F(ChargeStatePlots, DistributionsAgainstEnergyAndTheModelsAtTheMeanEnergy)
{
    const distribution momentum = momentumAt(100.0);
    input.momentum = &momentum;
    options().option.Mechanism_ChargeState = 1;
    const ChargeStatePlotModel m = ComputeChargeDistributions(input, options(), record());
    EXPECT_EQ(options().option.Mechanism_ChargeState, 1);   // put back after the model loop
    ASSERT_EQ(m.plots.size(), 2u);
    EXPECT_EQ(m.grid.bins, 256);
    EXPECT_NE(m.windowTitle.find("equil.charge distr-n after Strip (C)"), std::string::npos) << m.windowTitle;

    // Plot 0: the energy curve, then the bare ion and the shown further charge states.
    const ChargeStatePanel& p0 = m.plots[0];
    ASSERT_EQ(static_cast<int>(p0.curves.size()), 1 + m.shownCurves);
    EXPECT_GE(m.shownCurves, 3);
    EXPECT_LE(m.shownCurves, 16);
    EXPECT_EQ(p0.legends[1], "Q=16  Z-Q=0  ");
    EXPECT_EQ(p0.legends[2], "Q=15  Z-Q=1  ");
    // Fully stripped 42S dominates at 100-200 MeV/u behind carbon: its curve peaks near 100 %.
    EXPECT_GT(p0.weights[1], 90.0);
    EXPECT_LE(p0.weights[1], 100.0 + 1e-9);
    for (std::size_t i = 1; i < p0.curves.size(); ++i) {
        const double* v = p0.curves[i].GetValues();
        EXPECT_NEAR(*std::max_element(v, v + p0.curves[i].GetNumberOfBins() + 1), 1.0, 1e-12) << i;
    }
    EXPECT_DOUBLE_EQ(p0.xMin, m.grid.step_MeVu);
    EXPECT_DOUBLE_EQ(p0.xMax, 0.95 * m.grid.top_MeVu);
    EXPECT_TRUE(p0.yLog);

    // The fragment's energy distribution: shown, peaked at 100 MeV/u, where the models are compared.
    EXPECT_DOUBLE_EQ(p0.weights[0], 100.0);
    EXPECT_NEAR(m.meanEnergy_MeVu, 100.0, 1.0);
    EXPECT_NEAR(p0.xBandCentre, 100.0, 1.0);
    // The plot compares the six models there: the title names those made for low energies.
    EXPECT_EQ(m.plots[1].title, "Fragment energy = 100.0 MeV/u; outside their range: 2-Shima, 5-Schiwietz");

    // Plot 1: six models, each a charge-state distribution in percent over Q = 0..Z.
    const ChargeStatePanel& p1 = m.plots[1];
    ASSERT_EQ(p1.curves.size(), 6u);
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(ChargeStateModelName(c));
        const distribution& d = p1.curves[static_cast<std::size_t>(c)];
        EXPECT_EQ(d.GetNumberOfBins(), 16);
        const double sum = std::accumulate(d.GetValues(), d.GetValues() + 17, 0.0);
        EXPECT_NEAR(sum, 100.0, 0.5);
        EXPECT_EQ(d.GetBin(0), 0.0);
        EXPECT_EQ(p1.legends[static_cast<std::size_t>(c)], ChargeStateModelName(c));
    }
    EXPECT_DOUBLE_EQ(p1.xMax, 17.0);   // the bare ion is among the charges seen
    EXPECT_LT(p1.xMin, 16.0);
    EXPECT_DOUBLE_EQ(p1.xBandCentre, 16.0);

    EXPECT_EQ(m.labels[0], "48Ca (140 MeV/u) + Be 500 mg/cm2");
    EXPECT_EQ(m.labels[2], "Charge Distribution Method is 1; Coefficient Width=1.00");
    // Progress once per energy, then once per model.
    ASSERT_EQ(percents.size(), 257u + 6u);
    EXPECT_EQ(percents[256], 100);
}

TEST_F(ChargeStatePlots, WithoutAMomentumDistributionTheModelsUseTheBeamEnergy)
{
    distribution empty(0.0, 30000.0, 3000);
    const std::vector<const distribution*> momenta{nullptr, &empty};
    for (const distribution* momentum : momenta) {
        input.momentum = momentum;
        const ChargeStatePlotModel m = ComputeChargeDistributions(input, options(), [](int) {});
        EXPECT_EQ(m.plots[0].weights[0], 0.0);
        EXPECT_DOUBLE_EQ(m.meanEnergy_MeVu, 140.0);
    }
}

TEST_F(ChargeStatePlots, GlobalModelLabelNamesTheUpperBoundary)
{
    options().option.Mechanism_ChargeState = 4;
    options().option.Mechanism_UB_Global = 70.0;
    const ChargeStatePlotModel m = ComputeChargeDistributions(input, options(), [](int) {});
    EXPECT_EQ(m.labels[2], "Charge Distribution Method is 4;    \"GLOBAL\" options:  Upper Boundary=70.0");
}

TEST_F(ChargeStatePlots, MeanChargeRisesToTheBareIon)
{
    input.transmitted = true;
    const distribution momentum = momentumAt(100.0);
    input.momentum = &momentum;
    const ChargeStatePlotModel m = ComputeMeanChargePlot(input, options(), record());
    ASSERT_EQ(m.plots.size(), 1u);
    EXPECT_EQ(m.grid.bins, 128);
    const ChargeStatePanel& p = m.plots[0];
    ASSERT_EQ(p.curves.size(), 7u);
    EXPECT_DOUBLE_EQ(p.weights[0], 16.0);   // the energy curve peaks at the bare ion's charge
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(ChargeStateModelName(c));
        const distribution& q = p.curves[static_cast<std::size_t>(1 + c)];
        // 42S behind carbon: fully stripped within 0.2 charges at 150 MeV/u (all models), far from it at
        // the lowest energy.
        EXPECT_NEAR(q.GetBin(q.GetNumberOfBins()), 16.0, 0.2);
        EXPECT_LT(q.GetBin(0), 8.0);
        EXPECT_GE(q.GetBin(0), 0.0);
    }
    EXPECT_DOUBLE_EQ(p.yMax, 17.0);
    EXPECT_DOUBLE_EQ(p.yBandCentre, 16.0);
    EXPECT_EQ(percents.size(), 129u);
    EXPECT_NE(m.windowTitle.find("Mean Ionic Charge Q after Strip (C)"), std::string::npos) << m.windowTitle;
}

TEST_F(ChargeStatePlots, MeanChargeIsTheEquilibriumOneInEitherMode)
{
    // A heavy ion with the rate-equation model, which depends on the mode where it is allowed to.
    Creglage tin(state.state().options.option, 50, 82, 50);
    tin.SizeChargeStates();
    input.fragment = &tin;
    options().option.Mechanism_ChargeState = 3;
    std::vector<std::vector<double>> curves;
    std::vector<std::string> labels;
    for (const int mode : {0, 1}) {
        options().option.Mechanism_EquilibriumMode = mode;
        const ChargeStatePlotModel m = ComputeMeanChargePlot(input, options(), [](int) {});
        const distribution& q = m.plots[0].curves[4];   // model 3
        curves.emplace_back(q.GetValues(), q.GetValues() + q.GetNumberOfBins() + 1);
        labels.push_back(m.labels[2]);
        EXPECT_EQ(options().option.Mechanism_ChargeState, 3);
    }
    EXPECT_EQ(curves[0], curves[1]);
    EXPECT_EQ(labels[0], "\"GLOBAL\" options:  Upper Boundary=70.0;  Equilibrium Charge state");
    EXPECT_EQ(labels[1], "\"GLOBAL\" options:  Upper Boundary=70.0;  use NonEquilibrium option");
}

} // namespace
