// Monte Carlo events of the line's ray transport, on one core:
// - the unreacted beam through 10 optical blocks (drifts and dipoles, target and stripper empty) with
//   transfer maps of order 1, 2 and 3;
// - 42Si made in the target of the 48Ca separator (target, stripper, dipole - wedge - dipole, a silicon
//   detector behind the focal slits), every [MC_options] switch on, with reaction_ang 0 (the angle
//   sampler rebuilt per event) and 1, and with the lateral straggling on and off;
// - the sample document's line (examples/48Ca_Be_two_dipoles.zpp: 48Ca at 140 MeV/u on 1.8 g/cm2 of Be,
//   dipole - wedge - dipole - Wien filter - silicon detectors) tuned to its setting fragment 42S, with the
//   document's own [MC_options], 42S traced to the last block (what the window counts as a passed event);
// counters: energy-loss calls and allocations per event after the warm-up.
// - the steps' hot paths: a layer's answers to a passage, a step's look-ups with the turn of the ray, the
//   reaction angle drawn per event;
// - the same events split over kept worker threads, each tracing on a worker session of its own that took
//   over the main session's set-up as the program's workers do (views/worker_sessions.h): events per second
//   of the wall clock at 1, 2, 4 and 8 threads, the speed-up over one thread and the CPU time of all threads
//   per event; every run's counts are the same whatever the number of threads (counter same_counts).
// - the live window's batches (plot/McLiveRun.h) of 42S through the sample line, X against Y at its last
//   block, on 1, 2 and 4 threads of worker sessions as the window's lanes (views/mc_worker_lanes.h) make
//   them: events per second of the wall clock with the batch size the window's rate logic settles on,
//   the speed-up over one thread and the CPU time of all threads per event.
// ZEFO_BENCH_EVENTS=file writes 20000 events of 42S through the sample line (after the warm-up of
// BM_SampleLineEvents: each event's code, x, y and the ray's state at its end, hexadecimal) and the
// counts of BM_SampleLineEventsThreads at each thread count (events, passed, every block's counters), so
// that two builds can be compared bit for bit with cmp. ZEFO_BENCH_EVENTS=- traces the 20000 events and
// writes nothing: the events for callgrind --toggle-collect='*writeEvents*' (instructions of exactly those).
// The run that makes a window: the pre-run of 42Si on the separator (X against Y behind the focal slits),
// and a run over 3000 calculated isotopes (entries built and prepared by a stand-in transport).
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_M.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "beamline/MatrixKinem.h"
#include "dialogs/montecarlo/conjugate_kinematics.h"
#include "dialogs/montecarlo/monte_carlo_run.h"
#include "montecarlo/LineRayTransport.h"
#include "montecarlo/McCounterTable.h"
#include "montecarlo/McIsotope.h"
#include "montecarlo/McLayer.h"
#include "montecarlo/mc_event.h"
#include "montecarlo/ray_optics.h"
#include "montecarlo/mc_event_run.h"
#include "run/worker_threads.h"
#include "views/mc_worker_lanes.h"
#include "views/worker_sessions.h"
#include "platform/RecordingCanvas.h"
#include "plot/McLiveRun.h"
#include "plot/TMyPlot.h"
#include "nucdata/Cproj.h"
#include "numerics/random_numbers.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "transport/CalculatedFragmentStore.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "session/Session.h"
#include "transport/CalculationContext.h"
#include "support/counting_allocator.h"
#include "support/separator_fixture.h"
#include "bench_session.h"
#include "sample_document.h"
#include "transport/reference_momenta.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

using Separator = test::SeparatorFixture;

// The sample document read into s and its line tuned to 42S; false (the benchmark skipped) when not.
bool tunedSampleLine(benchmark::State& state, Session& s)
{
    if (!bench::ReadSampleDocument(state, s))
        return false;
    if (UpdateReferenceMomenta(CalculationContextOf(s)) <= 0) {
        state.SkipWithError("the sample line could not be tuned");
        return false;
    }
    return true;
}

// 42S fully stripped, made in the target by fragmentation.
std::unique_ptr<Ccalc> sulphur42()
{
    auto fragment = std::make_unique<Ccalc>(16, 26);
    fragment->SizeValueArray();
    fragment->SetMechanism(0);
    fragment->SizeChargeStates();
    fragment->SetAllChargeStates(16);
    return fragment;
}

// X and Y at the line's last enabled block: an event that reaches it is one the window counts.
void axesAtLastBlock(Session& s, MC_TransPlot& entry)
{
    BLOCK* last = s.lineSetup.line->head();
    while (BLOCK* next = NextEnabledBlock(last))
        last = next;
    entry.axes[0] = TransPlot_component(mckind::kX, BlockRef(s.lineSetup, last), {}, {});
    entry.axes[1] = TransPlot_component(mckind::kY, BlockRef(s.lineSetup, last), {}, {});
}

struct Events {
    Separator line;
    CalculationContext context = CalculationContextOf(line.state());
    LineRayTransport transport{context, 4711};
    McCounterTable counters;
    std::unique_ptr<MC_TransPlot> entry;

    void Make(int Z, int N, BLOCK* axes)
    {
        auto fragment = std::make_unique<Ccalc>(Z, N);
        fragment->SizeValueArray();
        fragment->SetMechanism(0);
        fragment->SizeChargeStates();
        fragment->SetAllChargeStates(Z);
        entry = std::make_unique<MC_TransPlot>(std::move(fragment), &transport);
        entry->counters = &counters;
        LineSetup& setup = line.state().lineSetup;
        entry->axes[0] = TransPlot_component(mckind::kX, BlockRef(setup, axes), {}, {});
        entry->axes[1] = TransPlot_component(mckind::kEnergyLoss, BlockRef(setup, axes), {}, {});
    }
    void Run(benchmark::State& state)
    {
        double x = 0.0, y = 0.0;
        for (int i = 0; i < 2000; ++i)   // warm-up: range tables, counter rows
            TransportRayThroughBlocks(*entry, x, y);
        const long long calls = entry->isotope->energyLossCalls;
        const long allocations = test::AllocationCount();
        long long events = 0, passed = 0;
        for (auto _ : state) {
            passed += TransportRayThroughBlocks(*entry, x, y) == 1;
            ++events;
        }
        state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
        state.counters["passed"] = static_cast<double>(passed) / static_cast<double>(events);
        state.counters["eloss/event"] =
            static_cast<double>(entry->isotope->energyLossCalls - calls) / static_cast<double>(events);
        state.counters["allocs/event"] =
            static_cast<double>(test::AllocationCount() - allocations) / static_cast<double>(events);
    }
};

// The file of ZEFO_BENCH_EVENTS (appended to after the first write of the process); null when unset.
std::FILE* eventsFile()
{
    static bool opened = false;
    const char* path = std::getenv("ZEFO_BENCH_EVENTS");
    if (!path)
        return nullptr;
    std::FILE* f = std::fopen(path, opened ? "a" : "w");
    opened = true;
    return f;
}

// 20000 events of the entry written to ZEFO_BENCH_EVENTS, once per process.
// The time of day of the written events' generator: the same every run (it reseeds after ten million draws).
std::int32_t fixedClock() { return 4242; }

[[gnu::noinline]] void writeEvents(MC_TransPlot& entry, RandomGenerator& gen)
{
    static bool written = false;
    const char* path = std::getenv("ZEFO_BENCH_EVENTS");
    if (written || !path)
        return;
    written = true;
    gen = RandomGenerator(4711, &fixedClock);
    if (std::string(path) == "-") {
        double x = 0.0, y = 0.0;
        for (int i = 0; i < 20000; ++i)
            TransportRayThroughBlocks(entry, x, y);
        return;
    }
    std::FILE* f = eventsFile();
    if (!f)
        return;
    for (int i = 0; i < 20000; ++i) {
        double x = 0.0, y = 0.0;
        const int code = TransportRayThroughBlocks(entry, x, y);
        const McRay& r = entry.ray;
        std::fprintf(f, "%d %a %a %a %a %a %a %a %a %a %a %a %d\n", code, x, y, r.x_mm, r.y_mm, r.z_m, r.vx, r.vy,
                     r.vz, r.energy_MeVu, r.time_ns, r.path_m, r.q);
    }
    std::fclose(f);
}

// The counts of a threaded run written to ZEFO_BENCH_EVENTS.
void writeTally(int threads, const McRunTally& tally)
{
    const char* path = std::getenv("ZEFO_BENCH_EVENTS");
    std::FILE* f = path && std::string(path) != "-" ? eventsFile() : nullptr;
    if (!f)
        return;
    std::fprintf(f, "threads %d events %lld passed %lld\n", threads, tally.events, tally.passed);
    for (const LossCounters& c : tally.blocks) {
        for (int k = 0; k < LossCounters::kStages; ++k)
            std::fprintf(f, " %d/%d", c.P[k], c.L[k]);
        std::fprintf(f, "\n");
    }
    std::fclose(f);
}

// The beam itself through 10 optical blocks; range(0): the order of the dipoles' maps.
void BM_BeamThroughTenOpticalBlocks(benchmark::State& state)
{
    Events ev;
    BeamLine& line = *ev.line.state().lineSetup.line;
    line.TargetBlock()->Material().SetThickness(0.0, 3);
    line.StripperBlock()->Material().SetThickness(0.0, 3);
    ev.line.wedge->SetEnabled(false);
    ev.line.OpenAllSlits();
    BLOCK* last = ev.line.focalSlits;
    for (int i = 0; i < 4; ++i) {
        auto* drift = static_cast<BLOCK_Drift*>(CreateBlock(blockkind::kDrift, "extra", last));
        drift->SetLength(1.0, false);
        last = drift;
    }
    const int order = static_cast<int>(state.range(0));
    for (BLOCK_D* dipole : {ev.line.D1, ev.line.D2}) {
        dipole->SetSecondOrder(order >= 2);
        dipole->SetHighOrder(order >= 3);
    }
    ev.line.state().options.option.MC_options_HighOrder = order >= 3;
    ev.Make(Separator::kBeamZ, Separator::kBeamN, last);
    ev.entry->Prepare();
    ev.Run(state);
}
BENCHMARK(BM_BeamThroughTenOpticalBlocks)->Arg(1)->Arg(2)->Arg(3);

// 42Si made in the target through the separator with a detector; range(0): reaction_ang, range(1):
// strag_lat (the lateral spread integrates the angular straggling over 50 energies in every step).
void BM_FragmentThroughTheSeparator(benchmark::State& state)
{
    Events ev;
    s_option& o = ev.line.state().options.option;
    o.MC_options_strag_ang = o.MC_options_strag_ene = o.MC_options_strag_lat = 1;
    o.MC_options_defect = o.MC_options_loss_reaction = o.MC_options_resolution = 1;
    o.MC_options_XYresolution = o.MC_options_ang_acceptance = o.MC_options_HighOrder = 1;
    o.MC_options_reaction_ang = static_cast<int>(state.range(0));
    o.MC_options_strag_lat = static_cast<int>(state.range(1));
    auto* detector = static_cast<BLOCK_M*>(CreateBlock(blockkind::kMaterial, "Si detector", ev.line.focalSlits));
    detector->Material().SetIngredientZ(0, 14, true);
    detector->Material().SetThickness(100.0, 3);
    ev.Make(Separator::kFragmentZ, Separator::kFragmentN, detector);
    ev.entry->Prepare();
    ev.Run(state);
}
BENCHMARK(BM_FragmentThroughTheSeparator)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0});

// Events before the timed ones: the range tables and the counter rows are made.
void warmUpEvents(MC_TransPlot& entry)
{
    double x = 0.0, y = 0.0;
    for (int i = 0; i < 2000; ++i)
        TransportRayThroughBlocks(entry, x, y);
}

// The timed events of one isotope: events per second, the share that passed, energy-loss calls and
// allocations per event.
void timeEvents(benchmark::State& state, MC_TransPlot& entry)
{
    double x = 0.0, y = 0.0;
    const long long calls = entry.isotope->energyLossCalls;
    const long allocations = test::AllocationCount();
    long long events = 0, passed = 0;
    for (auto _ : state) {
        passed += TransportRayThroughBlocks(entry, x, y) == 1;
        ++events;
    }
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
    state.counters["passed"] = static_cast<double>(passed) / static_cast<double>(events);
    state.counters["eloss/event"] =
        static_cast<double>(entry.isotope->energyLossCalls - calls) / static_cast<double>(events);
    state.counters["allocs/event"] =
        static_cast<double>(test::AllocationCount() - allocations) / static_cast<double>(events);
}

// 42S through the sample document's line tuned to it, one core.
void BM_SampleLineEvents(benchmark::State& state)
{
    bench::InstalledSession scoped;
    Session& s = scoped.state();
    if (!tunedSampleLine(state, s))
        return;
    LineRayTransport transport(CalculationContextOf(s), 4711);
    McCounterTable counters;
    MC_TransPlot entry(sulphur42(), &transport);
    entry.counters = &counters;
    axesAtLastBlock(s, entry);
    if (entry.Prepare() < 0) {
        state.SkipWithError("42S could not be prepared");
        return;
    }
    warmUpEvents(entry);
    writeEvents(entry, transport.Generator());
    timeEvents(state, entry);
}
BENCHMARK(BM_SampleLineEvents);

// 42S made by a two-body reaction (range(0) 7) or fusion-fission (2) through the sample document's line,
// one core: its reaction kinematics made as the Monte Carlo run makes them (the dialog's matrix, then the
// isotope's kinematics), every event drawing a centre-of-mass angle and turning the fragment by its
// laboratory angle. The line stays tuned to the fragmentation product: passed counts what still gets there.
void BM_TwoBodySampleLineEvents(benchmark::State& state)
{
    const int mechanism = static_cast<int>(state.range(0));
    bench::InstalledSession scoped;
    Session& s = scoped.state();
    if (!tunedSampleLine(state, s))
        return;
    const CalculationContext context = CalculationContextOf(s);
    LineRayTransport transport(context, 4711);
    McCounterTable counters;
    auto fragment = sulphur42();
    fragment->SetMechanism(mechanism);
    MatrixKinem matrix;
    if (PrepareConjugateKinematics(context, matrix, *fragment, mechanism) == 0.0) {
        state.SkipWithError("no conjugate fragment");
        return;
    }
    MC_TransPlot entry(std::move(fragment), &transport);
    entry.kinematics = ConjugateReactionKinematics(context, matrix, s.lineSetup.projectile->GetEnergy(), mechanism);
    entry.counters = &counters;
    axesAtLastBlock(s, entry);
    if (!entry.kinematics || entry.Prepare() < 0) {
        state.SkipWithError("42S could not be prepared");
        return;
    }
    warmUpEvents(entry);
    timeEvents(state, entry);
}
BENCHMARK(BM_TwoBodySampleLineEvents)->Arg(7)->Arg(2);

// The hot paths of an event's steps on one core, each with the answers of the sample line's 42S:
// - a layer's answers to one passage (the range of the entrance energy, the energy behind the layer and its
//   straggling, the survival), the entrance energies taken in turn from eight;
// - a step's look-ups (the energy at the range left, the angular width) and the turn of the ray by the
//   drawn angle at a random azimuth;
// - the reaction angle drawn per event from the histogram of the event's energy and widths (reaction_ang 0),
//   the widths taken in turn from six.
// 42S in the sample line's target, 1.8 g/cm2 of beryllium: the tables the isotope makes of them.
struct SulphurInBeryllium {
    bench::InstalledSession scoped;
    Session& s = scoped.state();
    const Compound beryllium{s.options.layerDefaults, 4, 1800.0, 3};
    const Celement sulphur{16, 26, 16, 1};
    McLayer layer{s.options, s.nuclear, sulphur, beryllium, 280.0};
};

void BM_LayerPassageAnswers(benchmark::State& state)
{
    SulphurInBeryllium made;
    McLayer& layer = made.layer;
    const double energies[8] = {121.0, 118.5, 122.3, 119.7, 120.4, 117.9, 123.1, 120.0};
    const double t = 36.0;
    std::size_t k = 0;
    for (auto _ : state) {
        const double E = energies[k++ % 8];
        double sum = layer.Range(E) + layer.EnergySpread(E, t / 0.999);
        sum += layer.Survival(E, layer.After(E, t));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LayerPassageAnswers);

void BM_StepLookupsAndTurn(benchmark::State& state)
{
    SulphurInBeryllium made;
    McLayer& layer = made.layer;
    const double R0 = layer.Range(120.0), step = 36.0, lnStep = std::log(step);
    RandomGenerator gen(4711);
    McRay ray;
    ray.vz = 0.14;
    int i = 0;
    for (auto _ : state) {
        const double R = R0 - (i++ % 40) * step;
        const double E = layer.EnergyAtRange(R);
        const double sigma_mrad = layer.AngularSpread(E, R, step, lnStep);
        DeflectRandomAzimuth(ray, 1e-3 * sigma_mrad, gen.uniform());
        benchmark::DoNotOptimize(ray);
    }
}
BENCHMARK(BM_StepLookupsAndTurn);

void BM_ReactionAnglePerEvent(benchmark::State& state)
{
    bench::InstalledSession scoped;
    Session& s = scoped.state();
    if (!tunedSampleLine(state, s))
        return;
    s.options.option.MC_options_reaction_ang = 0;
    LineRayTransport transport(CalculationContextOf(s), 4711);
    MC_TransPlot entry(sulphur42(), &transport);
    axesAtLastBlock(s, entry);
    if (entry.Prepare() < 0) {
        state.SkipWithError("42S could not be prepared");
        return;
    }
    const double transverse[6] = {150.0, 165.0, 180.0, 150.0, 170.0, 160.0};
    std::size_t k = 0;
    for (auto _ : state) {
        const double b = transverse[k++ % 6];
        benchmark::DoNotOptimize(SampleReactionAngle(entry, 125.0, 140.0, b));
    }
}
BENCHMARK(BM_ReactionAnglePerEvent);

// 42S on every worker session's line, prepared by the worker's own transport.
struct SampleLane {
    explicit SampleLane(Session& s) : transport(CalculationContextOf(s), 4711)
    {
        entry = std::make_unique<MC_TransPlot>(sulphur42(), &transport);
        entry->counters = &counters;
        axesAtLastBlock(s, *entry);
        ready = entry->Prepare() >= 0;
    }
    LineRayTransport transport;
    McCounterTable counters;
    std::unique_ptr<MC_TransPlot> entry;
    bool ready = false;
};

// User and system CPU seconds of every thread of the process.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The counts and rate of the one-thread run, for the others.
std::map<std::string, McRunTally> g_oneThreadCounts;
double g_oneThreadRate = 0.0;

// range(0): the threads (worker sessions, the last one traced on the calling thread).
void BM_SampleLineEventsThreads(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    bench::InstalledSession scoped;
    Session& s = scoped.state();
    if (!tunedSampleLine(state, s))
        return;
    WorkerSessions pool;
    const auto sessions = pool.Prepare(s, threads, ZEFO_BUILD_DIR);
    if (!sessions) {
        state.SkipWithError(sessions.error.message.c_str());
        return;
    }
    std::vector<std::unique_ptr<SampleLane>> made;
    std::vector<McEventLane> lanes;
    for (Session* worker : *sessions.value) {
        made.push_back(std::make_unique<SampleLane>(*worker));
        if (!made.back()->ready) {
            state.SkipWithError("42S could not be prepared on a worker");
            return;
        }
        lanes.push_back({made.back()->entry.get(), &made.back()->transport.Generator()});
    }
    UserHooks silent;
    const McRunRequest request{16 * kEventsPerBlock, 4711};
    RunMonteCarloEvents(lanes, request, &pool.Threads(), silent);   // warm-up: the workers' tables
    McRunTally tally;
    const double cpuBefore = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto run = RunMonteCarloEvents(lanes, request, &pool.Threads(), silent);
        if (!run) {
            state.SkipWithError(run.error.message.c_str());
            return;
        }
        tally = *run.value;
    }
    static std::map<int, bool> tallyWritten;
    if (!tallyWritten[threads]) {
        tallyWritten[threads] = true;
        writeTally(threads, tally);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(state.iterations() * request.events) / std::max(seconds, 1e-9);
    state.SetItemsProcessed(state.iterations() * request.events);
    state.counters["threads"] = threads;
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(request.events), benchmark::Counter::kIsIterationInvariantRate);
    // CPU time of all threads per event: what the threads add to the work, whatever the wall clock of a
    // shared machine gives them.
    state.counters["cpu_us/event"] = 1e6 * (processCpuSeconds() - cpuBefore) /
                                     static_cast<double>(std::max<long long>(state.iterations() * request.events, 1));
    if (threads == 1) {
        g_oneThreadCounts["sample"] = tally;
        g_oneThreadRate = rate;
    }
    if (g_oneThreadRate > 0.0)
        state.counters["speed-up"] = rate / g_oneThreadRate;
    const auto one = g_oneThreadCounts.find("sample");
    if (one != g_oneThreadCounts.end()) {
        const McRunTally& a = one->second;
        bool same = a.events == tally.events && a.passed == tally.passed && a.blocks.size() == tally.blocks.size();
        for (std::size_t i = 0; same && i < a.blocks.size(); ++i)
            same = a.blocks[i] == tally.blocks[i];
        state.counters["same_counts"] = same ? 1.0 : 0.0;
    }
}
BENCHMARK(BM_SampleLineEventsThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

double g_oneThreadWindowRate = 0.0;


// range(0): the threads setting (1: the window's own isotope on the calling thread).
void BM_LiveWindowBatches(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    bench::InstalledSession scoped;
    Session& s = scoped.state();
    if (!tunedSampleLine(state, s))
        return;
    s.options.values.Calculation_Threads = threads;
    LineRayTransport transport(CalculationContextOf(s));
    TMyPlot plot(s.options);
    plot.SetKind(28, 1e-20);
    plot.SetFrame(0, 1000, 1000, 0, 2, -60.0, 60.0, -60.0, 60.0, false, false, false);
    plot.displayMode = 0;
    RecordingCanvas dc;
    dc.setMapping(Mapping::yUp(1000, 1000, 1000, 1000));
    plot.Paint(dc, 35, 2, false, false, PlotPaintSettings{});
    auto* entry = new MC_TransPlot(sulphur42(), &transport);
    axesAtLastBlock(s, *entry);
    entry->componentKinds = {mckind::kX, mckind::kY};
    plot.AllocTransPlots(1);
    plot.AddTransPlot(entry, {0, 1e6, {}});
    UserHooks silent;
    if (plot.InitMonteCarloIsotopes(silent) != 1) {
        state.SkipWithError("42S could not be prepared");
        return;
    }
    McWorkerLanes lanes(s, ZEFO_BUILD_DIR);
    McLiveRun run(plot);   // the steady clock: the batch follows the rate as in the window
    run.laneProvider = &lanes;
    run.Begin(20);
    // Warm-up: the lanes made, the workers' tables filled, the batch grown to what the rate allows.
    const auto warm = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - warm < std::chrono::seconds(4))
        run.RunBatch();
    if (!run.laneProblem().empty()) {
        state.SkipWithError(run.laneProblem().c_str());
        return;
    }
    const long long before = run.blockEvents();
    const double cpuBefore = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        run.RunBatch();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double events = static_cast<double>(run.blockEvents() - before);
    const double rate = events / std::max(seconds, 1e-9);
    state.counters["threads"] = threads;
    state.counters["events/s"] = rate;
    // CPU time of all threads per event: what the threads add to the work, whatever the wall clock of a
    // shared machine gives them.
    state.counters["cpu_us/event"] = 1e6 * (processCpuSeconds() - cpuBefore) / std::max(events, 1.0);
    state.counters["batch"] = run.batchSize();
    if (threads == 1)
        g_oneThreadWindowRate = rate;
    if (g_oneThreadWindowRate > 0.0)
        state.counters["speed-up"] = rate / g_oneThreadWindowRate;
}
BENCHMARK(BM_LiveWindowBatches)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);

// A window and host that do nothing but hold the plot: what is timed is the run itself.
class QuietWindow : public McRunWindow {
public:
    QuietWindow(const Options& options, RayTransport& transport) : plot(options), transport(transport) {}
    TMyPlot& Plot() override { return plot; }
    void SetTitle(const std::string&) override {}
    void SetLabel(const std::string&, int) override {}
    void StartProgress() override {}
    void SetProgress(int) override {}
    void StopProgress() override {}
    void Hide() override {}
    void ShowAndInvalidate() override {}
    void Identification() override {}
    void ShowMinimizedAndReset() override {}
    void ShowMaximized() override {}
    void Close() override {}
    RayTransport* Transport() override { return &transport; }
    TMyPlot plot;
    RayTransport& transport;
};

class QuietHost : public McRunHost {
public:
    QuietHost(const Options& options, RayTransport& transport) : options(options), transport(transport) {}
    int MessageBox(const std::string&, const std::string&, unsigned style) override
    {
        return DefaultMessageBoxAnswer(style);
    }
    void SendMainWindow(int) override {}
    void SecondaryTargetDialog() override {}
    void GaugeCreate(const std::string&) override {}
    void GaugeStart() override {}
    void GaugeMessage(const std::string&) override {}
    void GaugePercent(int) override {}
    void GaugeClose() override {}
    McRunWindow* NewWindow(int) override
    {
        window = std::make_unique<QuietWindow>(options, transport);
        return window.get();
    }
    McRunWindow* PreviousWindow() override { return nullptr; }
    void RememberWindow(McRunWindow&) override {}
    bool Escape() override { return false; }
    UserHooks& Hooks() override { return hooks; }
    const Options& options;
    RayTransport& transport;
    UserHooks hooks;
    std::unique_ptr<QuietWindow> window;
};

// Prepares at once; every ray passes.
class PassingTransport : public RayTransport {
public:
    int Prepare(MC_TransPlot&) override { return kPrepareReady; }
    int Trace(MC_TransPlot&, double& x, double& y) override
    {
        x = 1.0;
        y = 2.0;
        return 1;
    }
};

McRunResult runOnce(Separator& line, RayTransport& transport, int sourceMode)
{
    Session& session = line.state();
    QuietHost host(session.options, transport);
    const std::array<o_gate, 4> gates{};
    RandomGenerator random(4711);
    const CalculationContext calc = CalculationContextOf(session);
    const McRunContext context{
        calc, session.options, session.windows.previousArea, gates, session.options.rayFile, 0, "", "",
        {0, 1e6, {}}, random};
    McRunDialogState dialog;
    const Creglage fragment(session.options.option, Separator::kFragmentZ, Separator::kFragmentN,
                            Separator::kFragmentZ);
    dialog.fragment = &fragment;
    dialog.sourceMode = sourceMode;
    const BlockRef at(session.lineSetup, line.focalSlits);
    dialog.x = TransPlot_component(mckind::kX, at, at, at);
    dialog.y = TransPlot_component(mckind::kY, at, at, at);
    return MonteCarloRun(dialog, context, host);
}

// The pre-run of 42Si made in the target, traced by the line's transport: 50 accepted ions (of about
// 50000 trials at most).
void BM_MonteCarloRunPreRun(benchmark::State& state)
{
    Separator line;
    line.SetDispersiveSlit(Separator::kDispersiveSlit_mm);
    LineRayTransport transport(CalculationContextOf(line.state()), 4711);
    McRunResult r;
    for (auto _ : state)
        benchmark::DoNotOptimize(r = runOnce(line, transport, 0));
    state.counters["accepted"] = r.accepted;
    state.counters["trials"] = r.trials;
}
BENCHMARK(BM_MonteCarloRunPreRun)->Unit(benchmark::kMillisecond);

// A run over 3000 calculated isotopes: entries built, weighted and prepared, then the pre-run.
void BM_MonteCarloRunIsotopeGroup(benchmark::State& state)
{
    Separator line;
    Session& session = line.state();
    CalculatedFragmentStore& store = CalculatedFragments(session.calculation);
    for (int i = 0; i < 3000; ++i) {
        auto f = std::make_unique<Ccalc>(session.lineSetup, 0, 5 + i % 60, 5 + i / 60);
        f->SetValuesToOne();
        store.fragments.push_back(std::move(f));
    }
    PassingTransport transport;
    McRunResult r;
    for (auto _ : state)
        benchmark::DoNotOptimize(r = runOnce(line, transport, 1));
    state.counters["entries"] = r.entries;
}
BENCHMARK(BM_MonteCarloRunIsotopeGroup)->Unit(benchmark::kMillisecond);

} // namespace
