#include "views/mc_worker_lanes.h"

#include "base/installed.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/BlockRef.h"
#include "beamline/LineSetup.h"
#include "montecarlo/LineRayTransport.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/McIsotope.h"
#include "montecarlo/McCounterTable.h"
#include "plot/TMyPlot.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "session/Session.h"
#include "transport/Ccalc.h"
#include "run/ordered_parallel_run.h"

#include <algorithm>
#include <exception>
#include <string>

namespace zefo {

namespace {
using BlockPlaces = std::vector<std::pair<BLOCK*, BLOCK*>>;   // worker's block, main block
} // namespace

// A worker session's isotopes and what they count into.
struct McWorkerLanes::Lane {
    explicit Lane(Session& worker) : session(worker), transport(CalculationContextOf(worker)) {}
    Session& session;
    LineRayTransport transport;
    McCounterTable counters;
    std::vector<std::unique_ptr<MC_TransPlot>> entries;
    BlockPlaces places;
    int failedPrepare = 0;   // the first isotope that could not be prepared, + 1; 0 none
};

namespace {

// The blocks of two lines at the same places, every block (enabled or not) in line order; empty when the
// lines do not hold the same kinds of blocks in the same order.
BlockPlaces pairBlocks(const BeamLine& worker, const BeamLine& main)
{
    BlockPlaces places;
    BLOCK* w = worker.head();
    BLOCK* m = main.head();
    for (; w && m; w = w->GetNext(), m = m->GetNext()) {
        if (w->GetKind() != m->GetKind())
            return {};
        places.emplace_back(w, m);
    }
    if (w || m)
        return {};
    return places;
}

class BlockMover {
public:
    BlockMover(const BlockPlaces& places, const LineSetup& setup)
        : m_places(places), m_setup(setup)
    {
    }
    // The worker's block at the place of the main block; null for null or a block not on the main line.
    BLOCK* operator()(const BLOCK* main) const
    {
        if (!main)
            return nullptr;
        for (const auto& [w, m] : m_places)
            if (m == main)
                return w;
        return nullptr;
    }
    void Move(TransPlot_component& component) const
    {
        for (int which : {TransPlot_component::kBlock, TransPlot_component::kStart, TransPlot_component::kStop}) {
            BLOCK* main = component.Block(which);
            component.SetBlock(which, main ? BlockRef(m_setup, (*this)(main)) : BlockRef());
        }
    }

private:
    const BlockPlaces& m_places;
    const LineSetup& m_setup;
};

// The isotope of the view made again on the worker's line (not prepared).
std::unique_ptr<MC_TransPlot> copyEntry(const MC_TransPlot& from, LineSetup& setup, const BlockMover& move,
                                        RayTransport& transport, McCounterTable& counters)
{
    const Ccalc& source = *from.Fragment();
    auto fragment = std::make_unique<Ccalc>(setup, source.GetMechanism(), source.GetZ(), source.GetN());
    fragment->Assign(source);   // values and charge states; the set-up stays the worker's
    auto entry = std::make_unique<MC_TransPlot>(std::move(fragment), &transport);
    entry->noWeighting = from.noWeighting;
    entry->windowValues = from.windowValues;
    entry->componentKinds = from.componentKinds;
    entry->lastBlock = move(from.lastBlock);
    entry->lastBlockName = from.lastBlockName;
    entry->rayFile = from.rayFile;
    entry->eventSettings = from.eventSettings;
    entry->axes = from.axes;
    for (TransPlot_component& axis : entry->axes)
        move.Move(axis);
    entry->gates = from.gates;
    for (o_gate& gate : entry->gates)
        move.Move(gate.Component());
    for (std::size_t i = 0; i < from.locationBlocks.size(); ++i)
        entry->locationBlocks[i] = move(from.locationBlocks[i]);
    entry->locationNames = from.locationNames;
    if (from.firstEvents)
        entry->firstEvents = std::make_unique<distribution>(*from.firstEvents);
    if (from.secondEvents)
        entry->secondEvents = std::make_unique<distribution>(*from.secondEvents);
    // What the view's isotope was prepared with on the main line holds on the worker's copy of it.
    if (const McIsotope* prepared = from.isotope.get(); prepared && prepared->ready)
        entry->known = MC_TransPlot::KnownValues{
            prepared->crossSectionTarget_mb, prepared->crossSectionStripper_mb, prepared->referenceEnergy};
    // Each lane draws its events' reactions with kinematics of its own: an event sets their energy and
    // angle.
    if (from.kinematics)
        entry->kinematics = std::make_unique<ReactionCinematique>(*from.kinematics);
    entry->counters = &counters;
    return entry;
}

} // namespace

McWorkerLanes::McWorkerLanes(Session& main, std::filesystem::path programFolder)
    : m_main(main), m_programFolder(std::move(programFolder))
{
}

McWorkerLanes::~McWorkerLanes() = default;

void McWorkerLanes::drop()
{
    m_lanes.clear();
    m_made.clear();
    m_source.clear();
}

void McWorkerLanes::Forget()
{
    drop();
    m_failure.reset();
    m_workers.Forget();
}

bool McWorkerLanes::current(const TMyPlot& plot, int threads) const
{
    if (m_lanes.size() != static_cast<std::size_t>(threads) || m_source.size() != static_cast<std::size_t>(plot.GetTransPlotCount()))
        return false;
    if (!m_main.lineSetup.line || m_main.lineSetup.line->Generation() != m_lineGeneration)
        return false;
    for (std::size_t i = 0; i < m_source.size(); ++i)
        if (plot.GetTransPlot(static_cast<int>(i)) != m_source[i])
            return false;
    return true;
}

Result<std::span<const McLane>> McWorkerLanes::Lanes(const TMyPlot& plot)
{
    using Lanes = Result<std::span<const McLane>>;
    const int threads = CalculationThreadCount(m_main.options.values.Calculation_Threads);
    if (threads < 2 || plot.GetTransPlotCount() < 1) {
        drop();
        return Lanes::success({});
    }
    if (m_failure)
        return Lanes::failure(m_failure->code, m_failure->message);
    if (!current(plot, threads)) {
        drop();
        if (const Result<int> made = build(plot, threads); !made) {
            drop();
            m_failure = made.error;
            return Lanes::failure(made.error.code, made.error.message);
        }
    }
    return Lanes::success(std::span<const McLane>(m_lanes));
}

Result<int> McWorkerLanes::build(const TMyPlot& plot, int threads)
{
    const int isotopes = plot.GetTransPlotCount();
    for (int i = 0; i < isotopes; ++i) {
        const MC_TransPlot* entry = plot.GetTransPlot(i);
        if (!entry->Fragment())
            return Result<int>::failure(1, "an isotope of the view has no fragment");
        if (entry->inputRays)
            return Result<int>::failure(3, "input rays are read on one thread");
    }
    if (!m_main.lineSetup.line)
        return Result<int>::failure(4, "there is no beam line");
    const Result<std::vector<Session*>> sessions = m_workers.Prepare(m_main, threads, m_programFolder);
    if (!sessions)
        return Result<int>::failure(sessions.error.code, sessions.error.message);
    for (Session* worker : *sessions.value) {
        auto lane = std::make_unique<Lane>(*worker);
        if (!worker->lineSetup.line)
            return Result<int>::failure(4, "a worker has no beam line");
        lane->places = pairBlocks(*worker->lineSetup.line, *m_main.lineSetup.line);
        if (lane->places.empty())
            return Result<int>::failure(5, "a worker's beam line is not the window's");
        const BlockMover move(lane->places, worker->lineSetup);
        for (int i = 0; i < isotopes; ++i)
            lane->entries.push_back(
                copyEntry(*plot.GetTransPlot(i), worker->lineSetup, move, lane->transport, lane->counters));
        m_made.push_back(std::move(lane));
    }
    // Each lane prepares its isotopes on the thread that will trace them, so that their memory comes from
    // that thread's heap; from the lane's own line and data, with no context in force there.
    const auto prepare = [&](int k) {
        Lane& lane = *m_made[static_cast<std::size_t>(k)];
        const WorkerThreadScope onWorker;
        for (std::size_t i = 0; i < lane.entries.size() && lane.failedPrepare == 0; ++i)
            if (lane.entries[i]->Prepare() < 0)
                lane.failedPrepare = static_cast<int>(i) + 1;
    };
    try {
        m_workers.Threads().RunAll(threads, prepare);
    } catch (const std::exception&) {   // no thread to be had: the calling thread prepares them all
        for (int k = 0; k < threads; ++k)
            prepare(k);
    }
    for (const auto& lane : m_made)
        if (lane->failedPrepare > 0)
            return Result<int>::failure(6, "isotope " + std::to_string(lane->failedPrepare) +
                                               " of the view could not be prepared on a worker");
    for (const auto& lane : m_made) {
        McLane& given = m_lanes.emplace_back();
        for (const auto& entry : lane->entries)
            given.entries.push_back(entry.get());
        given.generator = &lane->transport.Generator();
        given.counters = &lane->counters;
        given.places.assign(lane->places.begin(), lane->places.end());
    }
    for (int i = 0; i < isotopes; ++i)
        m_source.push_back(plot.GetTransPlot(i));
    m_lineGeneration = m_main.lineSetup.line->Generation();
    ++m_builds;
    return Result<int>::success(threads);
}

} // namespace zefo
