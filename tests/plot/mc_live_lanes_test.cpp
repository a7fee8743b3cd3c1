// The energy-deposition view traced in seeded blocks on lanes: a stand-in transport draws each event (its
// point and the depth profile it deposits) from the lane's generator only, as the line's transport does, so
// the view's cells after the same events are the same float for float on one lane and on three, and however
// the growing batches cut the blocks; a lane provider that fails leaves the view on the calling thread with
// the reason kept.
#include "plot/McLaneProvider.h"
#include "plot/McLiveRun.h"
#include "plot/TMyPlot.h"

#include "montecarlo/MC_TransPlot.h"
#include "numerics/distribution.h"
#include "numerics/random_numbers.h"
#include "platform/RecordingCanvas.h"
#include "platform/user_hooks.h"
#include "run/worker_threads.h"
#include "session/Session.h"
#include "support/test_support.h"
#include "transport/Ccalc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zefo;

namespace {

// Events drawn from one generator: x in 0..10 scanned, a deposit profile 1 + 2u along x at y = 20 + 60v.
class DrawingTransport : public RayTransport {
public:
    RandomGenerator generator{1};
    int Prepare(MC_TransPlot&) override { return 0; }
    int Trace(MC_TransPlot& entry, double& x, double& y) override
    {
        const double u = generator.uniform(), v = generator.uniform();
        if (generator.uniform() < 0.2)
            return -5;   // lost
        for (int i = 0; i <= 10; ++i) {
            entry.firstEvents->SetBin(i, 1.0 + 2.0 * u * i / 10.0);
            entry.secondEvents->SetBin(i, 20.0 + 60.0 * v);
        }
        x = 10.0 * u;
        y = 20.0 + 60.0 * v;
        return 1;
    }
};

std::unique_ptr<MC_TransPlot> depositionEntry(RayTransport& transport, int Z)
{
    auto entry = std::make_unique<MC_TransPlot>(std::make_unique<Ccalc>(Z, Z), &transport);
    entry->componentKinds = {15, 0};   // scanned along x
    entry->firstEvents = std::make_unique<distribution>(0.0, 10.0, 10);
    entry->secondEvents = std::make_unique<distribution>(0.0, 10.0, 10);
    return entry;
}

// Lanes of two isotopes each, every lane with a transport of its own.
class DrawingLanes : public McLaneProvider {
public:
    explicit DrawingLanes(int count)
    {
        for (int k = 0; k < count; ++k) {
            auto& transport = m_transports.emplace_back(std::make_unique<DrawingTransport>());
            McLane& lane = m_lanes.emplace_back();
            for (int Z : {6, 8}) {
                m_entries.push_back(depositionEntry(*transport, Z));
                lane.entries.push_back(m_entries.back().get());
            }
            lane.generator = &transport->generator;
        }
    }
    Result<std::span<const McLane>> Lanes(const TMyPlot&) override
    {
        if (!problem.empty())
            return Result<std::span<const McLane>>::failure(1, problem);
        return Result<std::span<const McLane>>::success(std::span<const McLane>(m_lanes));
    }
    WorkerThreads& Threads() override { return m_threads; }
    void Forget() override {}
    std::string problem;

private:
    std::vector<std::unique_ptr<DrawingTransport>> m_transports;
    std::vector<std::unique_ptr<MC_TransPlot>> m_entries;
    std::vector<McLane> m_lanes;
    WorkerThreads m_threads;
};

struct DepositionView {
    ScopedSession session;
    DrawingTransport own;
    TMyPlot plot{session.state().options};

    DepositionView()
    {
        plot.SetKind(kPlotMcLegend, 1e-20);
        plot.SetFrame(0, 1000, 1000, 0, 2, 0, 10, 10, 100, false, false, false);
        plot.displayMode = 0;
        plot.AllocTransPlots(2);
        for (int Z : {6, 8})
            plot.AddTransPlot(depositionEntry(own, Z).release(), {0, 1.0, {}});
        ScriptedUserHooks hooks;
        plot.InitMonteCarloIsotopes(hooks);
        plot.mcSampleByCrossSection = 0;   // in turn
        RecordingCanvas dc;
        dc.setMapping(Mapping::yUp(1000, 1000, 1000, 1000));
        plot.Paint(dc, 35, 2, false, false, PlotPaintSettings{});
    }
};

struct Deposited {
    std::vector<float> cells;
    std::vector<std::uint32_t> image;
    std::vector<double> sums;
    long long events = 0;
    bool operator==(const Deposited&) const = default;
};

// Batches of a view on lanes until it has traced events; the clock moves by tick per batch.
Deposited deposit(McLaneProvider& lanes, long long events, double tick)
{
    DepositionView view;
    double now = 0.0;
    McLiveRun run(view.plot, [&now] { return now; });
    run.laneProvider = &lanes;
    run.seed = 99;
    EXPECT_EQ(run.Begin(50), McLiveRun::Status::Running);
    while (run.blockEvents() < events) {
        EXPECT_EQ(run.RunBatch(), McLiveRun::Status::Running);
        now += tick;
    }
    EXPECT_EQ(run.laneProblem(), "");
    Deposited d;
    d.cells = view.plot.spectrumBuffers.values;
    d.image.assign(run.image().begin(), run.image().end());
    for (int i = 0; i < 2; ++i)
        for (const distribution* s : {view.plot.mcSumX.get(), view.plot.mcSumY.get(), view.plot.mcAccepted.get(),
                                      view.plot.mcGenerated.get()})
            d.sums.push_back(s->GetBin(i));
    d.events = run.blockEvents();
    return d;
}

} // namespace

TEST(McLiveRunLanes, TheDepositionViewIsTheSameOnOneLaneAndOnThree)
{
    ScopedSession session;   // the set-up the lanes' isotopes are made with
    DrawingLanes one(1), three(3);
    // The deposition batch grows from 10 events to 640 with the rate when the clock moves (blocks of 64
    // dealt to three lanes); with a still clock it stays at 10 events, each batch inside one block.
    const Deposited grown = deposit(three, 3000, 0.05);
    ASSERT_GE(grown.events, 3000);
    const Deposited serial = deposit(one, grown.events, 0.0);
    EXPECT_EQ(serial.events, grown.events);
    EXPECT_TRUE(serial == grown);
    int filled = 0;
    for (float c : serial.cells)
        filled += c > 0.0f;
    EXPECT_GT(filled, 50);
    EXPECT_GT(serial.sums[2] + serial.sums[6], 0.7 * serial.events);   // about 80 % accepted
    EXPECT_EQ(serial.sums[3] + serial.sums[7], serial.events);         // every event generated once
}

TEST(McLiveRunLanes, AFailedProviderLeavesTheViewOnTheCallingThreadAndSaysWhy)
{
    ScopedSession session;
    DrawingLanes lanes(2);
    lanes.problem = "no worker session";
    DepositionView view;
    McLiveRun run(view.plot, [] { return 0.0; });
    run.laneProvider = &lanes;
    ASSERT_EQ(run.Begin(50), McLiveRun::Status::Running);
    ASSERT_EQ(run.RunBatch(), McLiveRun::Status::Running);
    EXPECT_EQ(run.laneProblem(), "no worker session");
    EXPECT_EQ(run.blockEvents(), 10);
    EXPECT_GT(view.own.generator.drawCount(), 0);   // the view's own isotopes traced them
}
