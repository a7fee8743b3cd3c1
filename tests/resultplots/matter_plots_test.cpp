// The range, stopping-power, equilibrium-thickness and angular-straggling plots: which model each curve
// takes, the energy grids, the unit conversions, the frames and texts, the progress, and the models of the
// options put back after the range plot.
#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/matter_plots.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/charge_states.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/range_energy.h"
#include "nucdata/stopping_power.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace zefo;

namespace {

// Unit codes given to Compound. The unit of the material decides the unit of the plotted values
// and of the y title.
constexpr int kMicron = 0, kMgPerCm2 = 1;

// Shared set-up. The session comes first because option refers into its state: a model set through
// option is the one the range and straggling functions use, and ComputeMatterPlot gets the same
// object.
struct MatterPlotTest : ::testing::Test {
    test::InstalledSession session;
    s_option& option = session.state().options.option;
    Celement ion{6, 6, 6, 1};    // 12C

    // A material of the single element Z. Tests build the same element in both units and compare
    // the two plots through the density.
    Compound material(int Z, int unit) const
    {
        Compound m(LayerDefaults{}, Z, 10.0, unit);
        m.SetThickness(10.0, unit);
        return m;
    }
    // Runs one plot for the 12C ion. The 64 is the number of bins of the logarithmic grids; the
    // range and stopping-power plots take their energies from EnergyGrid() instead. Without
    // percents the progress calls are simply dropped.
    MatterPlot compute(MatterPlotKind kind, const Compound& m, std::vector<int>* percents = nullptr)
    {
        return ComputeMatterPlot(kind, ion, m, option, 64, [percents](int p) {
            if (percents)
                percents->push_back(p);
        });
    }
};

// Energies of the grid to compare at: low, around the Bragg peak, high.
constexpr int kSampleRows[] = {0, 40, 120, 200, 267};

} // namespace

// Recomputes the nine curves from the underlying functions, one by one and in curve order: four
// range models, two range-straggling methods, three lateral methods. Both unit variants are then
// compared with the same expected values.
TEST_F(MatterPlotTest, RangeCurvesTakeEachModelInTheMaterialsUnit)
{
    const Compound beryllium = material(4, kMgPerCm2);
    const Compound berylliumMicron = material(4, kMicron);
    const double density = beryllium.GetDensity();
    // The models in force while both plots are computed. The straggling curves depend on them, so
    // the expected values below have to be made under the same pair.
    option.Mechanism_EnergyLoss = 2;
    option.Mechanism_EnergyStraggling = 1;
    std::vector<int> percents;
    const MatterPlot areal = compute(MatterPlotKind::Range, beryllium, &percents);
    const MatterPlot micron = compute(MatterPlotKind::Range, berylliumMicron);
    ASSERT_EQ(areal.curves.size(), 9u);
    // One step before each curve, in whole percent rounded down: 100 x 8 / 9 = 88.9 gives 88.
    EXPECT_EQ(percents, (std::vector<int>{0, 11, 22, 33, 44, 55, 66, 77, 88}));

    const auto& energies = EnergyGrid();
    for (const int row : kSampleRows) {
        const double E = energies[static_cast<std::size_t>(row)];
        SCOPED_TRACE(E);
        // Filled in the order of the plot's curves, since the index into this vector is used as
        // the curve number below.
        std::vector<double> expected;
        for (int model = 0; model < 4; ++model) {
            // RangeInMaterial takes no model argument, so each model has to be selected through
            // the options before the call.
            option.Mechanism_EnergyLoss = model;
            expected.push_back(RangeInMaterial(ion, E, beryllium));
        }
        // The loop above leaves model 3 selected. The straggling and lateral curves use the
        // energy-loss model that was in force for the plot, so it goes back to 2 first.
        option.Mechanism_EnergyLoss = 2;
        for (int method = 0; method < 2; ++method) {
            option.Mechanism_EnergyStraggling = method;
            expected.push_back(RangeStragglingInMaterial(ion, E, beryllium));
        }
        // Lateral straggling gets its method as an argument, yet it is compared under the
        // straggling option the plots were made with.
        option.Mechanism_EnergyStraggling = 1;
        for (int method = 0; method < 3; ++method)
            expected.push_back(LateralStragglingInMaterial(ion, E, beryllium, 1e20, method));

        for (int c = 0; c < 9; ++c) {
            SCOPED_TRACE(c);
            // Negative results are plotted as 0, so the expected value is cut in the same way
            // before any unit factor is applied.
            const double value = std::max(expected[static_cast<std::size_t>(c)], 0.0);
            EXPECT_DOUBLE_EQ(areal.curves[static_cast<std::size_t>(c)].GetGridX(row), E);
            // Lengths in mg/cm2 as the services give them, lateral spreads (mm) times 100 x density.
            const double arealFactor = c < 6 ? 1.0 : 100.0 * density;
            // The 100 comes from 1 mm = 0.1 cm: at a density of 2 g/cm3 that is 0.2 g/cm2, or 200
            // mg/cm2. The tolerance has an absolute part so that a value of 0 can be compared too.
            EXPECT_NEAR(areal.curves[static_cast<std::size_t>(c)].GetBin(row), value * arealFactor,
                        1e-9 * (1.0 + value * arealFactor));
            // In micron: 10 / density for the lengths, 1000 for the lateral spreads.
            const double micronFactor = c < 6 ? 10.0 / density : 1000.0;
            // For lengths, 1 mg/cm2 at a density of 2 g/cm3 is 10 / 2 = 5 micron; for lateral
            // spreads 1 mm is 1000 micron.
            EXPECT_NEAR(micron.curves[static_cast<std::size_t>(c)].GetBin(row), value * micronFactor,
                        1e-9 * (1.0 + value * micronFactor));
        }
    }
    // Ranges grow with the energy over the grid.
    EXPECT_GT(areal.curves[0].LastValue(), 1000.0 * areal.curves[0].FirstValue());
}

// The range plot has to switch the shared options to reach every model, so a missing restore would
// silently change later calculations of the session.
TEST_F(MatterPlotTest, RangePlotPutsTheModelsBack)
{
    const Compound carbon = material(6, kMgPerCm2);
    struct Row { int energyLoss, straggling; };
    // Four different pairs, covering each energy-loss model once: a plot that always left the same
    // pair behind could match one row at most.
    for (const Row& row : {Row{2, 1}, Row{0, 0}, Row{3, 1}, Row{1, 0}}) {
        SCOPED_TRACE(row.energyLoss);
        option.Mechanism_EnergyLoss = row.energyLoss;
        option.Mechanism_EnergyStraggling = row.straggling;
        // The plot itself is not needed here; the call is made for its effect on the options.
        compute(MatterPlotKind::Range, carbon);
        EXPECT_EQ(option.Mechanism_EnergyLoss, row.energyLoss);
        EXPECT_EQ(option.Mechanism_EnergyStraggling, row.straggling);
    }
}

TEST_F(MatterPlotTest, RangeFrameAndTexts)
{
    const Compound beryllium = material(4, kMicron);
    const MatterPlot plot = compute(MatterPlotKind::Range, beryllium);
    EXPECT_EQ(plot.graphKind, 8);
    EXPECT_DOUBLE_EQ(plot.xMin, 0.001);
    EXPECT_DOUBLE_EQ(plot.xMax, 50000.0);
    // The y limits come from the first two range curves alone. Because ranges grow with energy,
    // their end points are enough, and the straggling and lateral curves have no say in the frame.
    EXPECT_DOUBLE_EQ(plot.yMin, std::min(plot.curves[0].FirstValue(), plot.curves[1].FirstValue()));
    EXPECT_DOUBLE_EQ(plot.yMax, std::max(plot.curves[0].LastValue(), plot.curves[1].LastValue()));
    EXPECT_EQ(plot.yMarginMode, 1);
    EXPECT_FALSE(plot.xLog || plot.yLog);
    EXPECT_EQ(plot.legendMode, 1);
    EXPECT_TRUE(plot.colored);
    EXPECT_EQ(plot.curveMode, 1);
    EXPECT_FALSE(plot.markers);
    EXPECT_EQ(plot.title, "Plot " + ion.Name(10) + " range in Be");   // the material, not its layer
    EXPECT_EQ(plot.xTitle, "Energy (MeV/u)");
    EXPECT_EQ(plot.yTitle, "Range, micron");
    EXPECT_EQ(plot.labels[0], "");
    EXPECT_EQ(plot.labels[1], "apply ZOOM for details");
    EXPECT_EQ(plot.legends[0], "0 - [He-base] F.Hubert et al, AD&ND Tables 46(1990)1");
    EXPECT_EQ(plot.legends[5], "5 - Range straggling - method [1] - Atima");
    EXPECT_EQ(plot.legends[8], "8 - Lateral range - method [2] - PDG");
    // The unit conversion is already in the curve values, so each weight stays 1.
    EXPECT_EQ(plot.weights, std::vector<double>(9, 1.0));
    EXPECT_STREQ(plot.curves[3].GetUnitText(), "MeV/u");
}

TEST_F(MatterPlotTest, StoppingPowerCurvesAreForTheChosenMaterial)
{
    // A material other than the line's target: the curves must follow it.
    const Compound gold = material(79, kMgPerCm2);
    const Compound goldMicron = material(79, kMicron);
    std::vector<int> percents;
    const MatterPlot plot = compute(MatterPlotKind::StoppingPower, gold, &percents);
    const MatterPlot micron = compute(MatterPlotKind::StoppingPower, goldMicron);
    ASSERT_EQ(plot.curves.size(), 6u);
    // Six curves, so the steps are 100 x c / 6 rounded down, for example 100 x 5 / 6 = 83.
    EXPECT_EQ(percents, (std::vector<int>{0, 16, 33, 50, 66, 83}));
    using Stopping = std::function<double(double)>;
    // Listed in curve order. Note that the last argument of DedxStoppingInCompound runs the other
    // way: curve 2 takes 1 and curve 3 takes 0. Curve 1 is the Ziegler total, of which curves 4
    // and 5 are the two parts.
    const Stopping models[6] = {
        [&](double E) { return HubertStoppingInCompound(ion, E, gold); },
        [&](double E) { return ZieglerTotalStoppingInCompound(ion, E, gold); },
        [&](double E) { return DedxStoppingInCompound(ion, E, gold, 1); },
        [&](double E) { return DedxStoppingInCompound(ion, E, gold, 0); },
        [&](double E) { return ZieglerStoppingInCompound(ion, E, gold); },
        [&](double E) { return NuclearStoppingInCompound(ion, E, gold); },
    };
    const auto& energies = EnergyGrid();
    double low = 1e50, high = 0.0;
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        for (const int row : kSampleRows) {
            const double E = energies[static_cast<std::size_t>(row)];
            // Negative stopping powers are plotted as 0, as in the range plot.
            const double value = std::max(models[c](E), 0.0);
            EXPECT_NEAR(plot.curves[static_cast<std::size_t>(c)].GetBin(row), value, 1e-12 * (1.0 + value));
            // MeV per micron: 0.1 x density times MeV per mg/cm2.
            EXPECT_NEAR(micron.curves[static_cast<std::size_t>(c)].GetBin(row), 0.1 * gold.GetDensity() * value,
                        1e-12 * (1.0 + value));
        }
        // Unlike the range plot, the limits are taken over each grid point of all six curves,
        // because stopping power rises and falls with energy and its end points do not bound it.
        // kEnergyGridPoints counts points, so the last index is one less.
        for (int i = 0; i < kEnergyGridPoints; ++i) {
            low = std::min(low, plot.curves[static_cast<std::size_t>(c)].GetBin(i));
            high = std::max(high, plot.curves[static_cast<std::size_t>(c)].GetBin(i));
        }
    }
    EXPECT_DOUBLE_EQ(plot.yMin, low);
    EXPECT_DOUBLE_EQ(plot.yMax, high);
    EXPECT_TRUE(plot.xLog && plot.yLog);
    EXPECT_EQ(plot.curveMode, 0);
    EXPECT_EQ(plot.yMarginMode, 1);
    EXPECT_EQ(plot.title, "Plot " + ion.Name(10) + " energy loss (dE/dX) in Au");
    EXPECT_EQ(plot.yTitle, "dE/dx, MeV/mg/cm2");
    EXPECT_EQ(micron.yTitle, "dE/dx, MeV/micron");
    EXPECT_EQ(plot.legends[4], "4 - electrical component of [1] - J.F.Ziegler et al");
    EXPECT_EQ(plot.legends[5], "5 - nuclear component of [1] - J.F.Ziegler et al");
    // The electronic and nuclear parts make up the Ziegler total.
    EXPECT_NEAR(plot.curves[4].GetBin(100) + plot.curves[5].GetBin(100), plot.curves[1].GetBin(100),
                1e-9 * plot.curves[1].GetBin(100));
}

// Checks the grid, both charge-state models, the unit conversion and the frame. Here the grid size
// is an argument: 64 bins give 65 points, both ends included.
TEST_F(MatterPlotTest, EquilibriumThicknessOnTheLogarithmicGrid)
{
    const Celement uranium(92, 146, 92, 1);
    const Compound carbon = material(6, kMgPerCm2);
    const Compound carbonMicron = material(6, kMicron);
    std::vector<int> percents;
    const MatterPlot plot = ComputeMatterPlot(MatterPlotKind::EquilibriumThickness, uranium, carbon, option,
                                              64, [&percents](int p) { percents.push_back(p); });
    // An empty progress argument must work as well; the plot is then computed without reporting.
    const MatterPlot micron =
        ComputeMatterPlot(MatterPlotKind::EquilibriumThickness, uranium, carbonMicron, option, 64, {});
    ASSERT_EQ(plot.curves.size(), 2u);
    // Per point of each curve: 0 .. 100 twice.
    ASSERT_EQ(percents.size(), 130u);
    // Progress starts again for the second curve. With 65 calls per curve, call 32 is 32/64 = 50 %
    // and call 64 is 100 %, and the second curve's calls begin at index 65.
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(percents[static_cast<std::size_t>(65 * c)], 0);
        EXPECT_EQ(percents[static_cast<std::size_t>(65 * c + 32)], 50);
        EXPECT_EQ(percents[static_cast<std::size_t>(65 * c + 64)], 100);
    }
    double low = 1e50, high = 0.0;
    for (int c = 0; c < 2; ++c) {
        const distribution2& curve = plot.curves[static_cast<std::size_t>(c)];
        SCOPED_TRACE(c);
        ASSERT_EQ(curve.GetNumberOfBins(), 64);
        EXPECT_DOUBLE_EQ(curve.GetGridX(0), 1.0);
        EXPECT_NEAR(curve.GetGridX(64), 2000.0, 1e-9);
        // The energies follow 2000^(i/64), so the middle point is the geometric mean of 1 and
        // 2000, about 44.7 MeV/u, not the arithmetic one. Point 52, used further down, lies near
        // 481 MeV/u.
        EXPECT_NEAR(curve.GetGridX(32), std::sqrt(2000.0), 1e-9);   // evenly spaced in log E
        for (const int i : {0, 20, 40, 52, 64}) {
            // The curve number is also the model number handed to the function.
            const double t = ChargeStateEquilibriumThickness(c, uranium, curve.GetGridX(i), carbon);
            EXPECT_DOUBLE_EQ(curve.GetBin(i), std::max(t, 0.0));
            EXPECT_NEAR(micron.curves[static_cast<std::size_t>(c)].GetBin(i),
                        std::max(t, 0.0) * 10.0 / carbon.GetDensity(), 1e-9 * (1.0 + std::max(t, 0.0)));
        }
        // Runs to 64 inclusive, because 64 bins have 65 points; the last one can hold an extreme.
        for (int i = 0; i <= 64; ++i) {
            low = std::min(low, curve.GetBin(i));
            high = std::max(high, curve.GetBin(i));
        }
    }
    // Both models have a value at 500 MeV/u for uranium in carbon; at 1 MeV/u the fitted thickness ("Charge")
    // has none.
    EXPECT_GT(plot.curves[0].GetBin(52), 0.0);
    EXPECT_GT(plot.curves[1].GetBin(52), 0.0);
    EXPECT_EQ(plot.curves[0].GetBin(0), 0.0);
    // A smallest value of 0 is replaced by 1e-5 before the 5 % margin. That case applies here,
    // since the first curve starts at 0, and gives a lower limit of 0.95e-5.
    EXPECT_DOUBLE_EQ(plot.yMin, 0.95 * (low == 0.0 ? 1e-5 : low));
    EXPECT_DOUBLE_EQ(plot.yMax, 1.05 * high);
    EXPECT_DOUBLE_EQ(plot.xMin, 0.999);
    EXPECT_DOUBLE_EQ(plot.xMax, 1.001 * plot.curves[0].GetGridX(64));
    EXPECT_EQ(plot.graphKind, 1);
    EXPECT_FALSE(plot.xLog || plot.yLog);
    EXPECT_TRUE(plot.markers);
    EXPECT_EQ(plot.curveMode, 1);
    EXPECT_EQ(plot.title,
              "Plot of equilibrium thickness of C for " + uranium.Name(10));
    EXPECT_EQ(plot.yTitle, "Equilibrium thickness, mg/cm2");
    EXPECT_EQ(micron.yTitle, "Equilibrium thickness, micron");
    EXPECT_EQ(plot.legends[0], "0 - \"Charge\": NIM B142(1998)441");
    EXPECT_EQ(plot.labels[1], "\"GLOBAL\" works just for projectile with Z > 28 ");
}

// A model without a value must give a curve of zeros at full length, so that the plot keeps both
// curves and their points.
TEST_F(MatterPlotTest, EquilibriumThicknessIsZeroWhereAModelHasNoValue)
{
    const Compound carbon = material(6, kMgPerCm2);
    // The "Charge" model (the fitted thickness) has no value for Z <= 2: helium's curve is 0 throughout,
    // the cross-section model's not.
    const Celement helium(2, 2, 2, 1);
    // With 16 bins instead of 64 the curves have 17 points, which also shows that the grid size
    // follows the argument.
    const MatterPlot light =
        ComputeMatterPlot(MatterPlotKind::EquilibriumThickness, helium, carbon, option, 16, {});
    for (int i = 0; i <= 16; ++i) {
        EXPECT_EQ(light.curves[0].GetBin(i), 0.0) << i;
        EXPECT_GT(light.curves[1].GetBin(i), 0.0) << i;
    }
    EXPECT_DOUBLE_EQ(light.yMin, 0.95e-5);   // the smallest value, 0, counts as 1e-5

    // A neutral particle has no charge states at all: every point 0, and still a y range.
    const Celement neutron(0, 1, 0, 0);
    // The case rests on Z being 0, so this is confirmed before the plot is computed.
    ASSERT_EQ(neutron.GetZ(), 0);
    const MatterPlot none =
        ComputeMatterPlot(MatterPlotKind::EquilibriumThickness, neutron, carbon, option, 16, {});
    for (const distribution2& curve : none.curves) {
        ASSERT_EQ(curve.GetNumberOfBins(), 16);
        for (int i = 0; i <= 16; ++i) {
            EXPECT_EQ(curve.GetBin(i), 0.0) << i;
        }
    }
    EXPECT_DOUBLE_EQ(none.yMin, 0.95e-5);
    EXPECT_DOUBLE_EQ(none.yMax, 0.0);
}

// The three models are compared at one fixed thickness, whatever thickness and unit the material
// carries.
TEST_F(MatterPlotTest, AngularStragglingCurvesShareTheirEnergiesAndFallWithEnergy)
{
    const Compound beryllium =
        material(4, kMicron);   // the unit does not matter: always mrad behind 1 mg/cm2
    std::vector<int> percents;
    const MatterPlot plot = compute(MatterPlotKind::AngularStraggling, beryllium, &percents);
    ASSERT_EQ(plot.curves.size(), 3u);
    EXPECT_EQ(percents, (std::vector<int>{0, 33, 66}));
    double smallestLast = 1e50, largestFirst = 0.0;
    for (int m = 0; m < 3; ++m) {
        const distribution2& curve = plot.curves[static_cast<std::size_t>(m)];
        SCOPED_TRACE(m);
        ASSERT_EQ(curve.GetNumberOfBins(), 64);
        for (int i = 0; i <= 64; ++i) {
            // Exact equality on purpose: each curve has to use the same energies, not merely close
            // ones.
            EXPECT_EQ(curve.GetGridX(i), plot.curves[0].GetGridX(i));
        }
        EXPECT_DOUBLE_EQ(curve.GetGridX(0), 0.03);
        EXPECT_NEAR(curve.GetGridX(64), 1000.0, 1e-9);
        for (const int i : {0, 30, 64}) {
            // The thickness is given as 1.0 mg/cm2 and the curve number selects the model, with no
            // further conversion of the result.
            EXPECT_DOUBLE_EQ(curve.GetBin(i),
                             AngularStragglingInMaterial(ion, curve.GetGridX(i), beryllium, 1.0, m));
        }
        double largest = 0.0;
        for (int i = 0; i <= 64; ++i)
            largest = std::max(largest, curve.GetBin(i));
        // The first point must be the largest one, because the upper y limit is built from the
        // first values alone.
        EXPECT_EQ(curve.FirstValue(), largest);
        EXPECT_GT(curve.FirstValue(), 10.0 * curve.LastValue());
        smallestLast = std::min(smallestLast, curve.LastValue());
        largestFirst = std::max(largestFirst, curve.FirstValue());
    }
    // As the curves fall with energy, the limits come from the lowest last value and the highest
    // first value, each widened by 1 %. The lower x limit gets the same 1 %, so 0.03 becomes
    // 0.0297.
    EXPECT_DOUBLE_EQ(plot.yMin, 0.99 * smallestLast);
    EXPECT_DOUBLE_EQ(plot.yMax, 1.01 * largestFirst);
    EXPECT_DOUBLE_EQ(plot.xMin, 0.99 * 0.03);
    EXPECT_EQ(plot.yMarginMode, 0);
    EXPECT_TRUE(plot.yLog);
    EXPECT_FALSE(plot.xLog);
    EXPECT_EQ(plot.curveMode, 0);
    EXPECT_EQ(plot.yTitle, "Angle, mrad");
    EXPECT_EQ(plot.title,
              "Plot " + ion.Name(10) + " angular (PLANE) straggling in Be");
    EXPECT_EQ(plot.labels[1], "The thickness of material used in calculations is equal to 1 mg/cm$2$");
}
