// The data sets of one-dimensional plots: which inputs become sets, how they are named and flagged, what
// appending keeps, and the error distributions.
#include "plot/TMyPlot.h"

#include "numerics/distribution2.h"
#include "options/Options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// A distribution over 0..n with the value 10 * (k + 1) + i at point i, so that each input is recognisable.
distribution Ramp(int k, int n = 4, const char* name = nullptr)
{
    distribution d(0.0, n, n, "u", name);
    for (int i = 0; i <= n; ++i)
        d.SetBin(i, 10.0 * (k + 1) + i);
    return d;
}

} // namespace

TEST(PlotDataSets, AttachTakesInputsOfPositiveWeightInOrder)
{
    const distribution a = Ramp(0), b = Ramp(1), c = Ramp(2);
    const distribution* sets[] = {&a, &b, &c};
    const char* names[] = {"first", "second", "third"};
    const double weights[] = {1.0, 0.0, 2.0};
    TMyPlot plot(Options{});
    plot.AttachDistributions(3, sets, names, weights, 0, true, 4, true);

    ASSERT_EQ(plot.count(), 2);
    EXPECT_EQ(plot.kind, kPlotDistributions);
    EXPECT_EQ(plot.dataSets[1].name, "third");
    EXPECT_DOUBLE_EQ(plot.dataSets[1].weight, 2.0);
    EXPECT_DOUBLE_EQ(plot.dataSets[1].data->GetBin(0), 30.0);     // built from the third input
    EXPECT_STREQ(plot.dataSets[0].data->GetName(), "00 plot1");
    EXPECT_STREQ(plot.dataSets[1].data->GetName(), "01 plot1");
    EXPECT_EQ(plot.legendMode, 0);
    EXPECT_TRUE(plot.colored && plot.markers);
    EXPECT_EQ(plot.curveMode, 4);
    EXPECT_EQ(plot.valueBlock, -1);
    for (const PlotDataSet& set : plot.dataSets) {
        EXPECT_TRUE(set.shown);
        EXPECT_FALSE(set.reference || set.yError || set.xError);
    }
}

TEST(PlotDataSets, AttachCopiesSoThatTheCallerMayChangeOrFreeItsCurves)
{
    auto caller = std::make_unique<distribution2>(Ramp(0));
    std::string name = "curve";
    const distribution2* sets[] = {caller.get()};
    const char* names[] = {name.c_str()};
    const double weights[] = {1.0};
    TMyPlot plot(Options{});
    EXPECT_EQ(plot.AttachDistributions2(1, sets, names, weights, 1, false, 3, false), 1);
    caller->SetBin(0, -5.0);
    caller.reset();
    name = "changed";
    EXPECT_EQ(plot.kind, kPlotDistributions2);
    EXPECT_DOUBLE_EQ(plot.dataSets[0].data->GetBin(0), 10.0);
    EXPECT_STREQ(plot.dataSets[0].data->GetName(), "02 plot1");
    EXPECT_EQ(plot.dataSets[0].name, "curve");
}

TEST(PlotDataSets, ACurveNamedReglageIsTheReferenceSet)
{
    const distribution setting = Ramp(0, 4, "Reglage"), other = Ramp(1, 4, "other");
    const distribution* sets[] = {&other, &setting};
    const double weights[] = {1.0, 1.0};
    TMyPlot plot(Options{});
    plot.AttachDistributions(2, sets, nullptr, weights, 1, true, 3, false);
    ASSERT_EQ(plot.count(), 2);
    EXPECT_FALSE(plot.dataSets[0].reference);
    EXPECT_TRUE(plot.dataSets[1].reference);
    EXPECT_STREQ(plot.dataSets[1].data->GetName(), "01 plot1");   // renamed after the flag was taken
    EXPECT_EQ(plot.dataSets[0].name, " ");                       // no names given
}

TEST(PlotDataSets, NothingToAttachLeavesAnEmptyPlotOfKindOne)
{
    const distribution a = Ramp(0);
    const distribution* sets[] = {&a, nullptr};
    const double weights[] = {0.0, 3.0};
    TMyPlot plot(Options{});
    plot.kind = kPlotChart;
    plot.AttachDistributions(2, sets, nullptr, weights, 1, true, 3, false);
    EXPECT_EQ(plot.kind, kPlotDistributions);
    EXPECT_EQ(plot.count(), 0);
}

TEST(PlotDataSets, AppendKeepsTheSetsKindAndDisplaySettings)
{
    const distribution a = Ramp(0), b = Ramp(1), c = Ramp(2);
    const distribution* two[] = {&a, &b};
    const double ones[] = {1.0, 1.0};
    TMyPlot plot(Options{});
    plot.AttachDistributions(2, two, nullptr, ones, 0, false, 5, true);
    const distribution* more[] = {nullptr, &c, &a};
    const char* names[] = {"none", "appended", "weightless"};
    const double weights[] = {1.0, 4.0, -1.0};
    plot.AppendDistributions(3, more, names, weights);

    ASSERT_EQ(plot.count(), 3);
    EXPECT_DOUBLE_EQ(plot.dataSets[0].data->GetBin(0), 10.0);
    EXPECT_DOUBLE_EQ(plot.dataSets[1].data->GetBin(0), 20.0);
    EXPECT_DOUBLE_EQ(plot.dataSets[2].data->GetBin(0), 30.0);
    EXPECT_EQ(plot.dataSets[2].name, "appended");
    EXPECT_STREQ(plot.dataSets[2].data->GetName(), "02 plot1");
    EXPECT_EQ(plot.kind, kPlotDistributions);
    EXPECT_EQ(plot.curveMode, 5);
    EXPECT_EQ(plot.legendMode, 0);
    EXPECT_TRUE(plot.markers);
}

TEST(PlotDataSets, ErrorDistributionsNeedAPositiveValueAndAValidIndex)
{
    const distribution a = Ramp(0);
    const distribution* sets[] = {&a};
    const double weights[] = {1.0};
    TMyPlot plot(Options{});
    plot.AttachDistributions(1, sets, nullptr, weights, 1, true, 0, false);

    distribution zero(0.0, 4.0, 4);
    plot.SetReferenceDistribution(0, &zero);
    plot.SetReferenceDistribution(0, nullptr);
    plot.SetReferenceDistribution(1, &a);
    plot.SetReferenceDistribution(-1, &a);
    EXPECT_FALSE(plot.dataSets[0].yError);

    distribution first(0.0, 4.0, 4), second(0.0, 4.0, 4);
    first.SetBin(2, 1.5);
    second.SetBin(3, 2.5);
    plot.SetReferenceDistribution(0, &first);
    const distribution* kept = plot.dataSets[0].yError.get();
    plot.SetReferenceDistribution(0, &second);
    ASSERT_EQ(plot.dataSets[0].yError.get(), kept);              // one error distribution, new values
    EXPECT_DOUBLE_EQ(kept->GetBin(2), 0.0);
    EXPECT_DOUBLE_EQ(kept->GetBin(3), 2.5);

    plot.SetXErrorDistribution(0, &first);
    ASSERT_TRUE(plot.dataSets[0].xError);
    EXPECT_DOUBLE_EQ(plot.dataSets[0].xError->GetBin(2), 1.5);
}

TEST(PlotDataSets, CopyTakesSetsAndSettingsButNotErrors)
{
    const distribution a = Ramp(0, 4, "Reglage"), b = Ramp(1);
    const distribution* sets[] = {&a, &b};
    const char* names[] = {"setting", "other"};
    const double weights[] = {1.0, 0.5};
    TMyPlot source(Options{});
    source.AttachDistributions(2, sets, names, weights, 0, true, 2, true);
    source.SetReferenceDistribution(1, &b);
    source.dataSets[1].shown = false;

    TMyPlot copy(Options{});
    copy.CopyDataSets(source);
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.kind, source.kind);
    EXPECT_EQ(copy.curveMode, 2);
    EXPECT_EQ(copy.legendMode, 0);
    EXPECT_TRUE(copy.dataSets[0].reference);
    EXPECT_FALSE(copy.dataSets[1].shown);
    EXPECT_DOUBLE_EQ(copy.dataSets[1].weight, 0.5);
    EXPECT_EQ(copy.dataSets[1].name, "other");
    EXPECT_FALSE(copy.dataSets[1].yError);
    EXPECT_NE(copy.dataSets[0].data.get(), source.dataSets[0].data.get());
}
