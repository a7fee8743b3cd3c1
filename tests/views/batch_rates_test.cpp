#include "beamline/line_in_force.h"
#include "views/batch_rates.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/patience.h"
#include "transport/Ccalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zefo {
namespace {

std::string ReadBack(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file))
        text += buffer;
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A calculator over a small set of known nuclei: every nucleus gets figures that name it, so the lines
// show which nucleus they came from. ESC is pressed at the given poll.
class FakeSteps : public BatchRateSteps {
public:
    std::set<std::pair<int, int>> known;
    int escapeAtPoll = -1;
    int polls = 0;
    std::vector<std::pair<int, int>> calculated;
    std::vector<int> percents;
    double thickness = 1800.0;
    // As a worker's steps: ESC as the user hooks of the thread answer it, a pause in each calculation,
    // and the nucleus whose calculation throws. whileCalculating runs inside each calculation (the tests
    // hold the threads of a run there).
    bool escapeFromHooks = false;
    std::chrono::milliseconds pause{0};
    std::pair<int, int> throwsAt{-1, -1};
    std::function<void()> whileCalculating;

    int StatusAt(int Z, int N) override { return known.count({Z, N}) ? 1 : 0; }
    std::string SetNucleus(int Z, int N) override
    {
        m_Z = Z;
        m_N = N;
        return std::to_string(Z + N) + "X";
    }
    void OptimizeTarget(bool) override { thickness = 500.0; }
    void OptimizeChargeStates() override {}
    bool Tune() override { return true; }
    std::optional<BatchFigures> Calculate(bool) override
    {
        if (std::pair(m_Z, m_N) == throwsAt)
            throw std::runtime_error("no table for " + std::to_string(m_Z) + "," + std::to_string(m_N));
        std::this_thread::sleep_for(pause);
        if (whileCalculating)
            whileCalculating();
        calculated.emplace_back(m_Z, m_N);
        BatchFigures f;
        f.rateOne = m_Z * 1000.0 + m_N;
        f.totalTransmission = 0.5;
        return f;
    }
    double TargetThickness_mgcm2() override { return thickness; }
    bool EscapePressed() override
    {
        if (escapeFromHooks)
            return Hooks().checkEscapeBreak();
        return polls++ == escapeAtPoll;
    }
    void Progress(int percent, const std::string&) override { percents.push_back(percent); }
    double ClockSeconds() override { return 0.0; }

private:
    int m_Z = 0, m_N = 0;
};

TEST(BatchBox, DefaultAndCornersInAnyOrder)
{
    s_batch_options first;
    FillDefaultBatchBox(first, 20, 28, true);   // 48Ca with projectile fragmentation
    EXPECT_EQ(BatchBoxOf(first), (BatchBox{1, 22, 0, 30}));

    s_batch_options noFragmentation;
    FillDefaultBatchBox(noFragmentation, 20, 28, false);
    EXPECT_EQ(BatchBoxOf(noFragmentation), (BatchBox{1, 20, 0, 28}));

    s_batch_options filled;
    filled.Z1 = 5;
    filled.N1 = 6;
    filled.Z2 = 3;
    filled.N2 = 9;
    FillDefaultBatchBox(filled, 20, 28, true);   // a filled record keeps its corners
    EXPECT_EQ(filled.Z1, 5);

    struct Row { int Z1, N1, Z2, N2; };
    for (const Row& r : {Row{1, 0, 22, 30}, Row{22, 30, 1, 0}, Row{1, 30, 22, 0}, Row{22, 0, 1, 30}}) {
        s_batch_options b;
        b.Z1 = r.Z1;
        b.N1 = r.N1;
        b.Z2 = r.Z2;
        b.N2 = r.N2;
        SCOPED_TRACE(testing::Message() << r.Z1 << "," << r.N1 << " / " << r.Z2 << "," << r.N2);
        EXPECT_EQ(BatchBoxOf(b), (BatchBox{1, 22, 0, 30}));
    }
}

TEST(BatchSecondaryMode, ReactionsAndTargetOptimisation)
{
    struct Row { bool on; int reaction; bool optimize; int expected; };
    for (const Row& r : {Row{false, 0, true, 0}, Row{true, 0, false, 1}, Row{true, 0, true, 2}, Row{true, 1, true, 0},
                         Row{true, 2, false, 0}, Row{true, 3, false, 1}, Row{true, 6, true, 2}, Row{true, 7, false, 0}}) {
        SCOPED_TRACE(testing::Message() << r.on << " " << r.reaction << " " << r.optimize);
        EXPECT_EQ(BatchSecondaryMode(r.on, r.reaction, r.optimize), r.expected);
    }
}

TEST(BatchRates, HeaderAndLinesInScanOrder)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    FakeSteps steps;
    steps.known = {{2, 2}, {2, 4}, {3, 4}, {1, 1}};
    BatchRunSettings settings;
    settings.box = {1, 3, 1, 4};
    WriteBatchHeader(file, "48Ca (140 MeV/u)", "Be");
    const BatchRunResult result = RunBatchRates(settings, steps, file);
    const std::vector<std::string> lines = Lines(ReadBack(file));
    std::fclose(file);

    EXPECT_EQ(result.total, 4);
    EXPECT_EQ(result.nuclei, 4);
    EXPECT_FALSE(result.stopped);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "48Ca (140 MeV/u) + Be");
    EXPECT_EQ(lines[1].rfind("Target,A,Z,AZQ,Rate(one),", 0), 0u);
    EXPECT_EQ(lines[2], "mg/cm2,,,,pps,pps,pps,mb,%,%,%,%,%,%,%,%,coef,MeV/u,MeV/u");
    // Highest Z first, within it highest N first.
    EXPECT_EQ(lines[3], "1.800e+03,7,3,7X,3.004e+03, 0.000e+00, 0.000e+00, 0.000e+00, 50.000, "
                        "100.00, 100.00,  100.00,  100.00,  100.00,  100.00,  100.0,  0.000, 0.00, 0.00");
    EXPECT_EQ(lines[4].rfind("1.800e+03,6,2,6X,2.004e+03,", 0), 0u);
    EXPECT_EQ(lines[5].rfind("1.800e+03,4,2,4X,2.002e+03,", 0), 0u);
    EXPECT_EQ(lines[6].rfind("1.800e+03,2,1,2X,1.001e+03,", 0), 0u);
    // Progress from the second nucleus on.
    EXPECT_EQ(steps.percents, (std::vector<int>{50, 75, 100}));
}

TEST(BatchRates, EdgeCasesOfTheBox)
{
    {
        SCOPED_TRACE("no nucleus of positive status: nothing written, no progress");
        std::FILE* file = std::tmpfile();
        FakeSteps steps;
        BatchRunSettings settings;
        settings.box = {1, 5, 0, 5};
        const BatchRunResult result = RunBatchRates(settings, steps, file);
        EXPECT_EQ(result.nuclei, 0);
        EXPECT_TRUE(ReadBack(file).empty());
        EXPECT_TRUE(steps.percents.empty());
        std::fclose(file);
    }
    {
        SCOPED_TRACE("calculate off: every line ends with kv=-1 after four columns");
        std::FILE* file = std::tmpfile();
        FakeSteps steps;
        steps.known = {{2, 2}, {3, 3}};
        BatchRunSettings settings;
        settings.box = {1, 3, 1, 3};
        settings.switches.calculate = 0;
        RunBatchRates(settings, steps, file);
        const std::vector<std::string> lines = Lines(ReadBack(file));
        EXPECT_EQ(lines, (std::vector<std::string>{"1.800e+03,6,3,6X,kv=-1", "1.800e+03,4,2,4X,kv=-1"}));
        EXPECT_TRUE(steps.calculated.empty());
        std::fclose(file);
    }
    {
        SCOPED_TRACE("target optimised: the optimiser's thickness is written");
        std::FILE* file = std::tmpfile();
        FakeSteps steps;
        steps.known = {{2, 2}};
        BatchRunSettings settings;
        settings.box = {2, 2, 2, 2};
        settings.switches.optimizeTarget = 1;
        RunBatchRates(settings, steps, file);
        EXPECT_EQ(ReadBack(file).rfind("5.000e+02,4,2,", 0), 0u);
        std::fclose(file);
    }
}

TEST(BatchRates, EscapeEndsTheRunAndKeepsTheLinesWritten)
{
    std::FILE* file = std::tmpfile();
    FakeSteps steps;
    steps.known = {{3, 3}, {2, 2}, {1, 1}};
    // Polls per nucleus with the calculation on: after the fragment, after the calculation, before the line.
    steps.escapeAtPoll = 4;   // the second nucleus, after its calculation
    BatchRunSettings settings;
    settings.box = {1, 3, 1, 3};
    const BatchRunResult result = RunBatchRates(settings, steps, file);
    const std::vector<std::string> lines = Lines(ReadBack(file));
    std::fclose(file);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.nuclei, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("1.800e+03,6,3,", 0), 0u);
    EXPECT_EQ(steps.calculated.size(), 2u);   // the stopped nucleus is calculated but not written
}

// A parallel run over a box of fakes: the main steps and the workers' steps, all knowing every nucleus
// of the box (a nucleus whose Z + N is a multiple of 3 is unknown, so that the run skips some).
struct ParallelFakes {
    BatchRunSettings settings;
    FakeSteps main;
    std::vector<std::unique_ptr<FakeSteps>> workers;
    std::vector<BatchRateSteps*> workerSteps;
    ParallelFakes(int workerCount, BatchBox box) : workers(static_cast<std::size_t>(workerCount))
    {
        settings.box = box;
        for (int Z = box.Zlow; Z <= box.Zhigh; ++Z)
            for (int N = box.Nlow; N <= box.Nhigh; ++N)
                if ((Z + N) % 3 != 0)
                    main.known.insert({Z, N});
        for (auto& worker : workers) {
            worker = std::make_unique<FakeSteps>();
            worker->known = main.known;
            worker->escapeFromHooks = true;
            workerSteps.push_back(worker.get());
        }
    }
    // Every nucleus calculated, by the main steps and the workers.
    std::multiset<std::pair<int, int>> calculated() const
    {
        std::multiset<std::pair<int, int>> all(main.calculated.begin(), main.calculated.end());
        for (const auto& worker : workers)
            all.insert(worker->calculated.begin(), worker->calculated.end());
        return all;
    }
};

std::vector<std::string> SerialLines(const BatchRunSettings& settings,
                                     const std::set<std::pair<int, int>>& known)
{
    std::FILE* file = std::tmpfile();
    FakeSteps steps;
    steps.known = known;
    RunBatchRates(settings, steps, file);
    std::vector<std::string> lines = Lines(ReadBack(file));
    std::fclose(file);
    return lines;
}

TEST(BatchRatesParallel, WorkersGiveTheSerialLinesInTheRunsOrder)
{
    for (const int workerCount : {1, 3, 7, 40}) {
        SCOPED_TRACE(workerCount);
        ParallelFakes run(workerCount, {1, 9, 0, 12});
        const std::vector<std::string> serial = SerialLines(run.settings, run.main.known);
        std::FILE* file = std::tmpfile();
        const BatchRunResult result = RunBatchRates(run.settings, run.main, file, run.workerSteps);
        const std::vector<std::string> lines = Lines(ReadBack(file));
        std::fclose(file);
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(result.nuclei, static_cast<int>(serial.size()));
        EXPECT_EQ(lines, serial);
        // Each nucleus calculated once; the last one of the run by the main steps.
        const auto all = run.calculated();
        EXPECT_EQ(std::set(all.begin(), all.end()), run.main.known);
        EXPECT_EQ(all.size(), run.main.known.size());
        EXPECT_EQ(run.main.calculated, (std::vector<std::pair<int, int>>{{1, 0}}));
        // Progress in nuclei calculated, never backwards, up to the last nucleus.
        EXPECT_TRUE(std::is_sorted(run.main.percents.begin(), run.main.percents.end()));
        ASSERT_FALSE(run.main.percents.empty());
        EXPECT_EQ(run.main.percents.back(), 100);
    }
}

// ESC while the workers are at it: the run stops, the lines written are the first lines of the serial run,
// each whole, and no worker takes a nucleus once the stop has reached it. The run's own last nucleus waits
// in its calculation until the workers have calculated 20 nuclei, and ESC is pressed right after it; a worker
// coming to a further nucleus waits there until the stop has reached it.
TEST(BatchRatesParallel, EscapeStopsTheWorkersAndKeepsWholeLinesOnly)
{
    ParallelFakes run(3, {1, 20, 0, 20});
    const std::vector<std::string> serial = SerialLines(run.settings, run.main.known);
    constexpr int kBefore = 20;
    std::atomic<int> started{0};
    std::atomic<bool> gaveUp{false};
    for (auto& worker : run.workers) {
        worker->whileCalculating = [&] {
            if (started++ >= kBefore && !test::WaitUntil([] { return Hooks().checkEscapeBreak(); }))
                gaveUp = true;
        };
    }
    run.main.whileCalculating = [&] {
        if (!test::WaitUntil([&] { return started.load() >= kBefore; }))
            gaveUp = true;
    };
    run.main.escapeAtPoll = 1;   // polled after the fragment is set, then after the calculation
    std::FILE* file = std::tmpfile();
    const BatchRunResult result = RunBatchRates(run.settings, run.main, file, run.workerSteps);
    const std::vector<std::string> lines = Lines(ReadBack(file));
    std::fclose(file);

    EXPECT_FALSE(gaveUp) << "the workers did not go on, or the stop never reached them";
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.nuclei, static_cast<int>(lines.size()));
    ASSERT_LT(lines.size(), serial.size());
    // The lines written are the first lines of the serial run, each whole.
    const auto firstLines = serial.begin() + static_cast<std::ptrdiff_t>(lines.size());
    EXPECT_EQ(lines, std::vector<std::string>(serial.begin(), firstLines));
    // The 20 nuclei, one more for each of the two worker threads that came to a further nucleus before the
    // stop, and the last nucleus: no worker went on after the stop (the box has 280 nuclei).
    EXPECT_LE(run.calculated().size(), 1u + kBefore + 2u);
    // The last nucleus was calculated at the start but its line is not written.
    EXPECT_EQ(run.main.calculated, (std::vector<std::pair<int, int>>{{1, 0}}));
}

// The last nucleus, which the main steps calculate while the workers take the others, throws: every other
// line is written first, as the serial run writes them before it meets the failure.
TEST(BatchRatesParallel, AnExceptionInTheLastNucleusComesAfterTheOtherLines)
{
    ParallelFakes run(3, {1, 8, 0, 10});
    const std::vector<std::string> serial = SerialLines(run.settings, run.main.known);
    run.main.throwsAt = {1, 0};
    std::FILE* file = std::tmpfile();
    EXPECT_THROW(RunBatchRates(run.settings, run.main, file, run.workerSteps), std::runtime_error);
    const std::vector<std::string> lines = Lines(ReadBack(file));
    std::fclose(file);
    EXPECT_EQ(lines, std::vector<std::string>(serial.begin(), serial.end() - 1));
}

TEST(BatchRatesParallel, AnExceptionInAWorkerEndsTheRunAfterTheLinesBeforeItsNucleus)
{
    ParallelFakes run(4, {1, 8, 0, 10});
    const std::vector<std::string> serial = SerialLines(run.settings, run.main.known);
    for (auto& worker : run.workers) {
        worker->throwsAt = {5, 3};
        worker->pause = std::chrono::milliseconds(1);
    }
    // Nuclei before (5, 3) in the run's order: Z 8..6 whole and Z 5 from N 10 down to 4.
    const auto before = std::count_if(run.main.known.begin(), run.main.known.end(), [](auto n) {
        return n.first > 5 || (n.first == 5 && n.second > 3);
    });
    std::FILE* file = std::tmpfile();
    try {
        RunBatchRates(run.settings, run.main, file, run.workerSteps);
        ADD_FAILURE() << "the worker's exception was not passed on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no table for 5,3");
    }
    const std::vector<std::string> lines = Lines(ReadBack(file));
    std::fclose(file);
    EXPECT_EQ(lines, std::vector<std::string>(serial.begin(), serial.begin() + before));
}

// Target, stripper, dipole D1, material Det, dipole D2 and material Det2 behind it; optionally an enabled
// Faraday cup before D2. Every column of a block holds that block's factor.
struct LineFixture {
    ScopedSession state;
    BLOCK* d1 = nullptr;
    BLOCK* det = nullptr;
    BLOCK* d2 = nullptr;
    BLOCK* det2 = nullptr;
    explicit LineFixture(bool cupBeforeD2)
    {
        state.state().nuclear.massNumberMasses = true;
        d1 = CreateBlock(blockkind::kDipole, "D1", line().tail());
        det = CreateBlock(blockkind::kMaterial, "Det", line().tail());
        if (cupBeforeD2)
            CreateBlock(blockkind::kFaradayCup, "Cup", line().tail());
        d2 = CreateBlock(blockkind::kDipole, "D2", line().tail());
        det2 = CreateBlock(blockkind::kMaterial, "Det2", line().tail());
        state.state().lineSetup.calcBlock->Recount(line());
    }
    BeamLine& line() { return *state.state().lineSetup.line; }
    Ccalc stored()
    {
        Ccalc r(16, 18);
        r.SizeValueArray();
        r.SetValue(Ccalc::kProductionRate, 7.0);
        r.SetValue(Ccalc::kTotalTransmission, 0.3);
        r.SetValue(Ccalc::kEnergyAfterTarget, 95.0);
        BLOCK* target = line().TargetBlock();
        BLOCK* stripper = line().StripperBlock();
        const std::vector<std::pair<BLOCK*, double>> factors = {{target, 0.5}, {stripper, 0.8}, {d1, 0.9},
                                                                {det, 0.6},    {d2, 0.7},       {det2, 0.1}};
        for (const auto& [block, factor] : factors)
            for (int c = 0; c < block->GetColumnCount(); ++c)
                r.SetValue(block->GetFirstColumn() + c, factor);
        return r;
    }
};

TEST(BatchFigures, ProductsRunToTheLastRigidityBlock)
{
    LineFixture f(false);
    std::vector<BLOCK_Optic*> saved;
    const BLOCK* last = LastBatchBlock(f.line(), saved);
    EXPECT_EQ(last, f.d2);
    EXPECT_EQ(saved.size(), 2u);
    const BatchFigures fig = BatchFiguresOf(f.stored(), f.line(), last);
    EXPECT_DOUBLE_EQ(fig.rateOne, 7.0);
    EXPECT_DOUBLE_EQ(fig.totalTransmission, 0.3);
    EXPECT_DOUBLE_EQ(fig.energyAfterStripper_MeVu, 95.0);
    // Matter blocks up to D2: target, stripper, Det (Det2 lies behind the last block).
    EXPECT_NEAR(fig.charge, 100 * 0.5 * 0.8 * 0.6, 1e-9);
    EXPECT_NEAR(fig.unreacted, 100 * 0.5 * 0.8 * 0.6, 1e-9);
    // Every block from the target to D2; the angular factors from D1 on.
    EXPECT_NEAR(fig.xSpace, 100 * 0.5 * 0.8 * 0.9 * 0.6 * 0.7, 1e-9);
    EXPECT_NEAR(fig.yAngular, 100 * 0.9 * 0.6 * 0.7, 1e-9);
    EXPECT_NEAR(fig.unstopped, 100 * 0.5 * 0.8, 1e-9);
    EXPECT_NEAR(fig.secondaryReactions, 0.5, 1e-12);
}

TEST(BatchFigures, AFaradayCupEndsTheLineBeforeIt)
{
    LineFixture f(true);
    std::vector<BLOCK_Optic*> saved;
    const BLOCK* last = LastBatchBlock(f.line(), saved);
    EXPECT_EQ(last, f.d1);
    EXPECT_EQ(saved.size(), 1u);
    const BatchFigures fig = BatchFiguresOf(f.stored(), f.line(), last);
    EXPECT_NEAR(fig.charge, 100 * 0.5 * 0.8, 1e-9);
    EXPECT_NEAR(fig.xAngular, 100 * 0.9, 1e-9);
}

} // namespace
} // namespace zefo
