// The area calculation of the shipped sample document (48Ca at 140 MeV/u on Be through two dipoles) over
// the batch run's default box, Z 1..22 and N 0..30, through the program's own calculation: on one thread
// and with three worker sessions made from the main one, which must give the same store bit for bit.
#include "beamline/line_in_force.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/worker_sessions.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/line_sweeps.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "nucdata/Cproj.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Creglage.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/reaction_mechanism.h"
#include "platform/user_hooks.h"
#include "settings/document_context.h"
#include "settings/document_writer.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "views/sample_document_runs.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/block_steps.h"
#include "transport/energy_straggling_cache.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zefo {
namespace {

using test::StoreValues;

// The program's steps with the corners chosen and, when a pool is given, workers from it.
class AreaSteps : public ProgramCalculationSteps {
public:
    AreaSteps(Session& session, zefo::WorkerSessions* pool, int workers)
        : ProgramCalculationSteps(session), m_pool(pool), m_workers(workers)
    {
    }
    std::vector<std::pair<int, int>> choices = {{22, 30}, {1, 0}};
    int workerRequests = 0;

    bool ChooseNucleus(const std::string&) override
    {
        if (choices.empty())
            return false;
        const auto [Z, N] = choices.front();
        SelectedFragment(m_session.lineSetup).SetNucleusFullyStripped(Z, N, Z);
        choices.erase(choices.begin());
        return true;
    }
    // As the program's run: the workers on the threads kept with their sessions.
    WorkerThreads* WorkerThreadsOfSessions() override { return m_pool ? &m_pool->Threads() : nullptr; }
    std::vector<Session*> WorkerSessions(int) override
    {
        ++workerRequests;
        if (!m_pool)
            return {};
        auto sessions = m_pool->Prepare(m_session, m_workers);
        EXPECT_TRUE(sessions) << sessions.error.message;
        return sessions ? *sessions.value : std::vector<Session*>{};
    }

private:
    zefo::WorkerSessions* m_pool;
    int m_workers;
};

// A session read from the sample document, never left installed.
struct DocumentSession {
    test::OwnSession own;
    DocumentSession()
    {
        Session* previous = InstallSession(&own.state());
        EXPECT_TRUE(test::ReadSampleDocument(own.state()));
        InstallSession(previous);
    }
    Session& state() { return own.state(); }
};

// The area over the default box; the store it leaves.
StoreValues runArea(Session& s, WorkerSessions* pool, int workers = 3,
                    std::vector<std::pair<int, int>> corners = {{22, 30}, {1, 0}})
{
    Session* previous = InstallSession(&s);
    AreaSteps steps(s, pool, workers);
    steps.choices = std::move(corners);
    CalculationCommands(s, steps).AreaOfNuclei();
    EXPECT_EQ(steps.workerRequests, 1);
    StoreValues store = test::StoreValuesOf(s);
    InstallSession(previous);
    return store;
}

// The isomer table of the session's store: each nucleus with its detected gammas per fragment.
std::vector<std::pair<std::string, double>> IsomersOf(Session& s)
{
    std::vector<std::pair<std::string, double>> isomers;
    for (const auto& isomer : CalculatedFragments(s.calculation).isomers)
        isomers.emplace_back(isomer->Name(), isomer->SumOfStateValues());
    return isomers;
}

TEST(ParallelAreaOfTheSampleDocument, ThreeWorkersGiveTheSerialStore)
{
    ScopedSession installed;   // what the sessions' start-up reads while they are made
    DocumentSession serialSession;
    const StoreValues before = test::StoreValuesOf(serialSession.state());
    const StoreValues serial = runArea(serialSession.state(), nullptr);
    ASSERT_GT(serial.size(), before.size() + 100);   // most of the 388 nuclei pass

    DocumentSession main;
    WorkerSessions pool;
    const StoreValues parallel = runArea(main.state(), &pool);
    EXPECT_EQ(pool.Made(), 3);
    // Bit for bit: every entry of the store in the serial order.
    ASSERT_EQ(parallel.size(), serial.size());
    EXPECT_EQ(parallel, serial);
    // and the isomers of the stored nuclei, which the isomeric gamma plot and the peaks' isomer rates read.
    const auto isomers = IsomersOf(serialSession.state());
    EXPECT_FALSE(isomers.empty());
    EXPECT_EQ(IsomersOf(main.state()), isomers);
    // The session ends as the serial run leaves it.
    for (std::size_t corner = 0; corner < 2; ++corner) {
        EXPECT_EQ(main.state().windows.previousArea[corner].Z,
                  serialSession.state().windows.previousArea[corner].Z);
        EXPECT_EQ(main.state().windows.previousArea[corner].N,
                  serialSession.state().windows.previousArea[corner].N);
    }
    EXPECT_EQ(SelectedFragment(main.state().lineSetup).GetZ(), SelectedFragment(serialSession.state().lineSetup).GetZ());

    // The area again on the kept (now warm) workers: every nucleus is stored already, nothing changes.
    EXPECT_EQ(runArea(main.state(), &pool), serial);
}

// The fission mechanisms of the sample's beam and target go to the workers too (one mechanism chosen: the
// loop calculates directly), over a box where they make nuclei, and give the serial store bit for bit. A
// worker's first nucleus is calculated in a fresh state and its later ones after other nuclei than in the
// serial run, so what a session's earlier nuclei leave behind must not change a result: without the fission
// source prepared for it, hydrogen was not stored; the target's kinematics matrix weighed the branches of a
// fragment over the angle axes of the fragment before it (the last digits moved). (The fusion residues pass
// no line tuned for the sample's fragments; the batch run, which tunes for each nucleus, checks them.)
TEST(ParallelAreaOfTheSampleDocument, FissionMechanismsOnWorkersGiveTheSerialStore)
{
    ScopedSession installed;
    const struct {
        const char* name;
        int mechanism;
        std::vector<std::pair<int, int>> corners;
    } cases[] = {
        {"fusion-fission", kMechanismFusionFission, {{12, 14}, {1, 0}}},
        {"Coulomb fission", kMechanismCoulombFission, {{12, 14}, {1, 0}}},
        {"abrasion-fission, low excitation", kMechanismFirstAbrasionFission, {{12, 14}, {1, 0}}},
    };
    const auto choose = [](Session& s, int mechanism) {
        s.options.MechanismMask = 1u << mechanism;
        s.options.option.Mechanism_Reaction = mechanism;
        s.options.option.Display_threshold = 0.0;   // every nucleus made is stored, however rare
        s.calculation.abrasionRange.callerMode = 3;    // the evaporation runs go down to Z 1 unasked
    };
    WorkerSessions pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSession serialSession, main;
        choose(serialSession.state(), c.mechanism);
        choose(main.state(), c.mechanism);
        const std::size_t before = test::StoreValuesOf(serialSession.state()).size();
        const StoreValues serial = runArea(serialSession.state(), nullptr, 3, c.corners);
        EXPECT_GT(serial.size(), before) << "nothing calculated: the case would prove nothing";
        const StoreValues parallel = runArea(main.state(), &pool, 3, c.corners);
        EXPECT_EQ(pool.Made(), 3);
        ASSERT_EQ(parallel.size(), serial.size());
        EXPECT_EQ(parallel, serial);
    }
}

TEST(ParallelAreaOfTheSampleDocument, EscapeKeepsWholeNucleiInTheSerialOrder)
{
    ScopedSession installed;
    DocumentSession serialSession;
    const StoreValues serial = runArea(serialSession.state(), nullptr);

    DocumentSession main;
    const std::size_t before = test::StoreValuesOf(main.state()).size();
    WorkerSessions pool;
    test::EscapeAtPoll escape(3);   // some 60 ms into the run
    ScopedUserHooks hooks(escape);
    const StoreValues stopped = runArea(main.state(), &pool);

    EXPECT_EQ(escape.questions, std::vector<std::string>{"Do you really want to cancel calculations?"});
    ASSERT_LT(stopped.size(), serial.size());
    ASSERT_GE(stopped.size(), before);
    // The first entries of the serial run, cut between two nuclei: no nucleus is half stored.
    EXPECT_EQ(stopped, StoreValues(serial.begin(), serial.begin() + static_cast<std::ptrdiff_t>(stopped.size())));
    if (stopped.size() > before) {
        const std::vector<double>& lastKept = stopped.back();
        const std::vector<double>& firstLeft = serial[stopped.size()];
        EXPECT_FALSE(lastKept[0] == firstLeft[0] && lastKept[1] == firstLeft[1]) << "a nucleus was cut";
    }
}

// The worker sessions take the main session's set-up without changing it: its store keeps its order (the
// document writer would sort it) and its document texts.
TEST(WorkerSessions, TakeTheSetUpAndLeaveTheMainSessionAsItWas)
{
    ScopedSession installed;
    DocumentSession main;
    Session& s = main.state();
    CalculatedFragmentStore& store = CalculatedFragments(s.calculation);
    store.fragments.push_back(std::make_unique<Ccalc>(30, 40));   // after lighter ones: out of order
    store.fragments.push_back(std::make_unique<Ccalc>(2, 2));
    const StoreValues storeBefore = test::StoreValuesOf(s);
    const DocumentTexts textsBefore = s.documentTexts;
    s.options.values.Calculation_Threads = 5;
    s.options.option.Mechanism_Reaction = 0;
    SelectedFragment(s.lineSetup).SetNucleusFullyStripped(12, 14, 12);

    WorkerSessions pool;
    auto sessions = pool.Prepare(s, 2);
    ASSERT_TRUE(sessions) << sessions.error.message;
    ASSERT_EQ(sessions.value->size(), 2u);
    EXPECT_EQ(pool.Threads().Threads(), 1);   // made with the sessions (the calling thread is the last worker)
    EXPECT_EQ(test::StoreValuesOf(s), storeBefore);
    EXPECT_EQ(s.documentTexts.BlockStructure, textsBefore.BlockStructure);
    EXPECT_EQ(s.documentTexts.Date, textsBefore.Date);
    for (Session* worker : *sessions.value) {
        EXPECT_NE(worker, &s);
        EXPECT_EQ(worker->options.values.Calculation_Threads, 5);
        EXPECT_EQ(worker->lineSetup.projectile->GetZ(), s.lineSetup.projectile->GetZ());
        EXPECT_EQ(worker->lineSetup.projectile->GetEnergy(), s.lineSetup.projectile->GetEnergy());
        EXPECT_EQ(worker->documentTexts.BlockStructure, s.documentTexts.BlockStructure);
        EXPECT_EQ(test::StoreValuesOf(*worker), StoreValues{});   // the calculated fragments stay with the main session
    }
    // The installation data were read once: the tables the workers only read are one copy for all, the
    // mass holders (whose lookups fill the tables' gaps) each worker's own.
    const NuclearData& first = sessions.value->front()->nuclear;
    const NuclearData& second = sessions.value->back()->nuclear;
    ASSERT_TRUE(first.betaHalfLives && first.isotopeGrids && first.ionization && first.mass && second.mass);
    EXPECT_EQ(second.betaHalfLives, first.betaHalfLives);
    EXPECT_EQ(second.isotopeGrids, first.isotopeGrids);
    EXPECT_EQ(second.ionization, first.ionization);
    EXPECT_NE(second.mass.get(), first.mass.get());
    // Asked for fewer, the sessions made are kept for later runs.
    ASSERT_TRUE(pool.Prepare(s, 1));
    EXPECT_EQ(pool.Made(), 2);
}

// A line read from a document is ready to transport: its cumulative matrices follow its blocks (a run
// without a window, the batch run or a worker session, once transported with unit matrices).
TEST(ReadSampleDocument, LeavesTheCumulativeMatricesFollowingTheBlocks)
{
    ScopedSession installed;
    DocumentSession read;
    BeamLine& line = CurrentBeamLine(read.state().lineSetup);
    std::vector<OPTICAL_MATRIX> afterReading;
    for (BLOCK* block = line.head(); block; block = block->GetNext())
        if (auto* optic = dynamic_cast<BLOCK_Optic*>(block))
            afterReading.push_back(optic->CumulativeMatrix());
    ASSERT_GE(afterReading.size(), 2u);
    EXPECT_FALSE(afterReading.front() == OPTICAL_MATRIX()) << "the first dipole's cumulative matrix is a unit one";
    RecalculateBeamLine(line);
    std::size_t i = 0;
    for (BLOCK* block = line.head(); block; block = block->GetNext())
        if (auto* optic = dynamic_cast<BLOCK_Optic*>(block)) {
            EXPECT_TRUE(optic->CumulativeMatrix() == afterReading[i++]) << block->GetName();
        }
}

// A running program's line holds values no file format keeps (a rigidity the calculation set, an energy
// typed with many digits): the workers take them bit for bit, else their nuclei come out a little different
// from those the main session calculates.
TEST(WorkerSessions, TakeTheLinesNumbersBitForBit)
{
    ScopedSession installed;
    DocumentSession main;
    Session& s = main.state();
    s.lineSetup.projectile->SetEnergy(140.0 / 3.0);
    int changed = 0;
    BLOCK* stripper = CurrentBeamLine(s.lineSetup).StripperAsBlock();
    for (BLOCK* block = stripper ? stripper->GetNext() : nullptr; block; block = block->GetNext()) {
        if (auto* optic = dynamic_cast<BLOCK_Optic*>(block); optic && optic->GetRigidity() > 0.0) {
            optic->SetRigidity(optic->GetRigidity() * (1.0 + 1.0 / 7.0e4));   // more digits than "%.5f" keeps
            ++changed;
        }
    }
    ASSERT_GE(changed, 2);   // the sample's two dipoles at least

    WorkerSessions pool;
    auto sessions = pool.Prepare(s, 1);
    ASSERT_TRUE(sessions) << sessions.error.message;
    Session& worker = *sessions.value->front();
    EXPECT_EQ(worker.lineSetup.projectile->GetEnergy(), 140.0 / 3.0);
    EXPECT_EQ(test::ExactSetupText(worker), test::ExactSetupText(s));
    // The file's digits would have lost them: what a saved document holds is not what the workers need.
    DocumentFileContext fileDigits = DocumentFileContextOf(s);
    fileDigits.clock = [] { return TimeStamp{}; };
    EXPECT_NE(DocumentFileText(fileDigits, "exact", filekind::kDocument), test::ExactSetupText(s));
}


// The workers are kept between runs with what they read; a setting changed between two runs (not in the
// set-up text) still reaches them: the second area run on the same workers is the serial run of the new
// setting, not a repeat of the first.
TEST(ParallelAreaOfTheSampleDocument, ASettingChangedBetweenRunsReachesTheKeptWorkers)
{
    ScopedSession installed;
    // The steps of the straggling integral: a setting of the program, not of the document.
    const auto fewerSteps = [](Session& s) { s.options.option.energyStragglingSteps = 2; };
    DocumentSession serialSession;
    fewerSteps(serialSession.state());
    const StoreValues serialFewer = runArea(serialSession.state(), nullptr);

    DocumentSession main;
    WorkerSessions pool;
    const StoreValues first = runArea(main.state(), &pool);
    EXPECT_EQ(pool.Reads(), 3);
    ClearCalculatedFragments(main.state().calculation);
    fewerSteps(main.state());
    const StoreValues second = runArea(main.state(), &pool);
    EXPECT_EQ(pool.Reads(), 3) << "the unchanged document was read again";
    EXPECT_NE(second, first) << "the setting changes nothing here: the test shows nothing";
    EXPECT_EQ(second, serialFewer);
}

// When the workers read the set-up again: a changed document (any value of the line or the beam), after
// Forget (a run changed their lines), or for a session made since; not for changed options or fragments,
// which they take over every time.
TEST(WorkerSessions, ReadTheSetUpAgainOnlyWhenItChanged)
{
    ScopedSession installed;
    DocumentSession main;
    Session& s = main.state();
    WorkerSessions pool;
    // renewed: the range tables and energy spreads the workers share are new ones (the options they read
    // changed), else those of the runs before.
    struct Step {
        const char* change;
        std::function<void()> apply;
        int count;
        int readsAfter;
        bool renewed;
    };
    BLOCK* stripper = CurrentBeamLine(s.lineSetup).StripperAsBlock();
    BLOCK_Optic* dipole = nullptr;
    for (BLOCK* block = stripper ? stripper->GetNext() : nullptr; block && !dipole; block = block->GetNext())
        if (auto* optic = dynamic_cast<BLOCK_Optic*>(block); optic && optic->GetRigidity() > 0.0)
            dipole = optic;
    ASSERT_NE(dipole, nullptr);
    const std::vector<Step> steps = {
        {"first run", [] {}, 2, 2, true},
        {"nothing", [] {}, 2, 2, false},
        {"options", [&] { s.options.values.Calculation_Threads = 3; s.options.option.energyStragglingSteps = 16; }, 2, 2, true},
        {"selected fragment", [&] { SelectedFragment(s.lineSetup).SetNucleusFullyStripped(12, 14, 12); }, 2, 2, false},
        {"beam energy", [&] { s.lineSetup.projectile->SetEnergy(141.0); }, 2, 4, false},
        {"dipole rigidity", [&] { dipole->SetRigidity(dipole->GetRigidity() * 1.001); }, 2, 6, false},
        {"fewer workers", [] {}, 1, 6, false},
        {"a worker more", [] {}, 3, 7, false},
        {"forgotten", [&] { pool.Forget(); }, 3, 10, false},
        {"threads only", [&] { s.options.values.Calculation_Threads = 2; }, 3, 10, false},
        {"the stopping model", [&] { s.options.option.Mechanism_EnergyLoss = s.options.option.Mechanism_EnergyLoss == 1 ? 2 : 1; }, 3, 13, true},
    };
    std::shared_ptr<SharedRangeTables> tablesBefore;
    std::shared_ptr<SharedEnergySpreads> spreadsBefore;
    for (const Step& step : steps) {
        step.apply();
        auto sessions = pool.Prepare(s, step.count);
        ASSERT_TRUE(sessions) << step.change << ": " << sessions.error.message;
        EXPECT_EQ(pool.Reads(), step.readsAfter) << step.change;
        Session& first = *sessions.value->front();
        const std::shared_ptr<SharedRangeTables> tables = RangeTables(first.nuclear).Shared();
        const std::shared_ptr<SharedEnergySpreads> spreads = first.calculation.blockStepWorkspace->straggling.Shared();
        ASSERT_TRUE(tables && spreads) << step.change;
        EXPECT_EQ(tables != tablesBefore, step.renewed) << step.change;
        EXPECT_EQ(spreads != spreadsBefore, step.renewed) << step.change;
        tablesBefore = tables;
        spreadsBefore = spreads;
        for (Session* worker : *sessions.value) {
            EXPECT_EQ(RangeTables(worker->nuclear).Shared(), tables) << step.change;
            EXPECT_EQ(worker->calculation.blockStepWorkspace->straggling.Shared(), spreads) << step.change;
            EXPECT_EQ(test::ExactSetupText(*worker), test::ExactSetupText(s)) << step.change;
            EXPECT_EQ(worker->options.values.Calculation_Threads, s.options.values.Calculation_Threads) << step.change;
            EXPECT_EQ(worker->options.option.energyStragglingSteps, s.options.option.energyStragglingSteps) << step.change;
            EXPECT_EQ(SelectedFragment(worker->lineSetup).GetZ(), SelectedFragment(s.lineSetup).GetZ()) << step.change;
        }
    }
    // A worker's line changed by a run and forgotten: read again, it is main's line once more.
    auto sessions = pool.Prepare(s, 1);
    ASSERT_TRUE(sessions);
    Session& worker = *sessions.value->front();
    BLOCK* workerStripper = CurrentBeamLine(worker.lineSetup).StripperAsBlock();
    for (BLOCK* block = workerStripper ? workerStripper->GetNext() : nullptr; block; block = block->GetNext())
        if (auto* optic = dynamic_cast<BLOCK_Optic*>(block); optic && optic->GetRigidity() > 0.0)
            optic->SetRigidity(optic->GetRigidity() * 0.99);
    pool.Forget();
    ASSERT_TRUE(pool.Prepare(s, 1));
    EXPECT_EQ(test::ExactSetupText(worker), test::ExactSetupText(s));
}

// The main session calculates a nucleus of a parallel run too: for the run it shares the workers' range
// tables and energy spreads (what a worker computed it takes instead of computing it again), and after the
// run it calculates with its own caches, the spread table it made at the sharing size given up.
TEST(WorkerSessions, TheMainSessionSharesTheWorkersCachesForARunOnly)
{
    ScopedSession installed;
    DocumentSession main;
    Session& s = main.state();
    WorkerSessions pool;
    auto sessions = pool.Prepare(s, 2);
    ASSERT_TRUE(sessions) << sessions.error.message;
    ASSERT_NE(pool.SharedCaches(), nullptr);
    Session& worker = *sessions.value->front();
    const Celement tin(50, 82, 50, 0);
    const Compound aluminium(LayerDefaults{}, 13, 50.0, 1);   // 50 mg/cm2
    const auto mainSpreads = [&]() -> EnergyStragglingCache& {
        return WorkspaceFor(s.calculation, s.options.CurrentDistributionPoints).straggling;
    };
    ASSERT_EQ(mainSpreads().Entries(), 0);
    {
        const SharedWorkerCaches::Scope sharing(*pool.SharedCaches(), s);
        RangeTableCache& workerTables = RangeTables(worker.nuclear);
        const int built = workerTables.FindOrBuild(worker.options, tin, aluminium);
        RangeTableCache& mainTables = RangeTables(s.nuclear);
        const std::uint64_t computed = mainTables.Computed();
        const int copied = mainTables.FindOrBuild(s.options, tin, aluminium);
        EXPECT_EQ(mainTables.Computed(), computed);
        EXPECT_EQ(mainTables.Slot(copied).range, workerTables.Slot(built).range);

        const double spread = WorkspaceFor(worker.calculation, worker.options.CurrentDistributionPoints)
                                  .straggling.ForLayer(worker.options, worker.nuclear, tin, aluminium)
                                  .Spread(100.0, 50.0);
        EXPECT_EQ(mainSpreads().ForLayer(s.options, s.nuclear, tin, aluminium).Spread(100.0, 50.0), spread);
        EXPECT_EQ(mainSpreads().TakenFromShared(), 1);
        EXPECT_EQ(mainSpreads().Entries(), 1);
    }
    EXPECT_EQ(RangeTables(s.nuclear).Shared(), nullptr);
    EXPECT_EQ(mainSpreads().Shared(), nullptr);
    EXPECT_EQ(mainSpreads().Entries(), 0);
    EXPECT_EQ(RangeTables(worker.nuclear).Shared(), pool.SharedCaches()->rangeTables);
}

} // namespace
} // namespace zefo
