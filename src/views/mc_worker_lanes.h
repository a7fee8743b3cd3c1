#pragma once
// The program's lanes for the live Monte Carlo views: one per thread of the threads setting ([Calculation]
// "Threads": 0 every core, 1 one thread), each a worker session (views/worker_sessions.h) that took over
// the main session's set-up, with the view's isotopes made again on its line: the same fragments, axes,
// gates and rays-file places, every block reference moved to the block at the same place of the worker's
// line, prepared by a ray transport of the worker's own. The lanes are kept while the view's isotopes and
// the main line stay as they were when they were made.
#include "plot/McLaneProvider.h"
#include "views/worker_sessions.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zefo {

class Session;

class McWorkerLanes : public McLaneProvider {
public:
    // main: the session whose line the view's isotopes are prepared on (not owned; it outlives this).
    // programFolder: where the workers read their installation data (empty: the main session's folder).
    explicit McWorkerLanes(Session& main, std::filesystem::path programFolder = {});
    ~McWorkerLanes() override;
    McWorkerLanes(const McWorkerLanes&) = delete;
    McWorkerLanes& operator=(const McWorkerLanes&) = delete;

    // None with one thread or no isotope; a failure when a worker cannot be set up, its line is not the
    // main line block for block, an isotope has no prepared counterpart there or reads input rays. A
    // failure is given again without a new try until Forget.
    Result<std::span<const McLane>> Lanes(const TMyPlot& plot) override;
    WorkerThreads& Threads() override { return m_workers.Threads(); }
    void Forget() override;

    // Lanes made since this was made (for tests: a kept set is not made again).
    int Builds() const { return m_builds; }

private:
    struct Lane;
    Result<int> build(const TMyPlot& plot, int threads);
    bool current(const TMyPlot& plot, int threads) const;
    void drop();   // the lanes go; the worker sessions stay as they are

    Session& m_main;
    std::filesystem::path m_programFolder;
    WorkerSessions m_workers;
    std::vector<std::unique_ptr<Lane>> m_made;
    std::vector<McLane> m_lanes;
    // What the lanes were made for: the view's isotopes and the main line's generation.
    std::vector<const MC_TransPlot*> m_source;
    unsigned long long m_lineGeneration = 0;
    int m_builds = 0;
    std::optional<Error> m_failure;   // of the last try to make the lanes, until Forget
};

} // namespace zefo
