#include "resultplots/ui/fission_property_commands.h"

#include "app/app_fixture.h"
#include "platform/user_hooks.h"
#include "plot/ui/TGraph.h"
#include "reactions/ReactionCaches.h"
#include "reactions/fission/FissileNucleus.h"
#include "session/Session.h"
#include "transport/CalculationState.h"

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
