// The decay-channel chart on a real fragmentation run of 48Ca on 9Be: the flows it reads per nucleus add
// up as the cascade says, ratios divide by the right flow, and a zero reference drops the nucleus.
#include "calculators/decay_channel_plot.h"

#include "base/missing_value.h"
#include "evaporation_calculator_line.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/test_support.h"
#include "transport/CalculationContext.h"
#include "transport/evaporation_reaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace zefo;

namespace {

constexpr int kInitialChannel = 10;

// The calculator's fragmentation mode: every prefragment of 48Ca at 140 MeV/u in 9Be, down to Z = 17.
// One run serves every test of the suite.
class DecayChannelPlotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = new test::InstalledSession;
        folder = new test::TempDir;
        test::SetEvaporationLine(session->state(), folder->path(), 20, 28, 140.0, "9Be", 100.0, 19, 28);
        EvaporationRunRequest request;
        request.nucleus = kCa48;
        request.mode = 0;
        request.lowestZ = 17;
        run = new ManagementAbrationAblation(
            EvaporationDriverContextOf(CalculationContextOf(session->state()), nullptr, false), request);
    }
    static void TearDownTestSuite()
    {
        delete run;
        delete folder;
        delete session;
    }
    static std::vector<const AbraAbla*> nuclei()
    {
        std::vector<const AbraAbla*> list;
        for (const AbraAbla* a = run->head(); a; a = a->next)
            list.push_back(a);
        return list;
    }
    static inline const Celement kCa48{20, 28, 20, 0};
    static inline test::InstalledSession* session = nullptr;
    static inline test::TempDir* folder = nullptr;
    static inline ManagementAbrationAblation* run = nullptr;
};

} // namespace

// What leaves a nucleus through its ten channels is what the cascade says left it: the evaporated part
// and the break-up. And nothing leaves through more than came in.
TEST_F(DecayChannelPlotTest, OutgoingChannelsAddUpToWhatLeft)
{
    const auto list = nuclei();
    ASSERT_GT(list.size(), 20u);
    int emitting = 0;
    for (const AbraAbla* a : list) {
        SCOPED_TRACE(a->Name());
        double sum = 0.0;
        for (int k = 0; k < 10; ++k)
            sum += DecayChannelQuantity(*a, k, 3);
        const double left = a->evaporatedCS + a->daughterCS[kChannelBreakup];
        EXPECT_NEAR(sum, left, 1e-9 * std::max(1.0, left));
        EXPECT_DOUBLE_EQ(DecayChannelReference(*a, 0, 3), DecayChannelOutgoingTotal(*a));
        EXPECT_LE(DecayChannelOutgoingTotal(*a), (a->initialCS + a->fedCS) * (1.0 + 1e-9));
        emitting += sum > 0.0;
    }
    EXPECT_GT(emitting, 10);
}

// Ratio of a flow to itself: 1 wherever it is drawn, -777 (not drawn) where the nucleus has no such flow.
TEST_F(DecayChannelPlotTest, ParentOverParentIsOneAtEveryDrawnPoint)
{
    for (int channel : {0, 2, 4, kInitialChannel}) {
        SCOPED_TRACE(channel);
        const EvaporationChart chart = BuildDecayChannelPlot(*run, {channel, 0, 1, 0}, "ratio", kCa48);
        ASSERT_EQ(chart.value.size(), nuclei().size());   // every nucleus gives a point
        int drawn = 0;
        for (double v : chart.value) {
            if (v == kMissingValue)
                continue;
            EXPECT_NEAR(v, 1.0, 1e-12);
            ++drawn;
        }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(chart.unit, " ");
        EXPECT_EQ(chart.title, "ratio");
    }
}

// The initial channel reads each nucleus's initial population as its parent; absolute values are in mb.
TEST_F(DecayChannelPlotTest, InitialChannelShowsTheInitialCrossSections)
{
    const EvaporationChart chart = BuildDecayChannelPlot(*run, {kInitialChannel, 0, 0, 0}, "initial", kCa48);
    const auto list = nuclei();
    ASSERT_EQ(chart.value.size(), list.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(chart.x[i], list[i]->GetN());
        EXPECT_EQ(chart.y[i], list[i]->GetZ());
        EXPECT_DOUBLE_EQ(chart.value[i], list[i]->initialCS);
        sum += chart.value[i];
    }
    EXPECT_GT(sum, 0.0);
    EXPECT_EQ(chart.unit, "mb");

    // Residue and decay of the initial population split it, each part at least 0.
    const EvaporationChart residue = BuildDecayChannelPlot(*run, {kInitialChannel, 1, 0, 0}, "", kCa48);
    const EvaporationChart evap = BuildDecayChannelPlot(*run, {kInitialChannel, 2, 0, 0}, "", kCa48);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_GE(residue.value[i], 0.0);
        EXPECT_GE(evap.value[i], 0.0);
        EXPECT_NEAR(residue.value[i] + evap.value[i], chart.value[i], 1e-9 * std::max(1.0, chart.value[i]));
    }
}

// A ratio to a reference of 0 (here the 1n feed of a nucleus nothing reaches by 1n, the projectile among
// them) is the missing marker, and the chart built from it leaves that nucleus out.
TEST_F(DecayChannelPlotTest, ZeroReferenceLeavesTheNucleusOut)
{
    const EvaporationChart chart = BuildDecayChannelPlot(*run, {0, 1, 1, 0}, "1n residue / 1n parent", kCa48);
    const auto list = nuclei();
    ASSERT_EQ(chart.value.size(), list.size());
    int kept = 0;
    bool projectileLeftOut = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const double reference = list[i]->parentCS[0];
        if (reference < kDecayChannelSmallestReference) {
            EXPECT_EQ(chart.value[i], kMissingValue);
            projectileLeftOut |= list[i]->GetZ() == 20 && list[i]->GetN() == 28;
        } else {
            EXPECT_TRUE(std::isfinite(chart.value[i]));
            EXPECT_NEAR(chart.value[i], list[i]->parentToResidue[0] / reference, 1e-12);
            ++kept;
        }
    }
    EXPECT_TRUE(projectileLeftOut);
    ASSERT_GT(kept, 0);

    PlotWindowModel window(kGraphChart, 1, 35);
    window.CreatePlots(1, false, session->state().options);
    TMyPlot& plot = *window.plots[0];
    ApplyEvaporationChart(plot, chart);
    EXPECT_EQ(plot.count(), kept);
    EXPECT_EQ(plot.units, " ");
}

// The frame starts at the initial nucleus's neighbourhood and takes in every nucleus, also those left out.
TEST_F(DecayChannelPlotTest, FrameCoversEveryNucleusAndTheInitialOne)
{
    int lastPercent = -1;
    const EvaporationChart chart =
        BuildDecayChannelPlot(*run, {2, 0, 1, 2}, "", kCa48, [&](int p) { lastPercent = p; });
    EXPECT_GE(lastPercent, 0);
    EXPECT_LT(lastPercent, 100);
    EXPECT_EQ(chart.initialN, 28);
    EXPECT_EQ(chart.initialZ, 20);
    EXPECT_LE(chart.Nlow, 27.0);
    EXPECT_GE(chart.Nhigh, 29.0);
    EXPECT_GE(chart.Zhigh, 21.0);
    for (std::size_t i = 0; i < chart.x.size(); ++i) {
        EXPECT_LE(chart.Nlow, chart.x[i] - 0.5);
        EXPECT_GE(chart.Nhigh, chart.x[i] + 0.5);
        EXPECT_LE(chart.Zlow, chart.y[i] - 0.5);
    }
    // Out-of-range choices read nothing rather than another array's memory.
    const AbraAbla& head = *run->head();
    EXPECT_EQ(DecayChannelQuantity(head, 11, 0), 0.0);
    EXPECT_EQ(DecayChannelQuantity(head, -1, 0), 0.0);
    EXPECT_EQ(DecayChannelQuantity(head, 0, 4), 0.0);
    EXPECT_EQ(DecayChannelReference(head, 0, 4), 0.0);
}
