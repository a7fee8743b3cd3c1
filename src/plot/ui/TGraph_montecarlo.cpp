// The live Monte Carlo views of the plot window: the batches of events, the rays file, pause and ESC.
#include "plot/ui/TGraph.h"

#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "montecarlo/MC_TransPlot.h"
#include "options/Options.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/user_hooks.h"
#include "plot/McLaneProvider.h"
#include "plot/McLiveRun.h"
#include "plot/RaysFileWriter.h"
#include "plot/TMyPlot.h"
#include "transport/Ccalc.h"

#include <QElapsedTimer>

#include <cstdio>

namespace zefo {

namespace {

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

bool makesEvents(const TMyPlot& plot)
{
    return ((plot.kind >= 28 && plot.kind <= 30) && plot.GetTransPlotCount() > 0) ||
           (plot.kind == kPlotIdentification && plot.mcPlotSource != nullptr) ||
           (plot.kind == 26 && plot.mcFissionPlot != nullptr) || (plot.kind == 27 && plot.mcIsolPlot != nullptr);
}

} // namespace

bool TGraph::MonteCarloRunning() const { return windowTimerActive(kMcRunTimer); }

void TGraph::SyncMonteCarloRun()
{
    const bool running = runState == 0 || runState == 2;
    if (!running) {
        stopMonteCarloRun();
        return;
    }
    bool any = false;
    // The options or the line may have changed while the run was paused: the lanes are made again.
    if (mcLanes)
        mcLanes->Forget();
    for (auto& plot : plots) {
        if (!makesEvents(*plot))
            continue;
        any = true;
        if (!plot->mcRun)
            plot->mcRun = std::make_unique<McLiveRun>(*plot, mcClock);
        plot->mcRun->twoBodyOption = &m_options.option;
        plot->mcRun->laneProvider = mcLanes.get();
        if (plot->kind == 30)   // the path along the line is counted from the target, the line's head
            plot->mcRun->envelope = {m_options.option.MC_options_Envelope_show, m_options.option.MC_options_Use_bore,
                                     m_setup && m_setup->line ? m_setup->line->head() : nullptr};
    }
    if (!any)
        return;
    // The grids are laid out at the first batch after a paint has placed the axis boxes.
    m_mcBegun = false;
    m_mcLanesToldOf = false;

    TMyPlot& first = *plots.front();
    MC_TransPlot* entry = first.kind == 28 ? first.FirstTransPlot() : nullptr;
    if (entry && entry->rayFileFlag && !m_raysFile) {
        const s_RayFileData& settings = entry->rayFile ? *entry->rayFile : m_options.rayFile;
        const auto path = RaysFilePath(m_options.paths.rayFile, m_options.paths.userFolder);
        auto writer = std::make_unique<RaysFileWriter>(settings);
        const Ccalc* fragment = entry->Fragment();
        if (!writer->Open(path, *entry, fragment ? fragment->Name(2, 0, -1) : std::string(),
                          fragment ? fragment->GetMechanism() : -1)) {
            MessageBox(path.filename().string(), "Can't open rays file!", MB_ICONSTOP);
            PostCommand(this, kCmPauseRun);
            return;
        }
        m_raysFile = std::move(writer);
        first.mcRun->raysFile = m_raysFile.get();
        Hooks().progressStart(path.filename().string());
        Hooks().progressMessage("Generating Ray file");
    }
    startWindowTimer(kMcRunTimer, 0);
}

void TGraph::beginMonteCarloPlots()
{
    for (auto& plot : plots) {
        if (!plot->mcRun)
            continue;
        const int pixel = plot->kind >= 27 ? m_options.values.Plots_MCpixelTrans : m_options.values.Plots_MCpixel;
        plot->mcRun->Begin(10 * pixel);
    }
    m_mcBegun = true;
}

void TGraph::RunMonteCarloBatch()
{
    // Another command's calculation polls the events itself: its batches come first, ours wait.
    if (m_painting || LongCalculationActive())
        return;
    if (!paintedOnce) {
        update();
        return;
    }
    if (!m_mcBegun)
        beginMonteCarloPlots();
    bool pause = false;
    bool any = false;
    for (auto& plot : plots) {
        if (!plot->mcRun)
            continue;
        if (plot->rangesChanged)   // zoomed or rescaled: the grid starts afresh
            plot->mcRun->Begin(plot->mcRun->cellSide());
        switch (plot->mcRun->RunBatch()) {
        case McLiveRun::Status::Running:
            any = true;
            break;
        case McLiveRun::Status::Ended:
            if (m_raysFile && m_raysFile->failedWrites() > 0) {
                char text[80];
                std::snprintf(text, sizeof text, "%d errors have been counted during writing to disk!",
                              m_raysFile->failedWrites());
                MessageBox("Some lines lost!", text, MB_ICONINFORMATION);
            }
            pause = true;
            break;
        case McLiveRun::Status::InputEnded:
            pause = true;
            break;
        case McLiveRun::Status::LineChanged:
            Hooks().statusText(McLiveRun::kLineChangedText);
            pause = true;
            break;
        case McLiveRun::Status::NoCells:
        case McLiveRun::Status::NotEventKind:
            break;
        }
        // Lanes that could not be made leave the events on this thread: said once per run.
        if (!m_mcLanesToldOf && !plot->mcRun->laneProblem().empty()) {
            Hooks().statusText("Monte Carlo on one thread: " + plot->mcRun->laneProblem());
            m_mcLanesToldOf = true;
        }
    }
    if (m_raysFile)
        Hooks().progressSetPercent(m_raysFile->percentDone());
    const qint64 now = monotonicMs();
    if (now - m_lastRepaint >= kRepaintMs || pause || !any) {
        m_lastRepaint = now;
        pictureValid = false;
        update();
    }
    if (pause)
        CmPauseRun();
    else if (!any)
        stopWindowTimer(kMcRunTimer);
}

void TGraph::stopMonteCarloRun()
{
    stopWindowTimer(kMcRunTimer);
    for (auto& plot : plots)
        if (plot->mcRun) {
            plot->mcRun->Stop();
            plot->mcRun->raysFile = nullptr;
        }
    if (m_raysFile) {
        Hooks().progressStop();
        if (!m_raysFile->Close())
            MessageBox("Can't write rays file!", m_raysFile->error(), MB_ICONSTOP);
        m_raysFile.reset();
    }
}

} // namespace zefo
