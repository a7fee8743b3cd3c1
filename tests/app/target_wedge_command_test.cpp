// The target-and-wedge optimisation as the user meets it: the fragment question and the settings dialog
// answered, a fake line behind the scan (rates peaked at one target and wedge thickness, and every setting
// of the line changed at each point as the program's own services do), the statistics file, its text
// window, the five maps, and everything given back afterwards.
#include "app/app_fixture.h"
#include "app/chart_map_pixels.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/target_wedge_scan.h"
#include "resultplots/ui/T_TW_Dlg.h"
#include "selection/ui/TCNoptimalDlg.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/transport_in_force.h"
#include "views/ui/TListWin.h"
#include "views/ui/TMyGauge.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmTargetWedge = 29706;

// A line that changes what the program's services change (target and wedge thickness, wedge angle,
// rigidities, Z - Q, the setting fragment's charge) and gives the fragment a rate peaked at target 300,
// wedge 200 mg/cm2, nothing at target 100 with wedge 300. `during(point)` runs inside each area calculation.
class PeakedLine : public TargetWedgeServices {
public:
    PeakedLine(Session& s, BLOCK_Wedge* wedge, std::function<void(int)> during)
        : m_s(s), m_wedge(wedge), m_during(std::move(during))
    {
    }
    void SetTargetThickness(double t) override
    {
        m_target = t;
        m_s.lineSetup.line->TargetBlock()->SetThickness(t, 3);
    }
    void SetWedgeThickness(int, double t) override
    {
        m_wedgeThickness = t;
        m_wedge->SetThickness(t, 3);
    }
    double OptimizeChargeStates() override { return 1.0; }
    void AcceptChargeStates() override {}
    bool TuneLine() override
    {
        BLOCK* stripper = m_s.lineSetup.line->StripperAsBlock();
        for (BLOCK* b = NextRigidityBlock(NextEnabledBlock(stripper), true); b;
             b = NextRigidityBlock(NextEnabledBlock(b), true)) {
            auto* optic = static_cast<BLOCK_Optic*>(b);
            optic->SetRigidity(1.234);
            optic->SetChargeState(3);
        }
        m_s.lineSetup.settingFragment->SetQ(m_s.lineSetup.settingFragment->GetZ() - 1);
        return true;
    }
    double AdjustWedgeAngles() override
    {
        m_wedge->SetWedgeAngle(7.5);
        return 7.5;
    }
    void CalculateArea() override
    {
        ++m_points;
        if (m_during)
            m_during(m_points);
    }
    void CalculatePrimaryBeam() override {}
    TargetWedgeRates ReadRates() override
    {
        if (m_target == 100.0 && m_wedgeThickness == 300.0)
            return {10.0, std::nullopt};
        const double u = (m_target - 300.0) / 100.0, v = (m_wedgeThickness - 200.0) / 100.0;
        return {100.0 + m_target, 50.0 * std::exp(-(u * u + v * v))};
    }

private:
    Session& m_s;
    BLOCK_Wedge* m_wedge;
    std::function<void(int)> m_during;
    double m_target = 0.0, m_wedgeThickness = 0.0;
    int m_points = 0;
};

// What the run must give back.
struct LineSnapshot {
    std::vector<double> rigidities;
    std::vector<int> zMinusQ;
    double target = 0.0, wedge = 0.0, angle = 0.0;
    std::string setting;
    int secondary = 0, secondaryPoints = 0;
    bool optimisation = false, stop = false;
    bool operator==(const LineSnapshot&) const = default;
};

LineSnapshot snapshot(Session& s, BLOCK_Wedge& wedge)
{
    LineSnapshot snap;
    for (BLOCK* b = NextRigidityBlock(NextEnabledBlock(s.lineSetup.line->StripperAsBlock()), false); b;
         b = NextRigidityBlock(NextEnabledBlock(b), false)) {
        auto* optic = static_cast<BLOCK_Optic*>(b);
        snap.rigidities.push_back(optic->GetRigidity());
        snap.zMinusQ.push_back(optic->GetChargeState());
    }
    snap.target = s.lineSetup.line->TargetBlock()->Material().GetThicknessUnit3();
    snap.wedge = wedge.Material().GetThicknessUnit3();
    snap.angle = wedge.GetWedgeAngle();
    snap.setting = s.lineSetup.settingFragment->Name(4, 0, -1);
    snap.secondary = s.options.values.SecReactions_SecondaryReactions;
    snap.secondaryPoints = s.options.values.SecReactions_NPsecondary_reactions;
    snap.optimisation = s.calculation.transportFlags.OptimisationInProgress;
    snap.stop = s.calculation.StopFlag;
    return snap;
}

// The program with a wedge after the first block behind the stripper, a Faraday cup at the end and a
// dipole behind it (its own rigidity, and a stale saved one that no run may bring back).
struct TargetWedgeProgram {
    StartedProgram p;
    BLOCK_Wedge* wedge = nullptr;
    BLOCK_D* behindCup = nullptr;
    std::function<void(int)> during;
    double now = 0.0;

    TargetWedgeProgram()
    {
        Session& s = p.session();
        BeamLine& line = *s.lineSetup.line;
        wedge = dynamic_cast<BLOCK_Wedge*>(CreateBlock(blockkind::kWedge, "Wedge", NextEnabledBlock(line.StripperAsBlock())));
        CreateBlock(blockkind::kFaradayCup, "Cup", line.tail());
        behindCup = dynamic_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, "Behind", line.tail()));
        behindCup->SetRigidity(2.5);
        behindCup->SaveSetting();
        behindCup->SetRigidity(4.75);
        const Cproj& beam = *s.lineSetup.projectile;
        s.lineSetup.settingFragment->SetNucleusFullyStripped(beam.GetZ() - 2, beam.GetN() - 3, beam.GetZ() - 2);
        p.window()->SynchroniseState();
        s_datatw_options& tw = s.options.dataTW;
        tw.mode = 0;
        tw.Tmin = 100.0, tw.Tmax = 500.0, tw.T_N = 5;
        tw.Wmin = 100.0, tw.Wmax = 300.0, tw.W_N = 3;
        tw.W2min = 10.0, tw.W2max = 20.0, tw.W2_N = 2;   // set, so that the dialog proposes nothing
        tw.wedge1 = 0;
        tw.keepBlock = 0;
        tw.coef0 = 0.5, tw.coef1 = 0.6, tw.coef2 = 1.0;
        p.window()->targetWedgeServices = [this] {
            return std::make_unique<PeakedLine>(p.session(), wedge, during);
        };
        p.window()->scanClock = [this] { return now; };
    }

    // Answers the fragment question with OK, then the settings dialog with "Make Analysis".
    void answerDialogs(bool secondaryReactions = false)
    {
        WhenModalShows([secondaryReactions](QWidget* question) {
            SetChecked(question, TCNoptimalDlg::kSecondaryReactions, secondaryReactions);
            WhenModalShows([](QWidget* settings) {
                ASSERT_EQ(settings->windowTitle(), "Target & Wedge optimization");
                static_cast<Dialog*>(settings)->accept();
            });
            static_cast<Dialog*>(question)->accept();
        });
    }

    TGraph* map(const char* quantity) const
    {
        for (TGraph* g : Visible<TGraph>())
            if (g->windowTitle() == QString("Target & Wedge plot: ") + quantity)
                return g;
        return nullptr;
    }
};

} // namespace

TEST(TargetWedgeCommand, WritesTheStatisticsShowsTheMapsAndGivesTheLineBack)
{
    TargetWedgeProgram tw;
    Session& s = tw.p.session();
    tw.p.window()->documentName = (tw.p.f.documents / "run.zpp").string();
    tw.p.window()->documentUnnamed = false;
    const LineSnapshot before = snapshot(s, *tw.wedge);
    std::vector<TMyGauge*> gauges;
    LineSnapshot during;
    tw.during = [&](int point) {
        tw.now = 2.0 * point;
        if (point == 2)
            during = snapshot(s, *tw.wedge);
        for (TMyGauge* g : Visible<TMyGauge>())
            if (std::find(gauges.begin(), gauges.end(), g) == gauges.end())
                gauges.push_back(g);
    };
    const std::size_t listsBefore = Visible<TListWin>().size();
    s.calculation.StopFlag = true;   // an ESC left over from before the command does not stop the scan
    tw.answerDialogs();
    ASSERT_TRUE(SendCommand(tw.p.frame(), kCmTargetWedge));

    // The line was changed for the points and is given back whole; the block behind the cup kept its own.
    EXPECT_NE(during, before);
    EXPECT_DOUBLE_EQ(during.target, 100.0);
    EXPECT_EQ(snapshot(s, *tw.wedge), before);
    EXPECT_DOUBLE_EQ(tw.behindCup->GetRigidity(), 4.75);
    EXPECT_EQ(CalculatedFragments().Top(), -1);
    EXPECT_FALSE(tw.p.window()->calculationRunning());
    EXPECT_EQ(gauges.size(), 1u);   // one progress window, updated in place
    EXPECT_TRUE(Visible<TMyGauge>().empty());

    // The file after the document, in the user's results folder.
    EXPECT_EQ(s.options.paths.targetWedgeLog, "run_TW.fit");
    const fs::path file = fs::path(s.options.paths.folderResults) / "run_TW.fit";
    const std::vector<std::string> lines = FileLines(file);
    ASSERT_GE(lines.size(), 15u) << file;
    EXPECT_EQ(lines[0].substr(0, 9), "N\tTarget ");
    EXPECT_EQ(lines.size(), 1u + 14u + 14u);   // the header, 14 points with a rate, the statistics
    EXPECT_EQ(lines[1].substr(0, 2), "0\t");
    EXPECT_EQ(lines[2].substr(0, 2), "1\t");
    EXPECT_EQ(lines[3].substr(0, 2), "3\t");   // point 2 (target 100, wedge 300) had no rate
    EXPECT_EQ(lines[19], "Intensity\t5.000e+01 \t3.000e+02 \t2.000e+02 \t7");
    EXPECT_NE(lines[1].find("\t7.500e+00 "), std::string::npos);   // the wedge angle of the point
    ASSERT_EQ(Visible<TListWin>().size(), listsBefore + 1);

    // Five maps; the intensity map draws its sized cells where the points are and its bands at the best.
    for (const char* q : {"Intensity", "Purity", "log10(I)*P", "Combined", "Total Rate"})
        EXPECT_NE(tw.map(q), nullptr) << q;
    TGraph* intensity = tw.map("Intensity");
    ASSERT_NE(intensity, nullptr);
    EXPECT_EQ(*intensity->GetLabel(1), "NofT=5;  NofW=3;      dP=3;  dN=3;      Weights: 0.50  0.60  1.00");
    EXPECT_NE(intensity->GetLabel(0)->find("    Config: "), std::string::npos);
    TMyPlot& plot = *intensity->Plot(0);
    EXPECT_EQ(plot.xTitle, "Target thickness (mg/cm2)");
    EXPECT_EQ(plot.yTitle, "Wedge thickness (mg/cm2)");
    EXPECT_DOUBLE_EQ(plot.xBandCentre, 300.0);
    EXPECT_DOUBLE_EQ(plot.yBandCentre, 200.0);
    plot.identOptions.Slits = 2;   // the chart draws its band lines
    intensity->resize(800, 640);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(intensity));
    const QImage shot = Screenshot(*intensity, "target_wedge_intensity");
    const ChartMapPixels map{plot, shot};
    const auto px = [&](double x) { return map.px(x); };
    const auto py = [&](double y) { return map.py(y); };
    const QColor white(Qt::white);
    // A cell, sized by its value, at every point with a rate; none at the point without one.
    for (double t = 100.0; t <= 500.0; t += 100.0)
        for (double w = 100.0; w <= 300.0; w += 100.0) {
            SCOPED_TRACE(testing::Message() << "target " << t << " wedge " << w);
            const QPoint centre(static_cast<int>(px(t)), static_cast<int>(py(w)));
            if (t == 100.0 && w == 300.0) {
                EXPECT_EQ(InkIn(shot, QRect(centre - QPoint(3, 3), QSize(7, 7)), white), 0);
            } else {
                EXPECT_EQ(InkIn(shot, QRect(centre - QPoint(1, 1), QSize(3, 3)), white), 9);
            }
        }
    // The best cell is the largest: it fills most of its grid step.
    const QPoint best(static_cast<int>(px(300.0)), static_cast<int>(py(200.0)));
    const int stepX = static_cast<int>(px(400.0) - px(300.0)), stepY = static_cast<int>(py(100.0) - py(200.0));
    EXPECT_GT(InkIn(shot, QRect(best.x() - stepX / 2, best.y() - stepY / 2, stepX, stepY), white), stepX * stepY / 2);
    // The band lines half a step each side of the best point, and nowhere else.
    const auto green = ChartMapPixels::green;
    const auto greenColumn = [&](double x) { return map.greenColumn(x); };
    const auto greenRow = [&](double y) { return map.greenRow(y); };
    EXPECT_GT(greenColumn(250.0), 50);
    EXPECT_GT(greenColumn(350.0), 50);
    EXPECT_GT(greenRow(150.0), 50);
    EXPECT_GT(greenRow(250.0), 50);
    // Away from the bands (the lines cross the whole box, so look between them): no green.
    const QPoint clear(static_cast<int>(px(420.0)), static_cast<int>(py(330.0)));
    EXPECT_EQ(PixelsIn(shot, QRect(clear, QSize(static_cast<int>(px(480.0)) - clear.x(), static_cast<int>(py(270.0)) - clear.y())),
                       green),
              0);
    for (TGraph* g : Visible<TGraph>())
        g->close();
    for (TListWin* l : Visible<TListWin>())
        l->close();
}

TEST(TargetWedgeCommand, EscapeInTheSecondRowStopsWithoutPointsOrMapsAndRestores)
{
    TargetWedgeProgram tw;
    Session& s = tw.p.session();
    ASSERT_TRUE(tw.p.window()->documentUnnamed);
    s.options.paths.targetWedgeLog = "target_wedge.fit";
    // 47Ca from the 48Ca beam: the rectangle Z 17..22, N 24..30 (cut at the beam's Z + 2 and N + 2).
    ASSERT_EQ(s.lineSetup.projectile->GetZ(), 20);
    ASSERT_EQ(s.lineSetup.projectile->GetN(), 28);
    s.lineSetup.settingFragment->SetNucleusFullyStripped(20, 27, 20);
    const LineSnapshot before = snapshot(s, *tw.wedge);
    int points = 0;
    tw.during = [&](int point) {
        points = point;
        if (point == 4)   // the first point of the second row
            s.calculation.StopFlag = true;
    };
    const std::size_t graphsBefore = Visible<TGraph>().size();
    tw.answerDialogs();
    ASSERT_TRUE(SendCommand(tw.p.frame(), kCmTargetWedge));
    EXPECT_EQ(points, 4);
    const auto& [upper, lower] = s.windows.previousArea;
    EXPECT_EQ(upper.Z, 22);
    EXPECT_EQ(upper.N, 30);
    EXPECT_EQ(lower.Z, 17);
    EXPECT_EQ(lower.N, 24);
    EXPECT_EQ(snapshot(s, *tw.wedge), before);   // the stop flag cleared too
    EXPECT_DOUBLE_EQ(tw.behindCup->GetRigidity(), 4.75);
    EXPECT_EQ(Visible<TGraph>().size(), graphsBefore);
    EXPECT_EQ(s.options.paths.targetWedgeLog, "target_wedge.fit");
    const std::vector<std::string> lines = FileLines(fs::path(s.options.paths.folderResults) / "target_wedge.fit");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "=============== statistics ==================");
    for (const std::string& line : lines)
        EXPECT_NE(line.substr(0, 2), "0\t");
    for (TListWin* l : Visible<TListWin>())
        l->close();
}

TEST(TargetWedgeCommand, AFileThatCannotBeMadeIsReportedAndTheScanStillRuns)
{
    TargetWedgeProgram tw;
    Session& s = tw.p.session();
    WriteFile(tw.p.f.root / "results", "not a folder");
    s.options.paths.folderResults = (tw.p.f.root / "results").string() + "/";
    int points = 0;
    tw.during = [&](int point) { points = point; };
    tw.p.messages().clear();
    tw.answerDialogs();
    ASSERT_TRUE(SendCommand(tw.p.frame(), kCmTargetWedge));
    EXPECT_EQ(points, 15);
    ASSERT_FALSE(tw.p.messages().empty());
    EXPECT_EQ(tw.p.messages()[0].caption, "Target and Wedge optimization");
    EXPECT_EQ(tw.p.messages()[0].text, "Error of file creation!");
    EXPECT_NE(tw.map("Combined"), nullptr);
    for (TGraph* g : Visible<TGraph>())
        g->close();
}

TEST(TargetWedgeCommand, SecondaryReactionsUseTheOptimisationsOwnCurvesAndTheTargetKeepsItsThickness)
{
    TargetWedgeProgram tw;
    Session& s = tw.p.session();
    s_datatw_options& settings = s.options.dataTW;
    settings.mode = 1;   // the two wedges: the target is not a variable
    settings.wedge2 = 1;
    settings.W_N = 2;
    settings.W2_N = 2;
    const LineSnapshot before = snapshot(s, *tw.wedge);
    ASSERT_EQ(before.secondary, 0);
    ASSERT_FALSE(before.optimisation);
    std::vector<LineSnapshot> during;
    tw.during = [&](int) { during.push_back(snapshot(s, *tw.wedge)); };
    tw.answerDialogs(true);
    ASSERT_TRUE(SendCommand(tw.p.frame(), kCmTargetWedge));
    ASSERT_EQ(during.size(), 4u);
    for (const LineSnapshot& point : during) {
        EXPECT_EQ(point.secondary, 1);
        EXPECT_TRUE(point.optimisation);
        EXPECT_DOUBLE_EQ(point.target, before.target);
        EXPECT_GE(point.secondaryPoints, 64);
    }
    EXPECT_EQ(snapshot(s, *tw.wedge), before);
    for (TGraph* g : Visible<TGraph>())
        g->close();
    for (TListWin* l : Visible<TListWin>())
        l->close();
}
