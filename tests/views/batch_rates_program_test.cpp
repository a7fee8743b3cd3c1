// The batch run of the shipped sample document (48Ca at 140 MeV/u on Be through two dipoles) over its
// default box, through the program's own steps: on one thread and on four, each worker with a session of
// its own read from the same document.
#include "views/batch_rates.h"
#include "views/batch_rates_program.h"
#include "run/worker_threads.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "nucdata/Cproj.h"
#include "nucdata/reaction_mechanism.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "views/sample_document_runs.h"
#include "views/worker_sessions.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zefo {
namespace {

// A session read from the sample document, never left installed, with the run's steps over it. Set up as
// the batch command sets up its run: no rate threshold.
struct DocumentRun {
    test::OwnSession own;
    std::vector<BLOCK_Optic*> held;
    std::unique_ptr<BatchRateSteps> steps;
    // mechanism: the production mechanism chosen alone (the document's own when negative).
    explicit DocumentRun(int mechanism = -1)
    {
        Session& s = own.state();
        Session* previous = InstallSession(&s);   // the blocks' settings read the session in force
        EXPECT_TRUE(test::ReadSampleDocument(s));
        s.options.option.Display_threshold = 0.0;
        if (mechanism >= 0) {
            s.options.MechanismMask = 1u << mechanism;
            s.options.option.Mechanism_Reaction = mechanism;
        }
        steps = MakeProgramBatchSteps(s, LastBatchBlock(*s.lineSetup.line, held));
        InstallSession(previous);
    }
    Session& session() { return own.state(); }
};

struct Outcome {
    BatchRunResult result;
    std::vector<std::string> lines;
    // The store the run leaves: each entry's nucleus, charge state and values.
    std::vector<std::vector<double>> store;
};

BatchRunSettings defaultBox(Session& s)
{
    s_batch_options batch;
    FillDefaultBatchBox(batch, s.lineSetup.projectile->GetZ(), s.lineSetup.projectile->GetN(), true);
    BatchRunSettings settings;
    settings.box = BatchBoxOf(batch);
    settings.switches = batch;
    return settings;
}

Outcome run(DocumentRun& main, const std::vector<BatchRateSteps*>& workers, WorkerThreads* threads = nullptr)
{
    Session* previous = InstallSession(&main.session());
    std::FILE* file = std::tmpfile();
    Outcome o;
    o.result = RunBatchRates(defaultBox(main.session()), *main.steps, file, workers, threads);
    std::rewind(file);
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, file))
        o.lines.emplace_back(buffer);
    std::fclose(file);
    o.store = test::StoreValuesOf(main.session());
    InstallSession(previous);
    return o;
}

TEST(BatchRatesOfTheSampleDocument, FourThreadsGiveTheSerialLinesAndStore)
{
    ScopedSession installed;   // what the sessions' start-up reads while they are made
    DocumentRun serialRun;
    const Outcome serial = run(serialRun, {});
    ASSERT_EQ(serial.result.total, 388);
    ASSERT_EQ(serial.lines.size(), 388u);
    ASSERT_FALSE(serial.store.empty());

    DocumentRun main;
    std::vector<DocumentRun> workers(3);
    std::vector<BatchRateSteps*> workerSteps;
    for (DocumentRun& w : workers)
        workerSteps.push_back(w.steps.get());
    WorkerThreads threads;   // kept from run to run, as the program's worker sessions keep theirs
    const Outcome parallel = run(main, workerSteps, &threads);
    EXPECT_FALSE(parallel.result.stopped);
    EXPECT_EQ(parallel.result.nuclei, 388);
    // Bit for bit: the printed lines and every value of the store the run leaves.
    EXPECT_EQ(parallel.lines, serial.lines);
    EXPECT_EQ(parallel.store, serial.store);

    // A second parallel run on the same (now warm) sessions and threads gives the same again, and so does
    // one on threads of its own.
    EXPECT_EQ(run(main, workerSteps, &threads).lines, serial.lines);
    EXPECT_EQ(run(main, workerSteps).lines, serial.lines);
}

// The other production mechanisms of the sample's beam and target on three worker threads: the same lines
// as the serial run and the same store, bit for bit. Each worker starts fresh, and its first nucleus must
// come out as it does after others: the fusion residues' momentum width read the compound nucleus's
// excitation from a table a fresh state had not yet filled (51Ti: 4.700e-96 pps instead of 5.292e-96 on a
// worker), and hydrogen from fission was not stored before the fission source had been prepared for
// another nucleus.
TEST(BatchRatesOfTheSampleDocument, EveryMechanismOnWorkersGivesTheSerialLinesAndStore)
{
    ScopedSession installed;
    const struct {
        const char* name;
        int mechanism;
    } cases[] = {
        {"fusion residues", kMechanismFusionResidue},
        {"fusion-fission", kMechanismFusionFission},
        {"Coulomb fission", kMechanismCoulombFission},
        {"abrasion-fission, middle excitation", kMechanismFirstAbrasionFission + 1},
    };
    WorkerThreads threads;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun serialRun(c.mechanism);
        const Outcome serial = run(serialRun, {});
        ASSERT_EQ(serial.lines.size(), 388u);
        EXPECT_FALSE(serial.store.empty()) << "nothing calculated: the case would prove nothing";

        DocumentRun main(c.mechanism);
        std::deque<DocumentRun> workers;   // not moved: the steps point into each session
        for (int w = 0; w < 3; ++w)
            workers.emplace_back(c.mechanism);
        std::vector<BatchRateSteps*> workerSteps;
        for (DocumentRun& w : workers)
            workerSteps.push_back(w.steps.get());
        const Outcome parallel = run(main, workerSteps, &threads);
        EXPECT_EQ(parallel.result.nuclei, 388);
        EXPECT_EQ(parallel.lines, serial.lines);
        EXPECT_EQ(parallel.store, serial.store);
    }
}

TEST(BatchRatesOfTheSampleDocument, EscapeDuringAParallelRunKeepsWholeLinesAndTheStore)
{
    ScopedSession installed;   // what the sessions' start-up reads while they are made
    DocumentRun serialRun;
    const Outcome serial = run(serialRun, {});

    DocumentRun main;
    const std::vector<std::vector<double>> storeBefore = test::StoreValuesOf(main.session());
    std::vector<DocumentRun> workers(3);
    std::vector<BatchRateSteps*> workerSteps;
    for (DocumentRun& w : workers)
        workerSteps.push_back(w.steps.get());
    test::EscapeAtPoll escape(3);   // some 60 ms into the run
    ScopedUserHooks hooks(escape);
    const Outcome stopped = run(main, workerSteps);

    EXPECT_TRUE(stopped.result.stopped);
    ASSERT_LT(stopped.lines.size(), serial.lines.size());
    EXPECT_EQ(stopped.result.nuclei, static_cast<int>(stopped.lines.size()));
    // The first lines of the serial run, each whole. The calling thread's store holds nothing of another
    // nucleus: it is as it was, or holds the last nucleus's entries (the main steps calculate it first, while
    // the workers take the others), as the serial run leaves it.
    const auto firstLines = serial.lines.begin() + static_cast<std::ptrdiff_t>(stopped.lines.size());
    EXPECT_EQ(stopped.lines, std::vector<std::string>(serial.lines.begin(), firstLines));
    EXPECT_TRUE(stopped.store == storeBefore || stopped.store == serial.store);
}

// The batch command's run on the program's worker sessions: each session in a BatchSessionScope, the run's
// tunes given back at its end. The workers then hold the set-up they read (the text they would write is the
// main session's), so the next run takes them as they are, without reading the document again, and gives
// the serial lines once more.
TEST(BatchRatesOfTheSampleDocument, WorkersGivenTheirTunesBackKeepTheSetUpFromRunToRun)
{
    ScopedSession installed;
    DocumentRun serialRun;
    const Outcome serial = run(serialRun, {});
    ASSERT_EQ(serial.lines.size(), 388u);

    test::OwnSession own;
    Session& main = own.state();
    {
        SessionInForce inForce(main);
        ASSERT_TRUE(test::ReadSampleDocument(main));
        main.options.option.Display_threshold = 0.0;
    }
    const std::string setUp = test::ExactSetupText(main);
    WorkerSessions pool;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first run" : "second run");
        auto prepared = pool.Prepare(main, 3);
        ASSERT_TRUE(prepared) << prepared.error.message;
        EXPECT_EQ(pool.Reads(), 3) << "the workers read the document again";
        std::vector<std::string> lines;
        {
            SessionInForce inForce(main);
            const BatchSessionScope kept(main);
            const auto steps = MakeProgramBatchSteps(main, kept.LastBlock());
            const BatchWorkerSteps workers(*prepared.value);
            std::FILE* file = std::tmpfile();
            const BatchRunResult result =
                RunBatchRates(defaultBox(main), *steps, file, workers.Steps(), &pool.Threads());
            EXPECT_EQ(result.nuclei, 388);
            std::rewind(file);
            char buffer[1024];
            while (std::fgets(buffer, sizeof buffer, file))
                lines.emplace_back(buffer);
            std::fclose(file);
        }
        EXPECT_EQ(lines, serial.lines);
        // The stores aside (the command empties the main session's; a worker's is no part of its set-up).
        ClearCalculatedFragments(main.calculation);
        EXPECT_EQ(test::ExactSetupText(main), setUp);
        for (Session* worker : *prepared.value) {
            ClearCalculatedFragments(worker->calculation);
            EXPECT_EQ(test::ExactSetupText(*worker), setUp) << "a worker kept a tune of the run";
        }
    }
}

} // namespace
} // namespace zefo
