#pragma once
// Sessions of their own for the worker threads of a parallel calculation (the batch rate run, the area
// calculation): each is made once with the installation data of the main session's program folder (read
// once for all of them: the tables only read are shared, the mass tables copied), and
// before every run takes over the main session's set-up: its options, the beam line, the beam and the
// fragments (through the text the main session's document would have, without its calculated fragments),
// so that a worker calculates a nucleus as the main session would. A worker's store, caches and scratch are
// its own; nothing is shared with the main session while the run goes on.
//
// A worker session is never in force on a worker thread: it is made and reads the set-up on the calling
// thread (the start-up and the document reader read the session in force there, for that moment), and it
// calculates inside a WorkerThreadScope (base/installed.h) from what the run hands it, so that a hidden read
// of program-wide state stops at once instead of reading another thread's session.
#include "base/result.h"
#include "transport/energy_straggling_cache.h"
#include "run/worker_threads.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class Session;
class SharedRangeTables;

// The range tables and energy spreads the worker sessions of a parallel run share: each is computed by one of
// them and copied by the others (nucdata/RangeTableCache.h, transport/energy_straggling_cache.h).
struct SharedWorkerCaches {
    static SharedWorkerCaches Make();
    // worker's caches ask these before they compute.
    void Join(Session& worker) const;

    // The main session of a parallel run shares them while the scope lasts: it calculates a nucleus of the
    // run too (the last one), and on a first run it would otherwise build every range table and energy
    // spread of that nucleus and of the beam on its own, its table of spreads at full size (3 MB of fresh
    // pages), while the workers compute the same. When the scope ends it calculates with its own caches
    // again: the tables it copied stay, and a table of spreads made at a sharing cache's size is given up
    // (EnergyStragglingCache::ShareWith), so that its next calculation of its own makes the full one.
    class Scope {
    public:
        Scope(const SharedWorkerCaches& shared, Session& session);   // session not owned, outlives the scope
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Session& m_session;
    };

    std::shared_ptr<SharedRangeTables> rangeTables;
    std::shared_ptr<SharedEnergySpreads> spreads;
};

class WorkerSessions {
public:
    WorkerSessions();
    ~WorkerSessions();
    WorkerSessions(const WorkerSessions&) = delete;
    WorkerSessions& operator=(const WorkerSessions&) = delete;

    // count sessions set up as main is now (made the first time; kept for later runs). The main session's
    // state does not change. programFolder: where the installation data are read from (empty: the main
    // session's program folder). A failure names what could not be made or read; none is then given.
    Result<std::vector<Session*>> Prepare(Session& main, int count, const std::filesystem::path& programFolder = {});

    // The threads that calculate with the sessions, session w always on thread w and the last one on the
    // calling thread (RunInOrderOnWorkers): kept with the sessions, so that no run waits for new threads.
    WorkerThreads& Threads() { return m_threads; }

    // The range tables and energy spreads the sessions share since the last Prepare; null before the first.
    const SharedWorkerCaches* SharedCaches() const { return m_shared ? &*m_shared : nullptr; }

    // The sessions made so far, and the set-up texts read into them since they were made (for tests).
    int Made() const { return static_cast<int>(m_sessions.size()); }
    int Reads() const { return m_reads; }

    // The workers' lines may differ from the text they read (a run tuned or changed them): the next
    // Prepare reads the set-up again.
    void Forget();

private:
    // Reads the installation data of folder into m_loaded unless done.
    Result<int> loadInstallationData(const Session& main, const std::filesystem::path& folder);
    // Makes the sessions up to count, each sharing the installation data of folder.
    Result<int> makeSessions(const Session& main, int count, const std::filesystem::path& folder);

    struct Worker {
        std::unique_ptr<Session> session;
        std::string readText;   // the set-up text the session holds; empty: to be read
    };
    // The installation data read once for the workers; it never calculates, so that the mass tables each
    // new worker copies are those a reading gives.
    std::unique_ptr<Session> m_loaded;
    std::vector<Worker> m_sessions;
    WorkerThreads m_threads;
    std::filesystem::path m_programFolder;
    // The range tables and energy spreads the workers share, kept from run to run while they read the same
    // installation data and the options the tables and spreads depend on stay.
    std::optional<SharedWorkerCaches> m_shared;
    StragglingSettings m_sharedFor;
    int m_reads = 0;
};

// Takes the calculation set-up of from into to (a session with installation data): the options, the beam
// line, the beam and the fragments. The store and caches of to stay; from does not change.
Result<int> CopyCalculationSetup(Session& from, Session& to);

} // namespace zefo
