// The excitation functions of the abrasion-fission estimate: the five curves and their sum on the low
// grid, the frame, the barrier line, and the labels written under the estimate's evaporation settings.
#include "resultplots/fission_excitation_functions_plot.h"

#include "nucdata/ReactionPartners.h"
#include "numerics/distribution2.h"
#include "options/ProgramOptionValues.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/abrasion_fission_regions.h"
#include "options/EvaporationSettingsGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

namespace {

// A straight line a + b x (mb/MeV) on an even grid: parabolic interpolation gives it exactly.
distribution2 line(double low, double high, int bins, double a, double b)
{
    distribution2 d(low, high, bins);
    for (int i = 0; i <= bins; ++i)
        d.SetPoint(i, d.GetGridX(i), a + b * d.GetGridX(i));
    return d;
}

struct FissionExcitationFunctionsTest : ::testing::Test {
    AF_FissileRegion region{ReactionPartners{}};
    ProgramOptionValues values;
    FissionExcitationFunctionsRequest request{"238U", 1000.0, "Be", 4.83};

    void estimate()
    {
        const distribution2 low = line(0.0, 700.0, 70, 10.0, -1.0 / 70.0);
        const distribution2 middle = line(0.0, 700.0, 35, 2.0, 0.0);        // another grid
        const distribution2 high = line(100.0, 700.0, 30, -1.0, 0.01);     // starts higher up
        const distribution2 em = line(2.0, 85.0, 16, 8.0, -0.05);
        region.SetCalculated(0, AF_FissileNucleus(88, 138, 300.0, 50.0, 4.0), &low);
        region.SetCalculated(1, AF_FissileNucleus(86, 134, 200.0, 150.0, 5.0), &middle);
        region.SetCalculated(2, AF_FissileNucleus(84, 130, 100.0, 300.0, 6.0), &high);
        region.SetCalculated(3, AF_FissileNucleus(92, 146, 50.0, 15.0, 3.0), &em);
    }
};

} // namespace

TEST_F(FissionExcitationFunctionsTest, FiveCurvesWithTheirSumOnTheLowGridAndTheBarrierLine)
{
    estimate();
    const CurveWindow window = BuildFissionExcitationFunctionsPlot(request, region, values, 2, nullptr);
    ASSERT_FALSE(window.stopped);
    EXPECT_EQ(window.title, "Fission excitation functions");
    ASSERT_EQ(window.panels.size(), 1u);
    const CurvePanel& panel = window.panels[0];
    EXPECT_EQ(panel.names, (std::vector<std::string>{"Low AF", "Middle AF", "High AF", "EM Fission", "Sum"}));
    EXPECT_EQ(panel.weights, std::vector<double>(5, 1.0));
    EXPECT_TRUE(panel.tabulated);
    EXPECT_DOUBLE_EQ(panel.xMin, 0.0);
    EXPECT_DOUBLE_EQ(panel.xMax, 700.0);
    EXPECT_TRUE(panel.yLog);
    EXPECT_TRUE(panel.autoRange);
    EXPECT_FALSE(panel.xLog);
    EXPECT_EQ(panel.frame, (std::array<double, 4>{0.0, 1000.0, 1000.0, 0.0}));
    EXPECT_EQ(panel.xTitle, "Excitation energy (MeV)");
    EXPECT_EQ(panel.yTitle, "Diff.cross-section (mb/MeV)");
    ASSERT_TRUE(panel.xMarker);
    EXPECT_DOUBLE_EQ(*panel.xMarker, 4.83);

    // The sum on the low grid: low + the others where their grids reach, 0 outside them.
    auto& sum = static_cast<distribution2&>(*panel.curves[4]);
    ASSERT_EQ(sum.GetNumberOfBins(), 70);
    const struct {
        int point;
        double value;
    } rows[] = {
        {0, 10.0 + 2.0},                                // below the EM grid
        {1, 10.0 - 10.0 / 70.0 + 2.0 + 7.5},            // low, middle, EM
        {9, 10.0 - 90.0 / 70.0 + 2.0},                  // above the EM grid, below the high one
        {30, 10.0 - 300.0 / 70.0 + 2.0 + 2.0},          // low, middle, high
        {70, 0.0 + 2.0 + 6.0},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(sum.GetBin(row.point), row.value, 1e-9) << sum.GetGridX(row.point);
    EXPECT_NEAR(panel.yMax, 1.1 * sum.Maximum(), 1e-12);
    EXPECT_DOUBLE_EQ(panel.yMin, 0.0);
    // The estimate's own distributions are left as they were.
    EXPECT_EQ(region.GetDistribution(1)->GetNumberOfBins(), 35);
    EXPECT_EQ(window.labels[0], "238U(1000.0MeV/u) +  Be");
}

TEST_F(FissionExcitationFunctionsTest, LabelsDescribeTheEstimatesEvaporationSettingsWhichThenComeBack)
{
    estimate();
    values.Evaporation_NPevaporation = 8;
    values.Evaporation_TakeAccountUnstable = 1;
    values.Evaporation_State_density_mode = 0;
    std::vector<int> methods;
    std::vector<EvaporationSettingsGroup> during;
    const CurveWindow window =
        BuildFissionExcitationFunctionsPlot(request, region, values, 3, [&](int method) {
            methods.push_back(method);
            during.push_back(EvaporationSettingsGroupOf(values));
            return "method " + std::to_string(method);
        });
    EXPECT_EQ(methods, (std::vector<int>{3, 7}));
    for (const EvaporationSettingsGroup& group : during)
        EXPECT_EQ(group, AbrasionFissionEvaporationSettings());
    EXPECT_EQ(window.labels[1], "method 3");
    EXPECT_EQ(window.labels[2], "method 7");
    EXPECT_EQ(values.Evaporation_NPevaporation, 8);
    EXPECT_EQ(values.Evaporation_TakeAccountUnstable, 1);
    EXPECT_EQ(values.Evaporation_State_density_mode, 0);
}

TEST_F(FissionExcitationFunctionsTest, WithoutAnEstimateThereIsNothingToDraw)
{
    EXPECT_TRUE(BuildFissionExcitationFunctionsPlot(request, region, values, 2, nullptr).stopped);
    // An estimate stopped after its electromagnetic step: the missing curves are drawn empty.
    const distribution2 low = line(0.0, 700.0, 70, 10.0, 0.0);
    region.SetCalculated(0, AF_FissileNucleus(88, 138, 300.0, 50.0, 4.0), &low);
    const CurveWindow window = BuildFissionExcitationFunctionsPlot(request, region, values, 2, nullptr);
    ASSERT_FALSE(window.stopped);
    ASSERT_EQ(window.panels[0].curves.size(), 5u);
    EXPECT_DOUBLE_EQ(window.panels[0].curves[2]->GetBin(5), 0.0);
    EXPECT_DOUBLE_EQ(window.panels[0].curves[4]->GetBin(5), 10.0);
}
