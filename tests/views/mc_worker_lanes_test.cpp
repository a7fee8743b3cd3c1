// The live Monte Carlo transmission view of three isotopes through the tuned sample line, traced on the
// program's worker lanes: what the view shows (cells, picture, sums, accepted and generated counts, the
// isotopes' started and passed events, the loss counters of every block) is the same cell by cell and counter
// by counter whether one thread or several traced it and however the events fell into batches; another seed
// shows another picture. The lanes are kept from batch to batch and made again when the isotopes change.
#include "views/mc_worker_lanes.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/BlockRef.h"
#include "montecarlo/LineRayTransport.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/McIsotope.h"
#include "numerics/distribution.h"
#include "platform/RecordingCanvas.h"
#include "platform/user_hooks.h"
#include "plot/McLiveRun.h"
#include "plot/TMyPlot.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/Ccalc.h"

#include "montecarlo/sample_line_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zefo;

namespace {

// What a view shows after its events.
struct Shown {
    std::vector<std::int16_t> cells;
    std::vector<std::uint32_t> image;
    std::vector<double> sums;              // X, Y, accepted, generated per isotope
    std::vector<int> events;               // started and passed per isotope
    std::vector<LossCounters> blocks;      // every block of the line, in line order
    int tries = 0, counted = 0;
    long long traced = 0;

    bool operator==(const Shown&) const = default;
};

// A transmission view of 42S, 41S and 43Cl with X against Y at the line's last block, chosen by their
// rates, on the sample line's session; the window's batches run on a clock the test moves.
class SampleView {
public:
    SampleView(test::SampleLine& line, LineRayTransport& transport) : m_line(line), plot(line.session().options)
    {
        SessionInForce installed(line.session());
        plot.SetKind(28, 1e-20);
        plot.SetFrame(0, 1000, 1000, 0, 2, -60.0, 60.0, -60.0, 60.0, false, false, false);
        plot.displayMode = 0;
        RecordingCanvas dc;
        dc.setMapping(Mapping::yUp(1000, 1000, 1000, 1000));
        plot.Paint(dc, 35, 2, false, false, PlotPaintSettings{});   // lays the axis box out
        const int nuclei[3][3] = {{16, 26, 5}, {16, 25, 3}, {17, 26, 2}};   // Z, N, rate
        plot.AllocTransPlots(3);
        BLOCK* last = line.LastBlock();
        for (const auto& [Z, N, rate] : nuclei) {
            auto fragment = std::make_unique<Ccalc>(Z, N);
            fragment->SizeValueArray();
            fragment->SizeChargeStates();
            fragment->SetAllChargeStates(Z);
            fragment->SetMechanism(0);
            fragment->SetValue(Ccalc::kProductionRate, rate);
            fragment->SetValue(Ccalc::kTotalTransmission, 1.0);
            auto* entry = new MC_TransPlot(std::move(fragment), &transport);
            entry->axes[0] = TransPlot_component(mckind::kX, BlockRef(line.session().lineSetup, last), {}, {});
            entry->axes[1] = TransPlot_component(mckind::kY, BlockRef(line.session().lineSetup, last), {}, {});
            entry->componentKinds = {mckind::kX, mckind::kY};
            plot.AddTransPlot(entry, {0, 1e6, {}});
        }
        UserHooks silent;
        EXPECT_EQ(plot.InitMonteCarloIsotopes(silent), 3);
    }

    // Batches until the view has traced events (or exactly as many batches when events is 0); tick: how far
    // the clock moves per batch (the batch grows with the rate once a second has passed).
    Shown Fill(McLaneProvider* lanes, std::int32_t seed, long long events, int batches = 0, double tick = 0.0)
    {
        double now = 100.0;
        McLiveRun run(plot, [&now] { return now; });
        run.laneProvider = lanes;
        run.seed = seed;
        EXPECT_EQ(run.Begin(20), McLiveRun::Status::Running);
        for (int b = 0; events > 0 ? run.blockEvents() < events : b < batches; ++b) {
            EXPECT_EQ(run.RunBatch(), McLiveRun::Status::Running);
            EXPECT_EQ(run.laneProblem(), "");
            now += tick;
        }
        Shown shown;
        shown.cells = plot.spectrumBuffers.counts;
        shown.image.assign(run.image().begin(), run.image().end());
        for (int i = 0; i < plot.GetTransPlotCount(); ++i) {
            for (const distribution* d : {plot.mcSumX.get(), plot.mcSumY.get(), plot.mcAccepted.get(),
                                          plot.mcGenerated.get()})
                shown.sums.push_back(d->GetBin(i));
            shown.events.push_back(plot.GetTransPlot(i)->startedEvents);
            shown.events.push_back(plot.GetTransPlot(i)->passedEvents);
        }
        for (const BLOCK* b = m_line.line().head(); b; b = b->GetNext()) {
            const LossCounters* c = plot.mcCounters.Find(*b);
            shown.blocks.push_back(c ? *c : LossCounters{});
        }
        shown.tries = plot.mcState.tries;
        shown.counted = plot.mcState.counted;
        shown.traced = run.blockEvents();
        return shown;
    }

private:
    test::SampleLine& m_line;

public:
    TMyPlot plot;
};

} // namespace

TEST(McWorkerLanes, TheViewDependsOnTheSeedAndTheEventsOnlyNotOnTheThreads)
{
    ScopedSession installed;   // what the sessions' start-up reads while they are made
    test::SampleLine line;
    LineRayTransport transport(line.context());
    Session& main = line.session();

    // Four lanes, the batches growing with the rate: 40 events, then 160, then 640, cutting the blocks of
    // events at other places than the one-thread run below.
    main.options.values.Calculation_Threads = 4;
    McWorkerLanes lanes(main);
    SampleView fourView(line, transport);
    const Shown four = fourView.Fill(&lanes, 4711, 0, 60, 0.05);
    EXPECT_EQ(lanes.Builds(), 1);   // kept from batch to batch
    ASSERT_GT(four.traced, 5000);
    EXPECT_EQ(four.tries, four.traced);
    EXPECT_GT(four.counted, 100);
    EXPECT_LT(four.counted, four.tries);
    long long passed = 0;
    for (std::size_t i = 1; i < four.events.size(); i += 2)
        passed += four.events[i];
    EXPECT_EQ(passed, four.counted);
    EXPECT_GT(four.blocks.back().P[1], 0);   // the lanes' loss counters reached the view's table

    // One thread, the window's own isotopes, 40 events a batch.
    SampleView oneView(line, transport);
    const Shown one = oneView.Fill(nullptr, 4711, four.traced);
    EXPECT_TRUE(one == four);
    EXPECT_EQ(one.cells, four.cells);
    EXPECT_EQ(one.image, four.image);
    EXPECT_EQ(one.sums, four.sums);
    EXPECT_EQ(one.events, four.events);
    EXPECT_TRUE(one.blocks == four.blocks);

    // Three lanes, 40 a batch.
    main.options.values.Calculation_Threads = 3;
    SampleView threeView(line, transport);
    const Shown three = threeView.Fill(&lanes, 4711, four.traced);
    EXPECT_TRUE(three == four);
    EXPECT_EQ(lanes.Builds(), 2);   // other isotopes (another view), other threads: made again

    // The threads setting at 1: no lanes, the window's own isotopes.
    main.options.values.Calculation_Threads = 1;
    SampleView serialView(line, transport);
    EXPECT_TRUE(serialView.Fill(&lanes, 4711, four.traced) == four);

    main.options.values.Calculation_Threads = 4;
    SampleView otherSeedView(line, transport);
    const Shown otherSeed = otherSeedView.Fill(&lanes, 4712, four.traced);
    EXPECT_EQ(otherSeed.traced, four.traced);
    EXPECT_NE(otherSeed.cells, four.cells);
}

TEST(McWorkerLanes, InputRaysAreNotDealtToLanesAndTheLanesHoldCopiesOnLinesOfTheirOwn)
{
    ScopedSession installed;
    test::SampleLine line;
    LineRayTransport transport(line.context());
    line.session().options.values.Calculation_Threads = 2;
    McWorkerLanes lanes(line.session());
    SampleView view(line, transport);
    view.plot.GetTransPlot(1)->inputRays = true;
    const auto refused = lanes.Lanes(view.plot);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error.message.find("input rays"), std::string::npos) << refused.error.message;
    view.plot.GetTransPlot(1)->inputRays = false;
    EXPECT_FALSE(lanes.Lanes(view.plot));   // no new try (of making sessions) at every batch
    lanes.Forget();                         // as the run's next start does
    const auto given = lanes.Lanes(view.plot);
    ASSERT_TRUE(given) << given.error.message;
    ASSERT_EQ(given.value->size(), 2u);
    for (const McLane& lane : *given.value) {
        ASSERT_EQ(lane.entries.size(), 3u);
        // Each lane's isotopes are its own, on a line of its own, with the blocks paired place by place.
        EXPECT_NE(lane.entries[0], view.plot.GetTransPlot(0));
        EXPECT_EQ(lane.places.size(), given.value->front().places.size());
        EXPECT_EQ(lane.places.back().second, line.line().tail());
        EXPECT_NE(lane.places.back().first, line.line().tail());
    }
}

// A view of a two-body product (42S from 48Ca + 9Be, the 15O partner) traced on lanes: each lane draws its
// reactions with kinematics of its own, takes the production cross sections and the reference energy the
// view's isotope was prepared with (the worker computes neither again: for a fission product that took
// seconds per worker, in which the window could not even be paused), and the view is the one thread's.
TEST(McWorkerLanes, TwoBodyProductsAreTracedOnLanesWithTheViewsPreparedValues)
{
    ScopedSession installed;
    test::SampleLine line;
    LineRayTransport transport(line.context());
    Session& main = line.session();
    const auto twoBodyView = [&] {
        auto view = std::make_unique<SampleView>(line, transport);
        TMyPlot& plot = view->plot;
        SessionInForce inForce(main);
        for (int i = 0; i < plot.GetTransPlotCount(); ++i) {
            MC_TransPlot& entry = *plot.GetTransPlot(i);
            Ccalc& fragment = *entry.Fragment();
            fragment.SetMechanism(7);
            const Celement beam(20, 28, 20, 0), beryllium(4, 5, 4, 0);
            const Celement partner(20 + 4 - fragment.GetZ(), 28 + 5 - fragment.GetN(), 0, 0);
            entry.kinematics = std::make_unique<ReactionCinematique>(main.nuclear, main.options.option, 120.0,
                                                                     beam, 0.0, beryllium, 0.0, fragment, 0.0,
                                                                     partner, 0.0, false);
        }
        UserHooks silent;
        EXPECT_EQ(plot.InitMonteCarloIsotopes(silent), 3);
        return view;
    };

    main.options.values.Calculation_Threads = 3;
    McWorkerLanes lanes(main);
    auto laneView = twoBodyView();
    const auto given = lanes.Lanes(laneView->plot);
    ASSERT_TRUE(given) << given.error.message;
    ASSERT_EQ(given.value->size(), 3u);
    for (const McLane& lane : *given.value)
        for (int i = 0; i < 3; ++i) {
            const MC_TransPlot& copy = *lane.entries[static_cast<std::size_t>(i)];
            const MC_TransPlot& own = *laneView->plot.GetTransPlot(i);
            ASSERT_NE(copy.kinematics, nullptr);
            EXPECT_NE(copy.kinematics.get(), own.kinematics.get());
            ASSERT_TRUE(copy.known.has_value());
            EXPECT_EQ(copy.isotope->crossSectionTarget_mb, own.isotope->crossSectionTarget_mb);
            EXPECT_EQ(copy.isotope->referenceEnergy, own.isotope->referenceEnergy);
        }
    const Shown onLanes = laneView->Fill(&lanes, 99, 6000);
    EXPECT_GT(onLanes.counted, 0);

    auto oneView = twoBodyView();
    const Shown one = oneView->Fill(nullptr, 99, onLanes.traced);
    EXPECT_TRUE(one == onLanes);
}
