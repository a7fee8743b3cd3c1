#include "views/worker_sessions.h"

#include "beamline/CalcBlock.h"
#include "nucdata/CSfile.h"
#include "nucdata/Creglage.h"
#include "nucdata/RangeTableCache.h"
#include "numerics/scoped_restore.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "session/installation_data.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "settings/document_writer.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/block_steps.h"

#include <exception>
#include <span>
#include <system_error>
#include <utility>

namespace zefo {

namespace {

// The text of the document of a session without its calculated fragments, its numbers written whole so that
// they read back bit for bit, leaving the session as it was:
// the writer sorts the store, renews the [general] texts and writes user cross sections kept in a file of
// their own; here the store is an empty one, the texts come back and the cross sections go into the text.
// The date written is a fixed one, so that the same set-up gives the same text at any time.
std::string setupText(Session& session, std::string& error)
{
    std::unique_ptr<CalculatedFragmentStore> store = std::move(session.calculation.fragmentStore);
    session.calculation.fragmentStore = std::make_unique<CalculatedFragmentStore>();
    const DocumentTexts texts = session.documentTexts;
    std::string text;
    {
        std::optional<ScopedRestore<int>> inside;
        if (CSfile* crossSections = session.nuclear.crossSectionFile.get())
            inside.emplace(crossSections->AttachedInside, 1);
        DocumentFileContext context = DocumentFileContextOf(session);
        context.digits = NumberDigits::kExact;   // the workers must calculate with main's very numbers
        context.clock = [] { return TimeStamp{}; };
        text = DocumentFileText(context, "worker", filekind::kDocument, &error);
    }
    session.documentTexts = texts;
    session.calculation.fragmentStore = std::move(store);
    return text;
}

// Takes over what the set-up text does not hold: the options, the evaporation range and the fragments of
// from; the line is laid out for the options.
void takeOptionsAndFragments(const Session& from, Session& to)
{
    to.options = from.options;
    // The range of the on-demand evaporation runs as the user last answered it: a worker cannot ask.
    to.calculation.abrasionRange = from.calculation.abrasionRange;
    if (from.lineSetup.settingFragment && to.lineSetup.settingFragment)
        to.lineSetup.settingFragment->Assign(*from.lineSetup.settingFragment);
    if (from.lineSetup.secondFragment) {   // a session made since has none yet
        if (to.lineSetup.secondFragment)
            to.lineSetup.secondFragment->Assign(*from.lineSetup.secondFragment);
        else   // following the worker's own options: from's may be gone before this session is
            to.lineSetup.secondFragment =
                std::make_unique<Creglage>(*from.lineSetup.secondFragment, &to.options.option);
    }
    to.lineSetup.calcBlock->LineChanged();
}

// Reads the set-up text of from into to and takes over the options and fragments of from.
Result<int> readSetup(const std::string& text, const Session& from, Session& to)
{
    SessionInForce installed(to);   // the document reader reads the session in force
    DocumentText document("worker", text);
    const std::optional<int> version = document.VersionNumber();
    DocumentFileContext context = DocumentFileContextOf(to);
    const Result<int> read =
        ReadDocumentFile(context, document, filekind::kDocument, version.value_or(kNewestFileVersion), false);
    if (!read)
        return read;
    takeOptionsAndFragments(from, to);
    return Result<int>::success(1);
}

} // namespace

SharedWorkerCaches SharedWorkerCaches::Make() { return {MakeSharedRangeTables(), MakeSharedEnergySpreads()}; }

void SharedWorkerCaches::Join(Session& worker) const
{
    RangeTables(worker.nuclear).ShareWith(rangeTables);
    WorkspaceFor(worker.calculation, worker.options.CurrentDistributionPoints).straggling.ShareWith(spreads);
}

SharedWorkerCaches::Scope::Scope(const SharedWorkerCaches& shared, Session& session) : m_session(session)
{
    shared.Join(session);
}

SharedWorkerCaches::Scope::~Scope()
{
    RangeTables(m_session.nuclear).ShareWith(nullptr);
    if (const auto& workspace = m_session.calculation.blockStepWorkspace)
        workspace->straggling.ShareWith(nullptr);
}

Result<int> CopyCalculationSetup(Session& from, Session& to)
{
    std::string error;
    const std::string text = setupText(from, error);
    if (text.empty())
        return Result<int>::failure(-1, error);
    return readSetup(text, from, to);
}

WorkerSessions::WorkerSessions() = default;
WorkerSessions::~WorkerSessions() = default;

void WorkerSessions::Forget()
{
    for (Worker& worker : m_sessions)
        worker.readText.clear();
}

Result<int> WorkerSessions::loadInstallationData(const Session& main, const std::filesystem::path& folder)
{
    if (m_loaded)
        return Result<int>::success(0);
    try {
        auto loaded = std::make_unique<Session>();
        SessionInForce installed(*loaded);   // the start-up reads the session in force
        BuildGlobalState(*loaded, LineAtStart::PermanentBlocksOnly);
        loaded->options = main.options;
        const auto read = LoadInstallationData(*loaded, folder, main.options.paths.userFolder);
        if (!read)
            return Result<int>::failure(read.error.code, read.error.message);
        m_loaded = std::move(loaded);
    } catch (const std::exception& e) {
        return Result<int>::failure(-1, e.what());
    }
    return Result<int>::success(1);
}

Result<int> WorkerSessions::makeSessions(const Session& main, int count, const std::filesystem::path& folder)
{
    const int have = static_cast<int>(m_sessions.size());
    if (count <= have)
        return Result<int>::success(0);
    // The installation data are read once; each new session takes them here, on the calling thread (its
    // start-up reads the session in force, which is never installed on a worker thread). main is only read.
    if (const Result<int> loaded = loadInstallationData(main, folder); !loaded)
        return loaded;
    const Session& tables = *m_loaded;
    // The sessions made before a failure are kept; the failure is told.
    for (int worker = have; worker < count; ++worker) {
        try {
            auto session = std::make_unique<Session>();
            SessionInForce installed(*session);   // the start-up reads the session in force
            BuildGlobalState(*session, LineAtStart::PermanentBlocksOnly);
            InitPhysicsTables(*session);
            session->options = main.options;
            if (const auto loaded = ShareInstallationData(tables, *session); !loaded)
                return Result<int>::failure(loaded.error.code, loaded.error.message);
            m_sessions.push_back(Worker{std::move(session), {}});
        } catch (const std::exception& e) {
            return Result<int>::failure(-1, e.what());
        } catch (...) {
            return Result<int>::failure(-1, "a worker session could not be made");
        }
    }
    return Result<int>::success(count - have);
}

Result<std::vector<Session*>> WorkerSessions::Prepare(Session& main, int count,
                                                      const std::filesystem::path& programFolder)
{
    using Sessions = Result<std::vector<Session*>>;
    const std::filesystem::path folder =
        programFolder.empty() ? std::filesystem::path(main.options.paths.programFolder) : programFolder;
    if (folder != m_programFolder) {   // other installation data: made again
        m_sessions.clear();
        m_loaded.reset();
        m_shared.reset();
        m_programFolder = folder;
    }
    if (const Result<int> made = makeSessions(main, count, folder); !made)
        return Sessions::failure(made.error.code, made.error.message);
    if (count <= 0)
        return Sessions::success({});
    // The threads that carry the sessions (the last one calculates on the calling thread), made with them so
    // that the first run does not start them. None to be had: the run that asks for them says so.
    try {
        m_threads.Make(count - 1);
    } catch (const std::system_error&) {
    }
    std::string error;
    const std::string text = setupText(main, error);
    if (text.empty())
        return Sessions::failure(-1, error);
    // A worker that holds this text already takes over the options and fragments only; the others read it.
    // Both here, on the calling thread: the document reader and the line's lay-out read the session in force,
    // and a worker thread has none. main is only read.
    std::vector<Session*> sessions;
    for (Worker& worker : std::span(m_sessions).first(static_cast<std::size_t>(count))) {
        try {
            if (worker.readText == text) {
                SessionInForce installed(*worker.session);
                takeOptionsAndFragments(main, *worker.session);
            } else {
                worker.readText.clear();   // until the read succeeds
                if (const Result<int> read = readSetup(text, main, *worker.session); !read)
                    return Sessions::failure(read.error.code, read.error.message);
                worker.readText = text;
                ++m_reads;
            }
        } catch (const std::exception& e) {
            worker.readText.clear();
            return Sessions::failure(-1, e.what());
        } catch (...) {
            worker.readText.clear();
            return Sessions::failure(-1, "a worker session could not read the set-up");
        }
        sessions.push_back(worker.session.get());
    }
    // The workers read the same installation data and calculate with main's options: each range table and
    // each energy spread of their matter steps is computed once for all of them, in this run and the next
    // ones as long as the options the tables and spreads read stay (the straggling settings hold them all).
    const StragglingSettings settings = StragglingSettings::Of(main.options);
    if (!m_shared || !(settings == m_sharedFor)) {
        m_shared = SharedWorkerCaches::Make();
        m_sharedFor = settings;
    }
    for (Session* worker : sessions)
        m_shared->Join(*worker);
    return Sessions::success(std::move(sessions));
}

} // namespace zefo
