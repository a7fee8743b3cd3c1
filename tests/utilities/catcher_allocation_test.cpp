// Catcher events allocate nothing: everything an event works on is made with the run. Counting global
// allocation functions needs an executable of its own (support/counting_allocator).
#include "utilities/MonteCarloIsolPlot.h"

#include "numerics/random_numbers.h"
#include "session/Session.h"
#include "support/counting_allocator.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(CatcherAllocation, EventsOfEveryPlaceAllocateNothing)
{
    test::InstalledSession session;
    Options& options = session.state().options;
    options.option.MC_options_strag_ang = 1;
    options.option.MC_options_strag_ene = 1;
    options.option.MC_options_strag_lat = 1;
    for (int place : {0, 1, 2}) {
        SCOPED_TRACE(place);
        o_isol_catcher model(options.layerDefaults);
        model.place = place;
        model.layerUsed[4] = 1;   // a layer behind the target as well
        model.layers[4].SetThickness(20.0, 3);
        CatcherPhysics physics;
        physics.productionCrossSection = [](const Cproj&, const Compound&, const Celement&, int) { return 10.0; };
        MonteCarloIsolPlot mc(model, options, session.state().nuclear, physics);
        RandomGenerator gen(3);
        double x = 0, y = 0;
        for (int i = 0; i < 20; ++i)   // the range tables of the set-up are built at the first events
            mc.Draw(gen, &x, &y);
        const long before = test::AllocationCount();
        for (int i = 0; i < 300; ++i)
            mc.Draw(gen, &x, &y);
        mc.Run();
        EXPECT_EQ(test::AllocationCount() - before, 0);
        EXPECT_GT(mc.efficiency, 50.0);
    }
}

} // namespace
} // namespace zefo
