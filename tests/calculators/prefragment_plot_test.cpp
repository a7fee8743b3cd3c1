// The initial-prefragment chart on the real engine: 48Ca at 140 MeV/u in 9Be and final nuclei close to it.
// The grid, the runs, the refusals of bad final nuclei, ESC, the remaining time, the excitation window of
// every model and the ranked log.
#include "calculators/prefragment_plot.h"

#include "base/number_text.h"
#include "beamline/LineSetup.h"
#include "evaporation_calculator_line.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/test_support.h"
#include "transport/CalculationContext.h"
#include "transport/evaporation_reaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace zefo;

namespace {

const Celement kCa48(20, 28, 20, 0);

class PrefragmentPlotTest : public ::testing::Test {
protected:
    PrefragmentPlotTest() { test::SetEvaporationLine(state(), folder.path(), 20, 28, 140.0, "9Be", 100.0, 19, 28); }
    Session& state() { return session.state(); }
    PrefragmentPlot build(int Zf, int Nf, const PrefragmentPlotControl& control = {})
    {
        return BuildPrefragmentPlot(CalculationContextOf(state()), Celement(Zf, Nf, Zf, 0), kCa48, control);
    }
    test::InstalledSession session;
    test::TempDir folder;
};

} // namespace

// One neutron below the projectile: a 1 x 2 grid whose only calculated cell is the final nucleus itself.
TEST_F(PrefragmentPlotTest, OneNeutronBelowGivesOneRun)
{
    const PrefragmentPlot p = build(20, 27);
    ASSERT_TRUE(p.drawn());
    EXPECT_EQ(p.nZ, 1);
    EXPECT_EQ(p.nN, 2);
    ASSERT_EQ(p.cells.size(), 2u);
    EXPECT_EQ(p.runs, 1);
    EXPECT_FALSE(p.escaped);
    EXPECT_EQ(p.cells[0].value_mb, 0.0);   // the projectile is never calculated
    EXPECT_EQ(p.cells[1].Z, 20);
    EXPECT_EQ(p.cells[1].N, 27);
    EXPECT_GT(p.cells[1].value_mb, 0.0);
    EXPECT_DOUBLE_EQ(p.sum_mb, p.cells[1].value_mb);
    EXPECT_DOUBLE_EQ(p.meanDZ, 0.0);
    EXPECT_DOUBLE_EQ(p.meanDN, 0.0);
    ASSERT_TRUE(p.mostProbable);
    EXPECT_EQ(p.mostProbable->N, 27);
    EXPECT_EQ(p.title.rfind("Initial Prefragments Plot for ", 0), 0u);
    EXPECT_NE(p.title.find(" mb)"), std::string::npos);
}

// Final nuclei that no abrasion of the projectile can feed draw nothing and say why in the title.
TEST_F(PrefragmentPlotTest, BadFinalNucleiDrawNothing)
{
    struct Row { const char* what; int Z, N; PrefragmentPlotStatus status; const char* says; };
    const Row rows[] = {
        {"more neutrons", 20, 29, PrefragmentPlotStatus::kFinalBeyondProjectile, "more protons or neutrons"},
        {"more protons", 21, 27, PrefragmentPlotStatus::kFinalBeyondProjectile, "more protons or neutrons"},
        {"the projectile", 20, 28, PrefragmentPlotStatus::kFinalIsProjectile, "is the projectile"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int polls = 0;
        PrefragmentPlotControl control;
        control.escape = [&] { return ++polls > 100; };
        const PrefragmentPlot p = build(row.Z, row.N, control);
        EXPECT_EQ(p.status, row.status);
        EXPECT_FALSE(p.drawn());
        EXPECT_TRUE(p.cells.empty());
        EXPECT_EQ(p.runs, 0);
        EXPECT_EQ(polls, 0);
        EXPECT_NE(p.title.find(row.says), std::string::npos) << p.title;
    }
}

// Two protons and one neutron removed at most: a 3 x 2 grid with five runs. The sums and means are those
// of the cells, the most probable prefragment is the largest cell, the log ranks the cells.
TEST_F(PrefragmentPlotTest, GridSumsAndRankedLog)
{
    const PrefragmentPlot p = build(18, 27);
    ASSERT_TRUE(p.drawn());
    EXPECT_EQ(p.nZ, 3);
    EXPECT_EQ(p.nN, 2);
    EXPECT_EQ(p.runs, 5);
    double sum = 0.0, dZ = 0.0, dN = 0.0, largest = 0.0;
    for (int k = 0; k < p.nN; ++k)
        for (int i = 0; i < p.nZ; ++i) {
            const PrefragmentCell& c = p.cells[static_cast<std::size_t>(i + k * p.nZ)];
            EXPECT_EQ(c.Z, 20 - i);
            EXPECT_EQ(c.N, 28 - k);
            EXPECT_GE(c.value_mb, 0.0);
            sum += c.value_mb;
            dZ += (c.Z - 18) * c.value_mb;
            dN += (c.N - 27) * c.value_mb;
            largest = std::max(largest, c.value_mb);
        }
    ASSERT_GT(sum, 0.0);
    EXPECT_NEAR(p.sum_mb, sum, 1e-12 * sum);
    EXPECT_NEAR(p.meanDZ, dZ / sum, 1e-12);
    EXPECT_NEAR(p.meanDN, dN / sum, 1e-12);
    EXPECT_GE(p.meanDZ, 0.0);
    EXPECT_LE(p.meanDZ, 2.0);
    ASSERT_TRUE(p.mostProbable);
    EXPECT_EQ(p.mostProbable->value_mb, largest);

    const std::vector<std::string> log = PrefragmentLog(p, {"calculator", "", "settings"});
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(log[0], p.title);
    EXPECT_EQ(log[1], "calculator");
    EXPECT_EQ(log[2], "settings");   // an empty label is not listed
    EXPECT_EQ(log[3], std::string(32, '-'));
    EXPECT_EQ(log[4], " ~  |  A  |  Z |  N |   CS,mb   |");
    EXPECT_EQ(log.back(), std::string(32, '-'));
    const auto ranked = RankedPrefragments(p);
    ASSERT_EQ(log.size(), 7u + ranked.size());
    char first[64];
    std::snprintf(first, sizeof first, "%3d| %3d | %2d | %2d | %8.3e |", 1, ranked[0].Z + ranked[0].N, ranked[0].Z,
                  ranked[0].N, ranked[0].value_mb);
    EXPECT_EQ(log[6], first);
    EXPECT_EQ(ranked[0].value_mb, largest);

    const std::string label = PrefragmentLabel("ABRASION-ABLATION", p);
    EXPECT_EQ(label.rfind("ABRASION-ABLATION: more probable ", 0), 0u);
    EXPECT_NE(label.find(StringPrintf("<-dZ>=%.2f <-dN>=%.2f", p.meanDZ, p.meanDN)), std::string::npos);

    // The chart: every cell, framed from the final nucleus to the projectile, bands at the initial nucleus.
    PlotWindowModel window(kGraphChart, 1, 35);
    window.CreatePlots(1, false, state().options);
    TMyPlot& plot = *window.plots[0];
    ApplyPrefragmentPlot(plot, p);
    EXPECT_EQ(plot.count(), 6);
    EXPECT_DOUBLE_EQ(plot.xMin, 27 - 1.5);
    EXPECT_DOUBLE_EQ(plot.xMax, 28 + 1.5);
    EXPECT_EQ(plot.units, "mb");
}

// No prefragment reaches a final nucleus beyond the proton drip line: the title reads 0.00e+00 mb, the mean
// losses -1.00 and the log has no rows.
TEST_F(PrefragmentPlotTest, NoHitGivesZeroTitleAndEmptyLog)
{
    const PrefragmentPlot p = build(20, 12);
    ASSERT_TRUE(p.drawn());
    EXPECT_EQ(p.cells.size(), 17u);
    EXPECT_GT(p.runs, 0);   // the prefragments were run; none of them ends in the final nucleus
    EXPECT_EQ(p.sum_mb, 0.0);
    EXPECT_FALSE(p.mostProbable);
    EXPECT_NE(p.title.find("(0.00e+00 mb)"), std::string::npos) << p.title;
    EXPECT_NE(PrefragmentLabel("x", p).find("<-dZ>=-1.00 <-dN>=-1.00"), std::string::npos);
    const std::vector<std::string> log = PrefragmentLog(p, {"a", "b", "c"});
    EXPECT_EQ(log.size(), 4u + 4u);   // title, three labels, rule, header, rule, rule
    EXPECT_EQ(log[6], std::string(32, '-'));
}

// ESC before the third calculated cell ends the loop: two runs, the rest of the grid stays 0, the chart
// still keeps the calculator's initial nucleus for its bands. The remaining time is told from the third
// calculated cell on.
TEST_F(PrefragmentPlotTest, EscapeAtTheThirdCellStops)
{
    int polls = 0;
    PrefragmentPlotControl control;
    control.escape = [&] { return ++polls == 3; };
    std::vector<std::string> messages;
    control.progress = [&](int, const std::string& m) { messages.push_back(m); };
    const PrefragmentPlot p = build(18, 27, control);
    EXPECT_TRUE(p.escaped);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(p.runs, 2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(p.initialZ, 20);
    EXPECT_EQ(p.initialN, 28);
    int calculated = 0;
    for (const PrefragmentCell& c : p.cells)
        calculated += c.value_mb > 0.0;
    EXPECT_LE(calculated, 2);

    // Without ESC: messages from the third calculated cell (n = 3) of the six, with a clock that says 10 s.
    PrefragmentPlotControl timed;
    std::vector<int> percents;
    timed.progress = [&](int percent, const std::string& m) {
        percents.push_back(percent);
        messages.push_back(m);
    };
    timed.elapsed_s = [] { return 10.0; };
    build(18, 27, timed);
    ASSERT_EQ(messages.size(), 2u);   // cells n = 3 and 4
    EXPECT_EQ(messages[0], "it remains 00:00:15");   // (6 - 3) x 10 / 2
    EXPECT_EQ(percents[0], 50);
    EXPECT_EQ(messages[1], "it remains 00:00:06");   // (6 - 4) x 10 / 3
}

TEST(PrefragmentRemainingTime, CellsLeftTimesTheMeanTimePerCell)
{
    EXPECT_EQ(PrefragmentRemainingTime(230, 3, 20.0), "it remains 00:37:50");   // 227 x 20 / 2 = 2270 s
    EXPECT_EQ(PrefragmentRemainingTime(21, 20, 95.0), "it remains 00:00:05");
}

// Every excitation model gives a prefragment a window around a positive mean; the geometric model 0 too.
TEST_F(PrefragmentPlotTest, EveryModelGivesAPositiveWindow)
{
    const CalculationContext calc = CalculationContextOf(state());
    EvaporationDriverContext context = EvaporationDriverContextOf(calc, nullptr, false);
    ASSERT_TRUE(context.reaction.prefragments);
    Fireball& fireball = *context.reaction.prefragments;
    ASSERT_TRUE(fireball.ensureCurrent(context.reaction.partners));
    const Celement prefragment(19, 26, 19, 0);
    for (int method = 0; method <= 3; ++method) {
        SCOPED_TRACE(method);
        context.settings.excitationMethod = method;
        const auto w = PrefragmentWindowOf(context.settings, fireball, kCa48, prefragment);
        ASSERT_TRUE(w);
        EXPECT_GT(w->mean, 0.0);
        EXPECT_GT(w->sigma, 0.0);
        EXPECT_GE(w->lower, 0.0);
        EXPECT_GT(w->upper, w->lower);
        EXPECT_NEAR(w->upper, w->mean + 1.1775 * w->sigma, 1e-9);
        EXPECT_NEAR(w->lower, std::max(w->mean - 1.1775 * w->sigma, 0.0), 1e-9);
    }
}

// Ranking takes the cells above 0 by decreasing value; equal values keep their cell order.
TEST(RankedPrefragments, DecreasingWithTiesInCellOrder)
{
    PrefragmentPlot p;
    p.cells = {{20, 28, 0.0}, {19, 28, 2.0}, {20, 27, 5.0}, {19, 27, 2.0}, {18, 27, -1.0}, {18, 28, 7.0}};
    const auto ranked = RankedPrefragments(p);
    ASSERT_EQ(ranked.size(), 4u);
    const int expectedZ[] = {18, 20, 19, 19};
    const int expectedN[] = {28, 27, 28, 27};
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        EXPECT_EQ(ranked[i].Z, expectedZ[i]);
        EXPECT_EQ(ranked[i].N, expectedN[i]);
    }
}
