// The event loop of a live Monte Carlo view and the rays-file rows stay off the heap: millions of events
// per run must not cost an allocation each.
#include "plot/McLiveRun.h"
#include "plot/RaysFileWriter.h"
#include "plot/TMyPlot.h"

#include "mc_stub_transport.h"
#include "platform/RecordingCanvas.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/counting_allocator.h"
#include "support/test_support.h"
#include "transport/Ccalc.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(MonteCarloAllocation, BatchesAndRaysFileRowsAllocateNothing)
{
    ScopedSession session;
    ScriptedUserHooks hooks;
    test::StubRayTransport transport;
    transport.lostEvery = 5;
    TMyPlot plot(session.state().options);
    plot.SetKind(28, 1e-20);
    plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 10, 100, false, false, false);
    plot.displayMode = 0;
    plot.AllocTransPlots(3);
    for (int i = 0; i < 3; ++i) {
        auto fragment = std::make_unique<Ccalc>(50, 80 + i);
        fragment->SizeValueArray();
        fragment->SetValue(Ccalc::kProductionRate, 1.0 + i);
        fragment->SetValue(8, 1.0);
        fragment->SetValue(Ccalc::kTotalTransmission, 1.0);
        plot.AddTransPlot(new MC_TransPlot(std::move(fragment), &transport), {0, 1.0, {}});
    }
    ASSERT_EQ(plot.InitMonteCarloIsotopes(hooks), 3);
    RecordingCanvas dc;
    dc.setMapping(Mapping::yUp(1000, 1000, 1000, 1000));
    plot.Paint(dc, 35, 2, false, false, PlotPaintSettings{});

    test::TempDir dir;
    s_RayFileData settings;
    settings.WriteRays = 1;
    settings.Nrays = 1000000;
    RaysFileWriter writer(settings);
    ASSERT_TRUE(writer.Open(dir / "rays.txt", *plot.GetTransPlot(0), "x", 0));
    McLiveRun run(plot, [] { return 0.0; });
    run.raysFile = &writer;
    ASSERT_EQ(run.Begin(20), McLiveRun::Status::Running);
    run.RunBatch();   // the first rows set the stream's buffer up

    const long before = test::AllocationCount();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(run.RunBatch(), McLiveRun::Status::Running);
    EXPECT_EQ(test::AllocationCount(), before);
    EXPECT_EQ(plot.mcState.tries, 51 * 40);
    EXPECT_EQ(writer.raysWritten(), 51 * 40);
    EXPECT_TRUE(writer.Close());
}
