#include "resultplots/ui/fission_property_commands.h"

#include "app/app_fixture.h"
#include "nucdata/Cproj.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/fission_property_chains.h"
#include "reactions/ReactionCaches.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/fission/FissileNucleus.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "transport/CalculationState.h"

#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

// The set-up dialog's answer decides; ESC pressed once the Coulomb-fission source is ready ends the
// command without a window, with the program's cache pair back and the stop taken back.
TEST(FissionPropertyCommand, CancelAndAStopInThePreparation)
{
    StartedProgram p;
    Session& s = p.session();
    s.options.option.Mechanism_Reaction = 3;
    FissileNucleus* before = s.calculation.reactionCaches.fissionCaches[kCoulombFissionCache].get();
    int asked = 0;
    FissionPropertyServices cancel;
    cancel.setup = [&](int resource, int mechanism) {
        ++asked;
        EXPECT_EQ(resource, kFissionPropertyDlg);
        EXPECT_EQ(mechanism, 3);
        return IDCANCEL;
    };
    EXPECT_EQ(PlotFissionFragmentProperties(p.window(), s, cancel), nullptr);
    EXPECT_EQ(asked, 1);

    FissionPropertyServices stop;
    stop.setup = [&](int, int) {
        s.options.plotRange[4] = 1;     // the excitation given by hand
        s.options.plotEnergies[0] = 15.0;
        s.options.plotEnergies[1] = 2.0;
        return IDOK;
    };
    FissileNucleus* during = nullptr;
    stop.prepared = [&] {
        during = s.calculation.reactionCaches.fissionCaches[kCoulombFissionCache].get();
        s.calculation.StopFlag = true;
    };
    EXPECT_EQ(PlotFissionFragmentProperties(p.window(), s, stop), nullptr);
    EXPECT_NE(during, nullptr);
    EXPECT_NE(during, before);
    EXPECT_EQ(s.calculation.reactionCaches.fissionCaches[kCoulombFissionCache].get(), before);
    EXPECT_FALSE(s.calculation.StopFlag);
    EXPECT_TRUE(p.window()->findChildren<TGraph*>().empty());
    // The dialog's choices are what it shows next time.
    EXPECT_EQ(s.options.fissionPropertyPlot.mode, 1);
    EXPECT_DOUBLE_EQ(s.options.fissionPropertyPlot.excitation, 15.0);
}

// Other mechanisms have no fission-fragment plot.
TEST(FissionPropertyCommand, OnlyForTheFissionMechanisms)
{
    StartedProgram p;
    Session& s = p.session();
    int asked = 0;
    FissionPropertyServices services;
    services.setup = [&](int, int) { return ++asked, IDOK; };
    for (const int mechanism : {0, 1, 7}) {
        s.options.option.Mechanism_Reaction = mechanism;
        EXPECT_EQ(PlotFissionFragmentProperties(p.window(), s, services), nullptr);
    }
    EXPECT_EQ(asked, 0);
}

// The excitation-energy map of the fragments of 238U Coulomb fission (15 MeV given) over Z = 30..60,
// with the program's fission source: one coloured cell per fragment inside the frame, which starts at N 2.
TEST(FissionPropertyCommand, MapOfTheCoulombFissionOfUranium)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Session& s = p.session();
    ASSERT_TRUE(s.lineSetup.projectile->SetZNQ(92, 146, 92));
    s.lineSetup.projectile->SetEnergy(345.0);
    s.options.option.Mechanism_Reaction = 3;
    FissionPropertyServices services;
    services.setup = [&](int resource, int) {
        EXPECT_EQ(resource, kFissionPropertyDlg);
        s.options.plotChain.plotType = 0;
        s.options.plotChain.functionOf = 2;
        s.options.plotRange[s_plot_range::kLower] = 30;
        s.options.plotRange[s_plot_range::kUpper] = 60;
        s.options.plotRange[4] = 1;   // the excitation given by hand
        s.options.plotEnergies[0] = 15.0;
        s.options.plotEnergies[1] = 2.0;
        s.options.plotRange[5] = 1;   // excitation energy
        s.options.plotRange[6] = 0;
        s.options.plotDimension = 1;
        return IDOK;
    };
    // The source is prepared for the excitation and cross section given in the dialog, whatever the
    // options of the Coulomb-fission calculation say.
    double preparedExcitation = 0.0, preparedCrossSection = 0.0;
    services.prepared = [&] {
        auto* source = dynamic_cast<FissionCS*>(
            s.calculation.reactionCaches.fissionCaches[kCoulombFissionCache].get());
        ASSERT_NE(source, nullptr);
        preparedExcitation = source->GetExcitationEnergy();
        preparedCrossSection = source->GetCrossSection();
    };
    QPointer<TGraph> graph(PlotFissionFragmentProperties(p.window(), s, services));
    ASSERT_TRUE(graph);
    EXPECT_DOUBLE_EQ(preparedExcitation, 15.0);
    EXPECT_DOUBLE_EQ(preparedCrossSection, 2.0);
    EXPECT_EQ(graph->plotTitle, FissionPropertyTitle(1));
    const TMyPlot& plot = *graph->Plot(0);
    EXPECT_EQ(plot.kind, kPlotChart);
    EXPECT_GT(plot.count(), 300);
    EXPECT_DOUBLE_EQ(plot.xMin, 2.0);
    EXPECT_DOUBLE_EQ(plot.yMin, 2.0);
    EXPECT_NE(graph->GetLabel(0)->find("Z=30-60"), std::string::npos);
    EXPECT_NE(graph->GetLabel(1)->find("Ex.Energy: 15.0 MeV"), std::string::npos);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph.data()));
    const QImage shot = Screenshot(*graph, "fission-property-map");
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 300);
    ASSERT_GT(box.bottom - box.top, 200);
    const auto coloured = [](const QColor& c) { return c.saturation() > 100 && c.value() > 60; };
    EXPECT_GT(PixelsIn(shot, QRect(box.left, box.top, box.right - box.left, box.bottom - box.top), coloured), 2000);
    delete graph.data();
}
