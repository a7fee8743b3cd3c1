// The batch rate run over the default box of the sample document examples/48Ca_Be_two_dipoles.zpp (48Ca at
// 140 MeV/u on Be through two dipoles; Z 1..22, N 0..30, every nucleus of positive status: 388 nuclei),
// through the program's own steps without windows: per nucleus the fragment and setting, the tune of the
// rigidity blocks, the charge-state transmission into the store and the figures of the result line. One
// iteration is one whole run written to a temporary file.
//
// Argument: the threads of the run (1: the serial path; 0: every core): threads - 1 worker threads and the
// calling thread, each calculating on a session of its own read from the same document (the last nucleus on
// the main session). The worker sessions are made before the timed loop (the set-up time per worker is the
// counter setup_s), share the range tables and energy spreads they compute and run on threads made with
// them and kept from run to run, worker w on thread w, as the program's workers do.
//
// The batch run as the program's batch command makes it (BM_BatchAsTheCommand): the worker sessions from
// one WorkerSessions (the installation data read once, the set-up handed over before every run: prepare_ms),
// every session in a BatchSessionScope that gives its tunes back when the run ends. kept:1 keeps the workers'
// set-up from run to run, as the command does; kept:0 has them read it again before every run, as the command
// did before (the difference is the reading of the document into every worker: prepare_ms_later, the
// hand-over before each run after the first).
//
// The area calculation of the same box (the chart's "area of nuclei" with the program's calculation, the
// nuclei and their charge states into the store) at the same thread counts: each run empties the store
// first, and hands the main session's set-up to its worker sessions as the program does (their first
// making and reading is outside the timed loop; the runs find the set-up unchanged and take over the
// options and fragments only). prepare_ms is that hand-over per run.
//
// Counters: fragments per second and the speed-up against the one-thread run of the same benchmark in the
// same process, so that one run of this program gives the whole table; first_run_ms is the first of the
// timed runs alone, with the sessions' caches still cold; user_ms_per_fragment is the user CPU
// time of the whole process (every thread) per nucleus, which the load of a shared machine moves far less
// than the wall clock; cpu_ms_first and cpu_ms_later split the process's user and system time per nucleus
// into the first run and the mean of the runs after it, sys_ms_first, faults_first and faults_later show the
// system time and minor page faults among them (a worker's fresh memory faults in on its first run).
//
// To check that a change keeps the results bit for bit, set ZEFO_BENCH_LINES to a file name (the batch
// run's lines of the last one-thread run are written there) and ZEFO_BENCH_STORE to another (the area
// calculation's store after its last one-thread run, every value in hexadecimal floating point), and
// compare the files of two builds; the batch run's first timed run (its caches cold) writes its lines to that
// name with ".first" added. ZEFO_BENCH_RESULT_THREADS names another thread count whose run writes
// them instead of the one-thread run (the results must not depend on it). ZEFO_BENCH_RUNS sets the whole
// runs per thread count (default 3). ZEFO_BENCH_FIGURES names a file for every figure of a one-thread run's
// nuclei in hexadecimal (RecordedSteps), which the result lines round. ZEFO_BENCH_MECHANISM runs the sample with another mechanism in force
// (its [mechanism] "Reaction": 2 fusion-fission, 7 two-body), whose products take the kinematics' path.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "nucdata/Cproj.h"
#include "nucdata/nuclear_data_in_force.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "session/installation_data.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "transport/transport_in_force.h"
#include "views/batch_rates.h"
#include "views/batch_rates_program.h"
#include "views/calculation_commands.h"
#include "run/ordered_parallel_run.h"
#include "views/worker_sessions.h"
#include "run/worker_threads.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_status_grids.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <memory>
#include <optional>
#include <span>
#include <vector>

using namespace zefo;

namespace {

// The thread count whose run writes the result files: 1, or ZEFO_BENCH_RESULT_THREADS.
int resultThreads()
{
    const char* asked = std::getenv("ZEFO_BENCH_RESULT_THREADS");
    return asked && std::atoi(asked) >= 1 ? std::atoi(asked) : 1;
}


[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

// User CPU time of the process so far, every thread included.
double processUserSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + 1e-6 * static_cast<double>(usage.ru_utime.tv_usec);
}

// The CPU time (user and system) and minor page faults of the process so far, every thread included.
struct ProcessUsage {
    double user_s = 0.0, system_s = 0.0;
    long faults = 0;
    static ProcessUsage Now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
        };
        return {seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_minflt};
    }
};

// The process's CPU time (user and system, every thread) per nucleus and its page faults, of the first
// timed run and of the runs after it: what the threads add to a nucleus's work shows here even when the
// machine is shared, and the first run (cold caches, the workers' fresh memory) apart from the others.
class RunUsage {
public:
    void Start() { m_start = ProcessUsage::Now(); }
    // After each timed run.
    void Stop()
    {
        if (m_runs++ == 0)
            m_first = ProcessUsage::Now();
        m_end = ProcessUsage::Now();
    }
    void Report(benchmark::State& state, int nuclei) const
    {
        const double perNucleus = 1e3 / std::max(nuclei, 1);
        const double later = std::max(m_runs - 1, 1);
        const auto cpu = [](const ProcessUsage& u) { return u.user_s + u.system_s; };
        state.counters["cpu_ms_first"] = perNucleus * (cpu(m_first) - cpu(m_start));
        state.counters["sys_ms_first"] = perNucleus * (m_first.system_s - m_start.system_s);
        state.counters["faults_first"] = static_cast<double>(m_first.faults - m_start.faults);
        if (m_runs > 1) {
            state.counters["cpu_ms_later"] = perNucleus * (cpu(m_end) - cpu(m_first)) / later;
            state.counters["faults_later"] = static_cast<double>(m_end.faults - m_first.faults) / later;
        }
    }

private:
    ProcessUsage m_start, m_first, m_end;
    int m_runs = 0;
};

// The bytes the heap has handed out and not taken back, every thread's arena and the mapped blocks included.
double heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

// The wall time of the first timed run: the caches of the sessions (range tables, energy spreads) are cold
// then and warm in the runs after it, as in a user's first run and the ones after a change further down
// the line.
class FirstRunClock {
public:
    void Start()
    {
        if (m_runs == 0)
            m_start = std::chrono::steady_clock::now();
    }
    void Stop()
    {
        if (m_runs++ == 0)
            m_first_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }
    double Milliseconds() const { return m_first_ms; }

private:
    std::chrono::steady_clock::time_point m_start;
    double m_first_ms = 0.0;
    int m_runs = 0;
};

// The counter of user CPU time per nucleus over the timed runs.
benchmark::Counter userMillisecondsPerFragment(double user_s, const benchmark::State& state, int nuclei)
{
    const double fragments = static_cast<double>(state.iterations()) * nuclei;
    return benchmark::Counter(fragments > 0 ? 1e3 * user_s / fragments : 0.0);
}

// Every value of the store's entries, one entry a line, in hexadecimal floating point (exact).
void writeStore(Session& s, const char* path)
{
    std::FILE* file = std::fopen(path, "w");
    if (!file)
        fail(std::string("cannot write ") + path);
    const CalculatedFragmentStore& store = CalculatedFragments(s.calculation);
    for (int i = 0; i <= store.Top(); ++i) {
        Ccalc& c = store.Entry(i);
        std::fprintf(file, "%a %a %a", c.GetZValue(), c.GetNValue(), c.GetQAsDouble());
        for (int k = 0; k < c.GetValueCount(); ++k)
            std::fprintf(file, " %a", c.Values()[k]);
        std::fputc('\n', file);
    }
    std::fclose(file);
}

// ZEFO_BENCH_MECHANISM: the document with its [mechanism] "Reaction" (the mechanism in force) set to another
// one, as a user who switched it and saved the document has it: 2 fusion-fission, 7 two-body and so on.
DocumentText withMechanism(const DocumentText& document, int mechanism)
{
    const std::string& bytes = document.bytes();
    const std::string key = " Reaction = ";
    const std::size_t section = bytes.find("\n[mechanism]\n");
    const std::size_t at = section == std::string::npos ? section : bytes.find(key, section);
    if (at == std::string::npos)
        fail("the sample document has no [mechanism] Reaction line");
    const std::size_t value = at + key.size();
    return DocumentText(document.name(), bytes.substr(0, value) + std::to_string(mechanism)
                                             + bytes.substr(bytes.find_first_of(" \n", value)));
}

// A session that is never installed, with the build tree's installation data and the sample document.
std::unique_ptr<Session> documentSession()
{
    auto session = std::make_unique<Session>();
    // Installed while it is made (the start-up reads the session in force), then the previous one again.
    Session* previous = InstallSession(session.get());
    BuildGlobalState(*session, LineAtStart::PermanentBlocksOnly);
    InitPhysicsTables(*session);
    if (const auto loaded = LoadInstallationData(*session, ZEFO_BUILD_DIR); !loaded)
        fail(loaded.error.message);
    const auto path = std::filesystem::path(ZEFO_EXAMPLES_DIR) / "48Ca_Be_two_dipoles.zpp";
    Result<DocumentText> file = DocumentText::Load(path);
    if (!file)
        fail(file.error.message);
    if (const char* mechanism = std::getenv("ZEFO_BENCH_MECHANISM"))
        *file.value = withMechanism(*file.value, std::atoi(mechanism));
    DocumentFileContext context = DocumentFileContextOf(*session);
    if (!ReadDocumentFile(context, *file.value, filekind::kDocument, *file.value->VersionNumber(), false))
        fail(path.string() + " was not read");
    session->lineSetup.calcBlock->LineChanged();
    // As the batch command runs: no rate threshold.
    session->options.option.Display_threshold = 0.0;
    InstallSession(previous);
    return session;
}

// A session with the run's steps over it.
struct RunState {
    std::unique_ptr<Session> session = documentSession();
    std::vector<BLOCK_Optic*> held;
    std::unique_ptr<BatchRateSteps> steps;
    RunState()
    {
        Session* previous = InstallSession(session.get());   // the blocks' settings read the session in force
        steps = MakeProgramBatchSteps(*session, LastBatchBlock(*session->lineSetup.line, held));
        InstallSession(previous);
    }
};

// ZEFO_BENCH_PROBE: where the time of a run goes, per calculating thread. Each session's steps are wrapped
// in TimedSteps, which takes the thread's CPU time and the wall clock from a nucleus's SetNucleus to its
// TargetThickness_mgcm2 (the run's last call for it); after each of the first two runs the benchmark prints
// per thread the nuclei, the CPU and wall time in them, when its first began and its last ended (from the
// run's start), and the CPU of its first nucleus (its cold caches).
bool probing() { return std::getenv("ZEFO_BENCH_PROBE") != nullptr; }

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double wallSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

class TimedSteps : public BatchRateSteps {
public:
    explicit TimedSteps(BatchRateSteps& steps) : m_steps(steps) {}

    void Reset(double runStart)
    {
        m_runStart = runStart;
        m_nuclei = 0;
        m_cpu = m_wall = m_firstCpu = m_begin = m_end = 0.0;
    }
    void Print(const char* who) const
    {
        if (m_nuclei == 0)
            return;
        std::fprintf(stderr, "  %-8s nuclei %3d  cpu %6.1f ms  wall %6.1f ms  first %5.1f..last %6.1f ms  first nucleus cpu %5.2f ms\n",
                     who, m_nuclei, 1e3 * m_cpu, 1e3 * m_wall, 1e3 * (m_begin - m_runStart), 1e3 * (m_end - m_runStart),
                     1e3 * m_firstCpu);
    }
    double Cpu() const { return m_cpu; }

    int StatusAt(int Z, int N) override { return m_steps.StatusAt(Z, N); }
    std::string SetNucleus(int Z, int N) override
    {
        m_cpu0 = threadCpuSeconds();
        m_wall0 = wallSeconds();
        return m_steps.SetNucleus(Z, N);
    }
    void OptimizeTarget(bool withChargeStates) override { m_steps.OptimizeTarget(withChargeStates); }
    void OptimizeChargeStates() override { m_steps.OptimizeChargeStates(); }
    bool Tune() override { return m_steps.Tune(); }
    std::optional<BatchFigures> Calculate(bool secondary) override { return m_steps.Calculate(secondary); }
    double TargetThickness_mgcm2() override
    {
        const double thickness = m_steps.TargetThickness_mgcm2();
        const double cpu = threadCpuSeconds() - m_cpu0, end = wallSeconds();
        if (m_nuclei++ == 0) {
            m_firstCpu = cpu;
            m_begin = m_wall0;
        }
        m_cpu += cpu;
        m_wall += end - m_wall0;
        m_end = end;
        return thickness;
    }
    bool EscapePressed() override { return m_steps.EscapePressed(); }
    void Progress(int percent, const std::string& message) override { m_steps.Progress(percent, message); }
    double ClockSeconds() override { return m_steps.ClockSeconds(); }

private:
    BatchRateSteps& m_steps;
    double m_runStart = 0.0, m_cpu0 = 0.0, m_wall0 = 0.0;
    int m_nuclei = 0;
    double m_cpu = 0.0, m_wall = 0.0, m_firstCpu = 0.0, m_begin = 0.0, m_end = 0.0;
};

// ZEFO_BENCH_FIGURES: every figure of each nucleus of a one-thread run in hexadecimal floating point (exact),
// one nucleus a line, with the rigidity the tune left the first block at: the result lines round them.
class RecordedSteps : public BatchRateSteps {
public:
    RecordedSteps(BatchRateSteps& steps, std::FILE* file, BLOCK_Optic* tuned)
        : m_steps(steps), m_file(file), m_tuned(tuned)
    {
    }

    int StatusAt(int Z, int N) override { return m_steps.StatusAt(Z, N); }
    std::string SetNucleus(int Z, int N) override
    {
        m_Z = Z;
        m_N = N;
        return m_steps.SetNucleus(Z, N);
    }
    void OptimizeTarget(bool withChargeStates) override { m_steps.OptimizeTarget(withChargeStates); }
    void OptimizeChargeStates() override { m_steps.OptimizeChargeStates(); }
    bool Tune() override { return m_steps.Tune(); }
    std::optional<BatchFigures> Calculate(bool secondary) override
    {
        std::optional<BatchFigures> figures = m_steps.Calculate(secondary);
        std::fprintf(m_file, "%d %d %d %a", m_Z, m_N, secondary ? 1 : 0, m_tuned ? m_tuned->GetRigidity() : 0.0);
        if (figures) {
            const BatchFigures& f = *figures;
            for (double v : {f.rateOne, f.reactionsSum, f.chargeStatesSum, f.crossSection_mb, f.totalTransmission,
                             f.charge, f.xAngular, f.yAngular, f.xSpace, f.ySpace, f.unreacted, f.unstopped,
                             f.secondaryReactions, f.energyAfterStripper_MeVu, f.dEnergy_MeVu})
                std::fprintf(m_file, " %a", v);
        }
        std::fputc('\n', m_file);
        return figures;
    }
    double TargetThickness_mgcm2() override { return m_steps.TargetThickness_mgcm2(); }
    bool EscapePressed() override { return m_steps.EscapePressed(); }
    void Progress(int percent, const std::string& message) override { m_steps.Progress(percent, message); }
    double ClockSeconds() override { return m_steps.ClockSeconds(); }

private:
    BatchRateSteps& m_steps;
    std::FILE* m_file;
    BLOCK_Optic* m_tuned;
    int m_Z = 0, m_N = 0;
};

// The batch command's run over the document's default box (FillDefaultBatchBox).
BatchRunSettings defaultBoxRun(const Session& s)
{
    s_batch_options batch;
    FillDefaultBatchBox(batch, s.lineSetup.projectile->GetZ(), s.lineSetup.projectile->GetN(),
                        (s.options.MechanismMask & 1u) != 0 || s.options.option.Mechanism_Reaction == 0);
    BatchRunSettings settings;
    settings.box = BatchBoxOf(batch);
    settings.switches = batch;
    return settings;
}

// The one-thread rate of each benchmark, for the speed-up of its other runs.
std::map<std::string, double> g_oneThreadFragmentsPerSecond;

void BM_BatchOverTheSampleDocumentBox(benchmark::State& state)
{
    const int threads = BatchThreadCount(static_cast<int>(state.range(0)));
    RunState main;
    Session* previous = InstallSession(main.session.get());
    Session& s = *main.session;

    // The worker sessions are made once; each run hands them out again.
    const auto setupStart = std::chrono::steady_clock::now();
    // One per calculating thread, the calling thread's included; none for one thread (the serial path).
    std::vector<RunState> workers(static_cast<std::size_t>(threads > 1 ? threads : 0));
    const double setup_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - setupStart).count();
    std::vector<BatchRateSteps*> workerSteps;
    // As the program's worker sessions do: each range table and energy spread is computed once for all of them.
    const SharedWorkerCaches shared = SharedWorkerCaches::Make();
    WorkerThreads workerThreads;   // kept from run to run, worker w on thread w, as the program's are
    if (threads > 1)
        workerThreads.Make(threads - 1);   // with the sessions, as WorkerSessions makes them
    for (RunState& worker : workers) {
        workerSteps.push_back(worker.steps.get());
        shared.Join(*worker.session);
    }
    // The main session calculates the run's last nucleus with the workers' tables and spreads, as the
    // program's batch command has it.
    std::optional<SharedWorkerCaches::Scope> mainShares;
    if (!workers.empty())
        mainShares.emplace(shared, s);

    const BatchRunSettings settings = defaultBoxRun(s);
    // ZEFO_BENCH_PROBE: every session's steps timed (TimedSteps).
    const bool probe = probing();
    TimedSteps timedMain(*main.steps);
    std::vector<std::unique_ptr<TimedSteps>> timedWorkers;
    std::vector<BatchRateSteps*> timedWorkerSteps;
    for (BatchRateSteps* steps : workerSteps) {
        timedWorkers.push_back(std::make_unique<TimedSteps>(*steps));
        timedWorkerSteps.push_back(timedWorkers.back().get());
    }
    BatchRateSteps& runSteps = probe ? static_cast<BatchRateSteps&>(timedMain) : *main.steps;
    const std::span<BatchRateSteps* const> runWorkers = probe ? timedWorkerSteps : workerSteps;
    BatchRunResult result;
    const double userStart_s = processUserSeconds();
    FirstRunClock firstRun;
    RunUsage usage;
    usage.Start();
    int run = 0;
    for (auto _ : state) {
        firstRun.Start();
        const double runStart = wallSeconds(), runCpu = processUserSeconds();
        timedMain.Reset(runStart);
        for (const auto& timed : timedWorkers)
            timed->Reset(runStart);
        // The first run's lines too (ZEFO_BENCH_LINES with ".first"): a first run fills the caches it reads.
        const char* linesPath = std::getenv("ZEFO_BENCH_LINES");
        const bool firstLines = linesPath && run == 0 && threads == resultThreads();
        std::FILE* file = firstLines ? std::fopen((std::string(linesPath) + ".first").c_str(), "w") : std::tmpfile();
        if (!file)
            fail("cannot write the first run's lines");
        result = RunBatchRates(settings, runSteps, file, runWorkers, &workerThreads);
        std::fclose(file);
        firstRun.Stop();
        usage.Stop();
        if (probe && run < 2) {
            double nucleiCpu = timedMain.Cpu();
            for (const auto& timed : timedWorkers)
                nucleiCpu += timed->Cpu();
            std::fprintf(stderr, "%d threads, run %d: wall %.1f ms, user CPU %.1f ms, in the nuclei %.1f ms\n", threads, run + 1,
                         1e3 * (wallSeconds() - runStart), 1e3 * (processUserSeconds() - runCpu), 1e3 * nucleiCpu);
            timedMain.Print("main");
            for (std::size_t w = 0; w < timedWorkers.size(); ++w)
                timedWorkers[w]->Print(("w" + std::to_string(w)).c_str());
        }
        ++run;
    }
    if (const char* linesPath = std::getenv("ZEFO_BENCH_LINES"); linesPath && threads == resultThreads()) {
        std::FILE* file = std::fopen(linesPath, "w");
        if (!file)
            fail(std::string("cannot write ") + linesPath);
        RunBatchRates(settings, *main.steps, file, workerSteps, &workerThreads);
        std::fclose(file);
    }
    if (const char* figuresPath = std::getenv("ZEFO_BENCH_FIGURES"); figuresPath && threads == 1) {
        std::FILE* figures = std::fopen(figuresPath, "w");
        std::FILE* lines = std::tmpfile();
        if (!figures || !lines)
            fail(std::string("cannot write ") + figuresPath);
        RecordedSteps recorded(*main.steps, figures, AsOptic(s.lineSetup.line->FirstRigidityBlock(true)));
        RunBatchRates(settings, recorded, lines, {}, nullptr);
        std::fclose(lines);
        std::fclose(figures);
    }
    const double user_s = processUserSeconds() - userStart_s;
    InstallSession(previous);

    state.counters["threads"] = threads;
    state.counters["nuclei"] = result.nuclei;
    state.counters["fragments_per_s"] =
        benchmark::Counter(static_cast<double>(result.nuclei), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["setup_s"] = threads > 1 ? setup_s / threads : 0.0;
    state.counters["first_run_ms"] = firstRun.Milliseconds();
    state.counters["user_ms_per_fragment"] = userMillisecondsPerFragment(user_s, state, result.nuclei);
    usage.Report(state, result.nuclei);
    state.SetItemsProcessed(state.iterations() * result.nuclei);
}

void BM_BatchAsTheCommand(benchmark::State& state)
{
    const int threads = BatchThreadCount(static_cast<int>(state.range(0)));
    const bool kept = state.range(1) != 0;
    std::unique_ptr<Session> main = documentSession();
    Session& s = *main;
    Session* previous = InstallSession(&s);
    const BatchRunSettings settings = defaultBoxRun(s);
    WorkerSessions pool;
    const int workers = threads > 1 ? threads : 0;   // one per calculating thread, the caller's included
    if (workers > 0 && !pool.Prepare(s, workers))
        fail("the worker sessions were not made");
    pool.Forget();   // the first timed run hands the set-up over as every later one does
    double prepare_s = 0.0, prepareFirst_s = 0.0;
    BatchRunResult result;
    FirstRunClock firstRun;
    RunUsage usage;
    usage.Start();
    for (auto _ : state) {
        firstRun.Start();
        {
            const BatchSessionScope scope(s);
            const std::unique_ptr<BatchRateSteps> steps = MakeProgramBatchSteps(s, scope.LastBlock());
            const auto start = std::chrono::steady_clock::now();
            std::vector<Session*> sessions;
            if (workers > 0) {
                auto prepared = pool.Prepare(s, workers);
                if (!prepared)
                    fail(prepared.error.message);
                sessions = std::move(*prepared.value);
            }
            const double prepared_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            prepare_s += prepared_s;
            if (prepareFirst_s == 0.0)
                prepareFirst_s = prepared_s;
            const BatchWorkerSteps workerSteps(sessions);
            std::optional<SharedWorkerCaches::Scope> mainShares;
            if (workers > 0)
                mainShares.emplace(*pool.SharedCaches(), s);
            if (!kept)
                pool.Forget();
            std::FILE* file = std::tmpfile();
            result = RunBatchRates(settings, *steps, file, workerSteps.Steps(), &pool.Threads());
            std::fclose(file);
        }
        ClearCalculatedFragments(s.calculation);
        firstRun.Stop();
        usage.Stop();
    }
    InstallSession(previous);

    state.counters["threads"] = threads;
    state.counters["nuclei"] = result.nuclei;
    state.counters["reads"] = pool.Reads();
    state.counters["prepare_ms_first"] = 1e3 * prepareFirst_s;
    if (state.iterations() > 1)
        state.counters["prepare_ms_later"] =
            1e3 * (prepare_s - prepareFirst_s) / static_cast<double>(state.iterations() - 1);
    state.counters["fragments_per_s"] =
        benchmark::Counter(static_cast<double>(result.nuclei), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["first_run_ms"] = firstRun.Milliseconds();
    usage.Report(state, result.nuclei);
    state.SetItemsProcessed(state.iterations() * result.nuclei);
}

// The area calculation's steps: the box's corners, workers from the pool.
class AreaSteps : public ProgramCalculationSteps {
public:
    AreaSteps(Session& session, zefo::WorkerSessions& pool, int workers, BatchBox box)
        : ProgramCalculationSteps(session), m_pool(pool), m_workers(workers), m_box(box)
    {
    }
    bool ChooseNucleus(const std::string&) override
    {
        const bool first = m_corner++ % 2 == 0;
        const int Z = first ? m_box.Zhigh : m_box.Zlow;
        const int N = first ? m_box.Nhigh : m_box.Nlow;
        SelectedFragment(m_session.lineSetup).SetNucleusFullyStripped(Z, N, Z);
        return true;
    }
    WorkerThreads* WorkerThreadsOfSessions() override { return m_workers > 0 ? &m_pool.Threads() : nullptr; }
    const SharedWorkerCaches* SharedCachesOfWorkers() override
    {
        return m_workers > 0 ? m_pool.SharedCaches() : nullptr;
    }
    std::vector<Session*> WorkerSessions(int) override
    {
        if (m_workers == 0)
            return {};
        const auto start = std::chrono::steady_clock::now();
        auto sessions = m_pool.Prepare(m_session, m_workers);
        prepare_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!sessions)
            fail(sessions.error.message);
        return *sessions.value;
    }

    double prepare_s = 0.0;   // the workers' taking over of the set-up, every run

private:
    zefo::WorkerSessions& m_pool;
    int m_workers;
    BatchBox m_box;
    int m_corner = 0;
};

void BM_AreaOverTheSampleDocumentBox(benchmark::State& state)
{
    const int threads = CalculationThreadCount(static_cast<int>(state.range(0)));
    std::unique_ptr<Session> main = documentSession();
    Session& s = *main;
    Session* previous = InstallSession(&s);
    const BatchBox box = defaultBoxRun(s).box;
    int nuclei = 0;
    for (int Z = box.Zlow; Z <= box.Zhigh; ++Z)
        for (int N = box.Nlow; N <= box.Nhigh; ++N)
            nuclei += IsotopeStatusAt(Z, N) >= 1 ? 1 : 0;

    WorkerSessions pool;
    const auto setupStart = std::chrono::steady_clock::now();
    const double heapBefore = heapBytesInUse();
    const int workers = threads > 1 ? threads : 0;   // one per calculating thread, the caller's included
    if (workers > 0 && !pool.Prepare(s, workers))
        fail("the worker sessions were not made");
    const double setup_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - setupStart).count();
    // The heap a worker holds once made and set up, before its first run fills its caches.
    const double workerMiB = workers > 0 ? (heapBytesInUse() - heapBefore) / workers / (1024.0 * 1024.0) : 0.0;
    AreaSteps steps(s, pool, workers, box);
    int stored = 0;
    const double userStart_s = processUserSeconds();
    FirstRunClock firstRun;
    RunUsage usage;
    usage.Start();
    for (auto _ : state) {
        state.PauseTiming();
        ClearCalculatedFragments(s.calculation);
        state.ResumeTiming();
        firstRun.Start();
        CalculationCommands(s, steps).AreaOfNuclei();
        firstRun.Stop();
        usage.Stop();
        stored = CalculatedFragments(s.calculation).Top() + 1;
    }
    if (const char* storePath = std::getenv("ZEFO_BENCH_STORE"); storePath && threads == resultThreads())
        writeStore(s, storePath);
    const double user_s = processUserSeconds() - userStart_s;   // the store's emptying included: small
    InstallSession(previous);

    state.counters["threads"] = threads;
    state.counters["nuclei"] = nuclei;
    state.counters["stored"] = stored;
    state.counters["prepare_ms"] = 1e3 * steps.prepare_s / static_cast<double>(state.iterations());
    state.counters["worker_MiB"] = workerMiB;
    state.counters["fragments_per_s"] =
        benchmark::Counter(static_cast<double>(nuclei), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["setup_s"] = threads > 1 ? setup_s / threads : 0.0;
    state.counters["first_run_ms"] = firstRun.Milliseconds();
    state.counters["user_ms_per_fragment"] = userMillisecondsPerFragment(user_s, state, nuclei);
    usage.Report(state, nuclei);
    state.SetItemsProcessed(state.iterations() * nuclei);
}

// The speed-up is the ratio of the rates; the one-thread run comes first and its rate is kept.
class SpeedUpReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown = runs;
        for (Run& run : shown) {
            const auto rate = run.counters.find("fragments_per_s");
            const auto threads = run.counters.find("threads");
            if (rate == run.counters.end() || threads == run.counters.end())
                continue;
            const double perSecond = rate->second.value;   // already divided by the time
            const std::string family = run.run_name.function_name;
            if (threads->second.value == 1.0)
                g_oneThreadFragmentsPerSecond[family] = perSecond;
            const auto one = g_oneThreadFragmentsPerSecond.find(family);
            if (one != g_oneThreadFragmentsPerSecond.end() && one->second > 0.0)
                run.counters["speed_up"] = perSecond / one->second;
        }
        ConsoleReporter::ReportRuns(shown);
    }
};

} // namespace

// Whole runs per thread count: 3, or ZEFO_BENCH_RUNS (1 profiles the first run alone, many the later ones).
benchmark::IterationCount runsPerThreadCount()
{
    const char* runs = std::getenv("ZEFO_BENCH_RUNS");
    const int asked = runs ? std::atoi(runs) : 0;
    return asked >= 1 ? asked : 3;
}

// One thread first (the speed-up's reference), then 2, 4 and every core.
void threadCounts(benchmark::internal::Benchmark* b)
{
    b->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);
    b->Iterations(runsPerThreadCount())->UseRealTime();
}

BENCHMARK(BM_BatchOverTheSampleDocumentBox)->Apply(threadCounts);

BENCHMARK(BM_AreaOverTheSampleDocumentBox)->Apply(threadCounts);

// Workers only (2, 4 and every core), their set-up read again before every run or kept.
BENCHMARK(BM_BatchAsTheCommand)
    ->ArgNames({"threads", "kept"})
    ->ArgsProduct({{2, 4, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(runsPerThreadCount())
    ->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SpeedUpReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
