// The 2D-Plot menu on the shipped sample, run as the user runs it with the program's own message boxes
// and event polls (QtUserHooks): a plot whose energy-loss detector has no thickness repairs it, says
// which, and comes back as a plot of the repaired line, whichever way the box is answered.
#include "app/road_fixture.h"

#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "nucdata/Celement.h"
#include "platform/ui/QtUserHooks.h"
#include "plot/TMyPlot.h"
#include "resultplots/isomer_gamma.h"
#include "session/Session.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmTune = 19901;
constexpr int kCmPlotDeDe2 = 29013;

BLOCK_Compound* materialBlock(BeamLine& line, int number)
{
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        if (b->GetKind() == blockkind::kMaterial && b->IndexAmongKind(nullptr) == number)
            return static_cast<BLOCK_Compound*>(b);
    return nullptr;
}

// Lets events flow for a while, as the event loop does between the user's actions.
void idle(int ms)
{
    for (int t = 0; t < ms; t += 10)
        QTest::qWait(10);
}

} // namespace

TEST(IdentificationPlotCommands, ARepairedDetectorReopensThePlotWhicheverWayTheBoxIsAnswered)
{
    const std::pair<const char*, Qt::Key> answers[] = {{"OK", Qt::Key_Return}, {"Escape", Qt::Key_Escape}};
    for (const auto& [what, key] : answers) {
        SCOPED_TRACE(what);
        Road road;
        Session& s = road.session();
        road.openSample();
        road.trigger(kCmTune);
        // The plot options name M1 (300 micron of silicon) and M2 (no thickness) as the two detectors.
        s.options.plotDetectors.dE = "M1";
        s.options.plotDetectors.dE2 = "M2";
        BLOCK_Compound* dE2 = materialBlock(road.line(), 2);
        ASSERT_NE(dE2, nullptr);
        ASSERT_EQ(dE2->Material().GetThicknessUnit3(), 0.0);

        QtUserHooks hooks(road.f.programFolder());
        ScopedUserHooks installed(hooks);
        QString text;
        WhenModalShows([&text, key = key](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                text = box->text();
            QTest::keyClick(modal, key);
        });
        road.trigger(kCmPlotDeDe2);
        EXPECT_TRUE(QTest::qWaitFor([] { return !Visible<TGraph>().empty(); }, test::kPatience_ms));

        ASSERT_NE(road.frame(), nullptr);
        EXPECT_TRUE(road.frame()->isVisible());
        EXPECT_TRUE(text.startsWith("One of dE-detectors thickness")) << text.toStdString();
        EXPECT_TRUE(text.contains("dE2-detector M2")) << text.toStdString();
        EXPECT_GT(dE2->Material().GetThicknessUnit3(), 0.0);
        const std::vector<TGraph*> plots = Visible<TGraph>();
        ASSERT_EQ(plots.size(), 1u) << "the plot comes back once, on the repaired line";
        TGraph* plot = plots.front();
        EXPECT_TRUE(plot->windowTitle().contains("dE-dE2")) << plot->windowTitle().toStdString();
        const QImage shot = Screenshot(*plot, std::string("identification_dE_dE2_after_") + what);
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(PixelsIn(shot, QRect(0, 0, shot.width(), shot.height()), IsCurveInk), 50);
        plot->close();
        idle(50);
    }
}

namespace {

// Calculations > Area of nuclei over Z 14..18, N 24..28 around 42S, the corners typed as the user types
// them into the two choose-nucleus questions.
void calculateAreaAround42S(Road& road)
{
    const std::pair<int, int> corners[] = {{18, 28}, {14, 24}};
    int asked = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || asked >= 2)
            return;
        const auto [Z, N] = corners[asked++];
        typeOver(modal, 530, std::to_string(Z + N));
        typeOver(modal, 532, std::to_string(Z));
        typeOver(modal, 530, std::to_string(Z + N));
        clickOk(modal);
    });
    answer.start(5);
    road.trigger(18870);
    answer.stop();
}

TGraph* openIdentificationPlot(Road& road, int kind)
{
    road.trigger(29010 + kind);
    const std::vector<TGraph*> shown = Visible<TGraph>();
    return shown.size() == 1 ? shown.front() : nullptr;
}

} // namespace

// The sample's area in the 2D plots: Z against A/Q has a tick at every Z and none between; X-Y tells the
// nuclei apart by the Wien filter's velocity dispersion and writes every label readably; the run button
// and the colour scale's buttons are drawn pictures, and the scale says what its colours measure.
TEST(IdentificationPlotCommands, TheSampleAreaInZAgainstAOverQAndXY)
{
    Road road;
    road.openSample();
    calculateAreaAround42S(road);
    ASSERT_GE(CalculatedFragments().Top() + 1, 15);

    TGraph* za = openIdentificationPlot(road, 12);
    ASSERT_NE(za, nullptr);
    TMyPlot& zPlot = *za->Plot(0);
    EXPECT_TRUE(zPlot.yIntegerTicks);
    const double step = zPlot.TickSteps().yStep;
    EXPECT_EQ(step, std::round(step)) << "no tick between two elements";
    EXPECT_EQ(zPlot.zLegendUnit, "pps");
    ASSERT_NE(za->GetLabel(1), nullptr);
    EXPECT_NE(za->GetLabel(1)->find("Wedges: Al (no thickness)"), std::string::npos) << *za->GetLabel(1);
    {
        const QImage shot = Screenshot(*za, "identification_Z_AoverQ_sample_area");
        ASSERT_FALSE(shot.isNull());
        // The run button: its raised face and its word, not a grey placeholder with a number.
        const Rect& r = za->runButtonRect;
        ASSERT_GT(r.right, r.left);
        const QRect button(r.left, r.top, r.right - r.left, r.bottom - r.top);
        EXPECT_GT(PixelsIn(shot, button, [](const QColor& c) { return c == QColor(212, 208, 200); }),
                  button.width() * button.height() / 2);
        EXPECT_GT(PixelsIn(shot, button, [](const QColor& c) { return c.green() > 80 && c.red() < 60 && c.blue() < 60; }),
                  20);
    }
    za->close();
    QCoreApplication::processEvents();

    TGraph* xy = openIdentificationPlot(road, 10);
    ASSERT_NE(xy, nullptr);
    std::vector<double> y;
    for (const PlotPeak& p : xy->Plot(0)->peaks)
        y.push_back(std::round(p.yMean * 10.0) / 10.0);
    std::sort(y.begin(), y.end());
    EXPECT_GT(std::unique(y.begin(), y.end()) - y.begin(), 5) << "the filter spreads the nuclei in Y";
    const QImage shot = Screenshot(*xy, "identification_X_Y_sample_area");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(PixelsIn(shot, QRect(0, 0, shot.width(), shot.height()), IsCurveInk), 500);
    xy->close();
}

// A double click on 44S in the 2D plot of the sample's area opens the isomeric gamma spectrum of 44S alone:
// its name in the title and its one ray (1365 keV) as the only line beside the reference, drawn; the next
// spectrum from the menu shows every calculated nucleus again.
TEST(IdentificationPlotCommands, ADoubleClickOnANucleusPlotsItsIsomericGammas)
{
    Road road;
    road.openSample();
    calculateAreaAround42S(road);
    const Celement s44(16, 28, 0, 0);
    const CalculatedFragmentStore& store = CalculatedFragments();
    const std::size_t ownRays = CountedIsomerRays(store, &s44).size();
    const std::size_t allRays = CountedIsomerRays(store, nullptr).size();
    ASSERT_EQ(ownRays, 1u);
    ASSERT_GT(allRays, ownRays);

    TGraph* za = openIdentificationPlot(road, 12);
    ASSERT_NE(za, nullptr);
    const TMyPlot& plot = *za->Plot(0);
    const auto peak = std::find_if(plot.peaks.begin(), plot.peaks.end(),
                                   [&](const PlotPeak& p) { return p.fragment && p.fragment->SameNucleus(s44); });
    ASSERT_NE(peak, plot.peaks.end());
    za->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(za));
    za->repaint();
    const Point device = plot.plotMapping().toDevice({plot.XToLogical(peak->xMean), plot.YToLogical(peak->yMean)});
    const QPoint at(device.x, device.y);
    // As the window system delivers them to the plot's window: the pointer comes to the peak, two clicks.
    QWindow* window = za->windowHandle();
    ASSERT_NE(window, nullptr);
    for (int i = 3; i >= 0; --i)
        QTest::mouseMove(window, za->mapTo(za->window(), at + QPoint(i, 0)));
    QTest::mouseDClick(window, Qt::LeftButton, {}, za->mapTo(za->window(), at));
    const auto spectrumShown = [] { return windowTitled("Isomeric Gamma Spectrum") != nullptr; };
    EXPECT_TRUE(QTest::qWaitFor(spectrumShown, test::kPatience_ms));

    TGraph* gamma = windowTitled("Isomeric Gamma Spectrum");
    ASSERT_NE(gamma, nullptr) << "no gamma spectrum opened";
    EXPECT_TRUE(gamma->windowTitle().endsWith(":  44S")) << gamma->windowTitle().toStdString();
    const TMyPlot& spectrum = *gamma->Plot(0);
    EXPECT_EQ(spectrum.count(), static_cast<int>(ownRays) + 1) << "its ray and the reference";
    EXPECT_EQ(road.session().calculation.isomerFilter, nullptr) << "used once";
    const QImage shot = Screenshot(*gamma, "isomer_gamma_of_44S");
    const Rect& box = spectrum.boxOnDevice;
    ASSERT_GT(box.right - box.left, 200);
    const auto strip = [&](double energy_keV) {
        const Point p = spectrum.plotMapping().toDevice({spectrum.XToLogical(energy_keV), spectrum.YToLogical(0.0)});
        return QRect(p.x - 3, box.top + 2, 7, box.bottom - box.top - 4);
    };
    // The rays are red lines; the reference a blue dotted curve across the whole spectrum.
    const auto isRay = [](const QColor& c) { return c.red() > 180 && c.green() < 100 && c.blue() < 100; };
    EXPECT_GT(PixelsIn(shot, strip(1365.0), isRay), 20) << "the line of 44S";
    EXPECT_EQ(PixelsIn(shot, strip(2500.0), isRay), 0) << "no other line";
    gamma->close();
    idle(50);

    road.trigger(18886);   // the menu's spectrum: every nucleus
    TGraph* all = windowTitled("Isomeric Gamma Spectrum");
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->windowTitle().contains(":  ")) << all->windowTitle().toStdString();
    EXPECT_EQ(all->Plot(0)->count(), static_cast<int>(allRays) + 1);
    all->close();
    za->close();
}
