// The isomeric gamma spectrum and file as the user meets them: two fixture rays of a calculated nucleus
// drawn as peaks at their energies over the reference level, the isomer filter, and the .gamma file.
#include "resultplots/ui/isomer_gamma_commands.h"

#include "nucdata/Celement.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "support/nuclear_data_fixture.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/s_gamma_detector.h"
#include "transport/transport_in_force.h"
#include "views/ui/TListWin.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

using namespace zefo;
using test::PixelsIn;
using test::Screenshot;

namespace {

std::vector<std::string> ray(long key, const char* energy)
{
    std::vector<std::string> record(13);
    record[0] = std::to_string(key);
    record[3] = energy;
    record[5] = "50";     // isomeric ratio, %
    record[7] = "10";     // half-life, us
    record[12] = "80";    // gamma intensity, %
    return record;
}

// 178Hf calculated, with two isomeric rays at 1000 and 2500 keV.
class IsomerGammaCommands : public ::testing::Test {
protected:
    IsomerGammaCommands()
    {
        BuildGlobalState(state(), LineAtStart::PermanentBlocksOnly);
        InitStartupTables(state());
        EXPECT_TRUE(test::InstallIsomerTable(dir / "isomer.dbf",
                                             {ray(178720000, "1000"), ray(178720001, "2500")}));
        auto f = std::make_unique<Ccalc>(72, 106);
        f->SetValue(Ccalc::kRateAllReactions, 1000.0);
        CalculatedFragments().fragments.push_back(std::move(f));
        CalculatedFragments().rateSum = 1e4;
        CalculatedFragments().isomers.push_back(
            std::make_unique<Cisomer>(Global().nuclear.isomerTable.get(), GlobalGammaDetector(),
                                      Celement(72, 106, 0, 0), 1, 2, 100.0));
    }
    Session& state() { return session.state(); }

    test::InstalledSession session;
    test::TempDir dir;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
};

bool IsCurveInk(const QColor& c) { return c.saturation() > 120 && c.value() > 60; }   // the coloured lines
bool IsReferenceInk(const QColor& c) { return c.value() < 90; }                         // the black dotted level

// The highest row of curve ink in a column strip of the axis box (box bottom when there is none).
int topOfInk(const QImage& shot, const Rect& box, int px)
{
    for (int y = box.top + 2; y < box.bottom - 2; ++y)
        if (PixelsIn(shot, QRect(px - 1, y, 3, 1), IsCurveInk) > 0)
            return y;
    return box.bottom;
}

} // namespace

TEST_F(IsomerGammaCommands, PeaksStandAtTheirEnergiesOverTheReference)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    std::unique_ptr<TGraph> graph(RunIsomerGammaPlot(nullptr, state()));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->plotTitle.rfind("Isomeric Gamma Spectrum (after ", 0), 0u);
    ASSERT_EQ(graph->plotCount(), 1);
    const TMyPlot& plot = *graph->Plot(0);
    EXPECT_EQ(plot.count(), 3);   // two lines and the reference
    EXPECT_EQ(plot.xTitle, "Energy [keV]");
    graph->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph.get()));
    const QImage shot = Screenshot(*graph, "isomer-gamma-spectrum");
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 200);
    const auto column = [&](double energy_keV) {
        const double f = (energy_keV - plot.scale.x0) / (plot.scale.x1 - plot.scale.x0);
        return box.left + static_cast<int>(std::lround(f * (box.right - box.left)));
    };
    // The reference runs across the spectrum; each peak rises well above it at its own column.
    for (double energy : {300.0, 1700.0, 3600.0}) {
        SCOPED_TRACE(energy);
        const QRect strip(column(energy) - 4, box.top + 4, 9, box.bottom - box.top - 8);
        EXPECT_GT(PixelsIn(shot, strip, IsReferenceInk), 0);
    }
    for (double energy : {1000.0, 2500.0}) {
        SCOPED_TRACE(energy);
        const int peak = topOfInk(shot, box, column(energy));
        const int beside = topOfInk(shot, box, column(energy + 300.0));
        EXPECT_LT(peak + 30, beside);
    }
}

TEST_F(IsomerGammaCommands, FilterRestrictsOnePlotOnly)
{
    state().calculation.isomerFilter = std::make_unique<Celement>(72, 106, 0, 0);
    std::unique_ptr<TGraph> filtered(RunIsomerGammaPlot(nullptr, state()));
    EXPECT_NE(filtered->plotTitle.find(":  "), std::string::npos);
    EXPECT_EQ(state().calculation.isomerFilter, nullptr);
    std::unique_ptr<TGraph> all(RunIsomerGammaPlot(nullptr, state()));
    EXPECT_EQ(all->plotTitle.find(":  "), std::string::npos);

    // A filter on a nucleus without rays leaves the reference alone.
    state().calculation.isomerFilter = std::make_unique<Celement>(50, 82, 0, 0);
    std::unique_ptr<TGraph> none(RunIsomerGammaPlot(nullptr, state()));
    EXPECT_EQ(none->Plot(0)->count(), 1);
}

namespace {
std::string g_chosen;
std::string g_proposed;
std::optional<std::string> chooseFixed(QWidget*, const std::string& proposed, const std::string&)
{
    g_proposed = proposed;
    return g_chosen;
}
std::optional<std::string> cancel(QWidget*, const std::string&, const std::string&) { return std::nullopt; }
} // namespace

TEST_F(IsomerGammaCommands, FileIsWrittenAndShown)
{
    std::string remembered;
    g_chosen = (dir / "run7.gamma").string();
    std::unique_ptr<TListWin> list(RunIsomerGammaFile(nullptr, state(), "/data/run7.zpp", remembered, chooseFixed));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(g_proposed, "run7.gamma");   // the document's name
    EXPECT_EQ(remembered, g_chosen);
    const std::string text = test::ReadFile(dir / "run7.gamma");
    EXPECT_EQ(text.rfind("A,Z\t  A   Z  \t E_gamma", 0), 0u);
    EXPECT_NE(text.find("178Hf \t 178  72 \t1000.0 \t"), std::string::npos);
    EXPECT_NE(text.find("178Hf \t 178  72 \t2500.0 \t"), std::string::npos);

    // An untitled document proposes the name chosen last; a cancelled dialog writes nothing.
    RunIsomerGammaFile(nullptr, state(), "", remembered, cancel);
    EXPECT_EQ(remembered, g_chosen);
    EXPECT_TRUE(hooks.messages.empty());

    // A folder in place of a file: the user is told which and why; nothing is shown.
    g_chosen = dir.path().string();
    std::unique_ptr<TListWin> refused(RunIsomerGammaFile(nullptr, state(), "", remembered, chooseFixed));
    EXPECT_EQ(refused, nullptr);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find(dir.path().string()), std::string::npos);
}
