// The 2D-Plot menu on the shipped sample, run as the user runs it with the program's own message boxes
// and event polls (QtUserHooks): a plot whose energy-loss detector has no thickness repairs it, says
// which, and comes back as a plot of the repaired line, whichever way the box is answered.
#include "app/road_fixture.h"

#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "platform/ui/QtUserHooks.h"
#include "plot/TMyPlot.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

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
        idle(300);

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
