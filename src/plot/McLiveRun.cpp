/*
 * Traces Monte Carlo events in batches and turns those that land in the axis box into raised cell
 * counts, or into deposits over float cells, together with the coloured pixels of an image. Begin
 * has to come first: it cuts the box into cells and sets the batch size, the histogram and the
 * levels. RunBatch then picks a path by the plot's kind: a serial loop, or runBlocks, which traces
 * on lanes and afterwards applies the results in event order. Cells, tallies and rates live in the
 * TMyPlot, so a new Begin with the same cells and ranges carries on from them. A completed batch
 * ends in rateCheck, which sizes the next one from the measured rate.
 */
#include "plot/McLiveRun.h"

#include "base/installed.h"
#include "base/missing_value.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/McCounterTable.h"
#include "montecarlo/McIsotope.h"
#include "montecarlo/mc_event_run.h"
#include "numerics/MonteCarloPlot.h"
#include "numerics/distribution.h"
#include "numerics/distribution2P.h"
#include "numerics/numerics_in_force.h"
#include "numerics/random_numbers.h"
#include "plot/McLaneProvider.h"
#include "plot/TMyPlot.h"
#include "plot/RaysFileWriter.h"
#include "reactions/fission/MonteCarloFissionPlot.h"
#include "run/worker_threads.h"
#include "utilities/MonteCarloIsolPlot.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <optional>

namespace zefo {

namespace {

// Cells are stored as std::int16_t, so the stop has to stay below 32767.
constexpr int kSaturation = 32000;          // a cell count stops here
// Positions in levelColors. The thresholds are read from the colour tables even for a grey
// picture; the grey tables lend just their fill colours.
constexpr std::size_t kColourValueTable = 0, kColourLevelTable = 1, kGreyValueTable = 2, kGreyLevelTable = 3;

// The default clock. A steady clock cannot jump when the system time is set, and its arbitrary
// zero does not matter because rateCheck uses differences.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Largest i in 0..14 with count >= level i; -1 below level 0.
int countLevel(const LevelTable& table, int count)
{
    // Searched from the top, so the first threshold reached is the highest one: with thresholds 1,
    // 3, 10 and so on, a count of 5 fails at 10 and gives level 1.
    for (int i = 14; i >= 0; --i)
        if (count >= table[static_cast<std::size_t>(i)].level)
            return i;
    // Callers must test for -1 before using the level as an index; colourCell does so itself.
    return -1;
}

// Relies on the reader's codes being consecutive, with kRayInputRewindFailed the lowest and
// kRayInputEnd the highest.
bool isReaderCode(int code) { return code >= kRayInputRewindFailed && code <= kRayInputEnd; }

// A code of 0 or more is not enough: a coordinate can still be missing, and such an event would
// spoil the sums.
bool isCounted(int code, double x, double y) { return code >= 0 && !IsMissing(x) && !IsMissing(y); }

} // namespace

// The plot is held by reference and must outlive the run. An empty clock falls back to
// steadySeconds; another one lets the rates be driven by given times.
McLiveRun::McLiveRun(TMyPlot& plot, std::function<double()> clock)
    : m_plot(plot), m_clock(clock ? std::move(clock) : std::function<double()>(steadySeconds))
{
}

// Prepares cells, image and batch size for the present axis box. Counts survive when the layout
// and the ranges are unchanged; otherwise they start again from zero. NoCells means that not even
// one cell fits.
McLiveRun::Status McLiveRun::Begin(int cellSide)
{
    // The rates restart here, but the number of counted events is kept and becomes the new
    // starting point for both of them.
    McPaintState& st = m_plot.mcState;
    st.countedAtCheck = st.counted;
    st.currentRate = 0.0;
    st.countedAtRestart = st.counted;
    st.meanRate = 0.0;
    st.checkSeconds = 0.0;
    // Whole seconds, as in rateCheck, so that the time between two checks is a whole number too.
    m_lastCheck = std::floor(m_clock());
    const bool envelope = m_plot.kind == 30;
    const bool deposition = m_plot.kind == kPlotMcLegend;
    // Starting sizes, which rateCheck later changes by factors of 4. The start may lie above the
    // limit, since the limit holds back growth alone: 5000 can shrink to 1250, 312 and 78, where
    // the floor of 160 stops it.
    m_batch = m_plot.kind == 27 || m_plot.kind == 28 || envelope ? 40 : deposition ? 10 : 5000;
    m_batchLimit = envelope ? 1500 : 800;
    m_shrinkFloor = deposition ? 40 : 160;
    m_restartSeconds = deposition ? 10.0 : 20.0;
    // Tries between checks of the levels against the largest count.
    m_levelRebuildEvery = envelope ? 5000 : 1000000;

    const Rect& box = m_plot.axisBox;
    const int inset = m_plot.lineWidth;
    // The box edges may come in either order, hence abs, and the frame line is taken off on both
    // sides. A box 602 wide with a line of 1 and cells of 4 leaves 600, so 150 columns.
    const int width = std::abs(box.right - box.left) - 2 * inset;
    const int height = std::abs(box.top - box.bottom) - 2 * inset;
    m_cellSide = std::max(cellSide, 1);
    const int columns = std::max(width, 0) / m_cellSide;
    const int rows = std::max(height, 0) / m_cellSide;
    if (columns < 1 || rows < 1) {
        // Zero columns and rows make RunBatch refuse as well, should it be called after this.
        m_columns = m_rows = 0;
        return Status::NoCells;
    }
    const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    auto& counts = m_plot.spectrumBuffers.counts;
    // The total alone would not tell 100 by 50 from 50 by 100, yet the cell index depends on the
    // number of columns.
    const bool fresh = counts.size() != cells || m_columns != columns || m_rows != rows;
    m_columns = columns;
    m_rows = rows;
    m_plot.spectrumBlock.nx = columns;
    m_plot.spectrumBlock.ny = rows;
    m_plot.spectrumBlock.cellSide = m_cellSide;
    // Zero is a fully transparent pixel, so cells without events show the background.
    m_image.assign(cells, 0u);
    if (deposition) {
        // Kind 29 holds float cells: the mean deposit per event. The inverse cell sizes of both axes go
        // into the legend; the scanned quantity's is 1.
        const MC_TransPlot* first = m_plot.FirstTransPlot();
        // Tells whether the scan runs along x. The placing of the scan, the sampling of the
        // deposits and the choice of axis in depositEvent all follow this flag.
        m_scanX = first && first->componentKinds[0] == 15;
        if (!m_plot.legend29)
            m_plot.legend29 = std::make_unique<ClassLegendMode29>();
        const int left = std::min(box.left, box.right) + inset, bottom = std::min(box.bottom, box.top) + inset;
        // The floor of 1e-20 keeps the inverse finite when both cell edges map to the same value.
        // A cell spanning 0.5 axis units gives 2.
        const double ix = 1.0 / std::max(std::abs(m_plot.LogicalToXUnclamped(left) -
                                                  m_plot.LogicalToXUnclamped(left + m_cellSide)), 1e-20);
        const double iy = 1.0 / std::max(std::abs(m_plot.LogicalToYUnclamped(bottom) -
                                                  m_plot.LogicalToYUnclamped(bottom + m_cellSide)), 1e-20);
        m_plot.legend29->x.first = m_plot.legend29->x.second = ix;
        m_plot.legend29->y.first = m_plot.legend29->y.second = iy;
        (m_scanX ? m_plot.legend29->x : m_plot.legend29->y).first = 1.0;
        auto& values = m_plot.spectrumBuffers.values;
        // This view does not use the counts. Emptying them also makes a later Begin for a counting
        // view see a changed size and start afresh.
        m_plot.spectrumBuffers.counts.clear();
        // The cells are means over m_depositEvents, so the two must be reset together; one without
        // the other would give the old deposits a wrong weight.
        if (values.size() != cells || m_plot.rangesChanged) {
            values.assign(cells, 0.0f);
            m_plot.rangesChanged = false;
            st.Reset();
            m_depositEvents = 0;
        }
        // The image has just been blanked, so no level may count as already drawn: -1 makes the
        // next deposit recolour each cell that reaches a level.
        m_depositLevels.assign(cells, -1);
        return Status::Running;
    }
    if (envelope) {
        // The trajectory histogram from the centre of the first cell to that of the last along the line.
        const MC_TransPlot* first = m_plot.FirstTransPlot();
        // As for the deposition view, but with another component code: it decides whether the
        // histogram's bins stand for columns or for rows.
        m_scanX = first && first->componentKinds[0] == 14;
        const int left = std::min(box.left, box.right) + inset, bottom = std::min(box.bottom, box.top) + inset;
        // Bins are placed at cell centres because countTrajectory takes bin m as column or row m.
        const int half = m_cellSide / 2;
        if (m_scanX)
            m_plot.CreateMCHistogram(m_plot.LogicalToX(left + half),
                                     m_plot.LogicalToX(left + (columns - 1) * m_cellSide + half), columns - 1);
        else
            m_plot.CreateMCHistogram(m_plot.LogicalToY(bottom + half),
                                     m_plot.LogicalToY(bottom + (rows - 1) * m_cellSide + half), rows - 1);
    }
    // Old counts belong to other cells or other axis values, so they cannot be carried over. The
    // image is already blank and needs no redraw here.
    if (fresh || m_plot.rangesChanged) {
        counts.assign(cells, 0);
        const bool rangesChanged = m_plot.rangesChanged;
        m_plot.rangesChanged = false;
        st.Reset();
        // A starting value that gives the level table a usable span before any cell has been
        // raised. Counts beyond it are picked up by levelCheck.
        m_plot.mcLargestCount = 500;
        m_plot.RecomputeCountLevels();
        // The tallies per isotope do not depend on the cell layout, so a mere resize leaves them
        // as they are.
        if (rangesChanged) {
            for (auto* sums : {m_plot.mcSumX.get(), m_plot.mcSumY.get(), m_plot.mcAccepted.get(),
                               m_plot.mcGenerated.get()}) {
                // One value more than the number of bins is handed over, all zero. The temporary
                // vector lives until the call returns.
                if (sums)
                    sums->SetValues(std::vector<double>(static_cast<std::size_t>(sums->GetNumberOfBins()) + 1).data());
            }
        }
        return Status::Running;
    }
    // Same cells and ranges: the counts stay, and the blanked image is rebuilt from them with
    // fresh levels.
    m_plot.RecomputeCountLevels();
    RedrawImage();
    return Status::Running;
}

// Paints one cell by its index in the counts. Without a colour table, or below the lowest level,
// the pixel is left as it was.
void McLiveRun::colourCell(std::size_t cell, int level)
{
    if (!m_plot.levelColors || level < 0)
        return;
    const auto& table = (*m_plot.levelColors)[m_plot.colored ? kColourLevelTable : kGreyLevelTable];
    const Color c = table[static_cast<std::size_t>(level)].color;
    const std::size_t column = cell % static_cast<std::size_t>(m_columns);
    const std::size_t row = cell / static_cast<std::size_t>(m_columns);
    // Cell rows run upwards from the bottom while image rows run downwards from the top. With 10
    // columns and 5 rows, cell 3 (column 3, row 0) becomes pixel 4 * 10 + 3 = 43.
    const std::size_t pixel = (static_cast<std::size_t>(m_rows) - 1 - row) * static_cast<std::size_t>(m_columns) + column;
    // Packed as opaque alpha, red, green, blue from the highest byte down.
    m_image[pixel] = 0xFF000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | std::uint32_t(c.b);
}

// Needed whenever the thresholds move, because raiseCell repaints a cell just when its own count
// climbs a level.
void McLiveRun::RedrawImage()
{
    std::fill(m_image.begin(), m_image.end(), 0u);
    if (!m_plot.levelColors)
        return;
    const auto& levels = (*m_plot.levelColors)[kColourLevelTable];
    const auto& counts = m_plot.spectrumBuffers.counts;
    for (std::size_t i = 0; i < counts.size() && i < m_image.size(); ++i) {
        const int count = CellCount(counts[i]);
        if (count > 0)
            colourCell(i, countLevel(levels, count));
    }
}

// Raises the cell under the point and tells whether there was one. Callers ignore the answer: an
// event outside the box still belongs to the counted events and so to the rate.
bool McLiveRun::countEvent(double x, double y)
{
    if (m_plot.mcAxesSwapped)
        std::swap(x, y);
    // Pixel distance from the lower left corner inside the frame line, the origin of the cells.
    const int lx = m_plot.XToLogical(x) - (std::min(m_plot.axisBox.left, m_plot.axisBox.right) + m_plot.lineWidth);
    const int ly = m_plot.YToLogical(y) - (std::min(m_plot.axisBox.bottom, m_plot.axisBox.top) + m_plot.lineWidth);
    // Must come before the division, which rounds towards zero: with cells of 4, a point at -3
    // would otherwise fall into cell 0.
    if (lx < 0 || ly < 0)
        return false;
    const int i = lx / m_cellSide, j = ly / m_cellSide;
    // The cells may leave a narrow strip at the far edges. With a width of 603 and cells of 4
    // there are 150 columns, so a point at 601 gives i = 150 and is dropped.
    if (i >= m_columns || j >= m_rows)
        return false;
    raiseCell(i, j);
    return true;
}

// Raises one cell for each bin of the trajectory that lies in the box, so a single envelope event
// can touch a whole row of columns. It needs the histogram made by Begin.
void McLiveRun::countTrajectory()
{
    const distribution& h = *m_plot.mcHistogram;
    const int left = std::min(m_plot.axisBox.left, m_plot.axisBox.right) + m_plot.lineWidth;
    const int bottom = std::min(m_plot.axisBox.bottom, m_plot.axisBox.top) + m_plot.lineWidth;
    const int bins = h.GetNumberOfBins();
    for (int m = 0; m < bins; ++m) {
        const double t = h.GetBin(m);
        // The first missing value ends the trajectory; later bins are not looked at.
        if (IsMissing(t))
            break;
        // The bin number already gives the place along the scan, so just the other axis has to be
        // converted.
        const int across = m_scanX ? m_plot.YToLogical(t) - bottom : m_plot.XToLogical(t) - left;
        if (across < 0)
            continue;
        const int k = across / m_cellSide;
        if (m_scanX && m < m_columns && k < m_rows)
            raiseCell(m, k);
        else if (!m_scanX && m < m_rows && k < m_columns)
            raiseCell(k, m);
    }
}

// Draws the isotope by cross section when a sampler with a positive total weight exists, else
// takes them in turn. isotopes must be at least 1, for the clamp and for the remainder. The choice
// is tallied here, before anything is traced.
int McLiveRun::chooseIsotope(int isotopes)
{
    const McPaintState& st = m_plot.mcState;
    int isotope = 0;
    // The sampler answers a real number; cutting it to an integer and clamping it keeps an end
    // value from indexing past the last isotope.
    if (m_plot.mcSampleByCrossSection && m_plot.mcSampler && m_plot.mcTotalWeight > 0.0)
        isotope = std::clamp(static_cast<int>(m_plot.mcSampler->Sample(GlobalRandom())), 0, isotopes - 1);
    else
        isotope = st.tries % isotopes;
    if (m_plot.mcGenerated)
        m_plot.mcGenerated->AddToBin(isotope, 1.0);
    return isotope;
}

// The one place where counts grow. Callers must have checked i and j against the columns and rows.
void McLiveRun::raiseCell(int i, int j)
{
    const std::size_t cell = static_cast<std::size_t>(j) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(i);
    auto& stored = m_plot.spectrumBuffers.counts[cell];
    const int before = CellCount(stored);
    // A full cell stays as it is, though the event behind it is still counted in the totals.
    if (before >= kSaturation)
        return;
    const int after = before + 1;
    stored = static_cast<std::int16_t>(after);
    m_plot.mcLargestCount = std::max(m_plot.mcLargestCount, after);
    if (m_plot.levelColors) {
        const auto& levels = (*m_plot.levelColors)[kColourLevelTable];
        const int newLevel = countLevel(levels, after);
        // Most raises stay within a level, and the pixel is then already right.
        if (newLevel > countLevel(levels, before))
            colourCell(cell, newLevel);
    }
}

// Runs one batch and says how it went on. NotEventKind means the plot lacks what its kind needs;
// LineChanged, InputEnded and Ended leave the batch early, with the events so far applied.
McLiveRun::Status McLiveRun::RunBatch()
{
    if (m_columns < 1 || m_rows < 1)
        return Status::NoCells;
    TMyPlot& plot = m_plot;
    McPaintState& st = plot.mcState;
    const bool transmission = plot.kind == 28;
    const int isotopes = plot.GetTransPlotCount();
    if (plot.kind == kPlotMcLegend) {
        if (isotopes < 1)
            return Status::NotEventKind;
        return tracedInBlocks() ? runBlocks(true) : runDeposition();
    }
    // The envelope (30), two-body and fission (26), catcher (27) and identification (20) views keep their
    // events in one stream on the calling thread: the envelope view's trajectory histogram is the plot's
    // one, the others draw from the program's generator or the plot's event sources.
    if (plot.kind == 30) {
        if (isotopes < 1 || !plot.mcHistogram)
            return Status::NotEventKind;
        for (int k = 0; k < m_batch; ++k) {
            // The try is counted first, since the choice in turn reads the number of tries: with
            // three isotopes the first tries take 1, 2, 0.
            ++st.tries;
            MC_TransPlot* entry = plot.GetTransPlot(chooseIsotope(isotopes));
            // The event writes its trajectory into the plot's histogram, so it has to be counted
            // into the cells before the next one overwrites it.
            if (plot.FillMCHistogramEvent(entry, envelope) == 1) {
                countTrajectory();
                ++st.counted;
            }
            levelCheck();
            st.Fold();
        }
        rateCheck();
        return Status::Running;
    }
    const bool twoBody = plot.kind == 26;
    const bool catcher = plot.kind == 27;
    // Each kind's event source is checked once here, so that the loop below can use it without
    // asking again.
    if ((transmission && isotopes < 1) || (plot.kind == kPlotIdentification && !plot.mcPlotSource) ||
        (twoBody && (!plot.mcFissionPlot || !twoBodyOption)) || (catcher && !plot.mcIsolPlot) ||
        (!transmission && !twoBody && !catcher && plot.kind != kPlotIdentification))
        return Status::NotEventKind;
    if (transmission && tracedInBlocks())
        return runBlocks(false);

    // One event after the other on the calling thread, from the program's generator and the window's
    // transport (see tracedInBlocks for the transmission view).
    for (int k = 0; k < m_batch; ++k) {
        // Kept so that a try which produced no event can be taken back.
        const int triesBefore = st.tries;
        ++st.tries;
        int isotope = 0;
        int code = -1;
        double x = kMissingValue, y = kMissingValue;
        MC_TransPlot* entry = nullptr;
        if (transmission) {
            isotope = chooseIsotope(isotopes);
            entry = plot.GetTransPlot(isotope);
            // With every ray written, a row is also made for a ray that is lost on the way, so the
            // locations are cleared before it starts.
            if (raysFile && raysFile->everyRay())
                raysFile->ClearLocations(*entry);
            code = TransportRayThroughBlocks(*entry, x, y);
            // Not being ready ends the batch just when the line has changed; otherwise it passes
            // as an ordinary try that is not counted.
            if (code == kRayNotReady && entry->LineChangedSincePrepare()) {
                st.tries = triesBefore;
                return Status::LineChanged;
            }
            if (raysFile && raysFile->everyRay() && raysFile->WriteRow(*entry))
                return Status::Ended;
            // The input gave no ray, so there was no event: the try is undone and the isotope's
            // started events stay as they are.
            if (isReaderCode(code)) {
                st.tries = triesBefore;
                return Status::InputEnded;
            }
            ++entry->startedEvents;
        } else if (twoBody) {
            // Accepted events answer 1, rejections a negative code.
            code = plot.mcFissionPlot->NextEvent(GlobalRandom(), *twoBodyOption, &x, &y);
        } else if (catcher) {
            // Events that end without a point answer a negative code.
            code = plot.mcIsolPlot->Draw(GlobalRandom(), &x, &y);
        } else {
            code = plot.mcPlotSource->Sample(GlobalRandom(), x, y);
        }
        // The views differ in how they make an event but share this test; sums per isotope exist
        // for the transmission view alone.
        if (code >= 0 && !IsMissing(x) && !IsMissing(y)) {
            if (transmission) {
                if (plot.mcSumX)
                    plot.mcSumX->AddToBin(isotope, x);
                if (plot.mcSumY)
                    plot.mcSumY->AddToBin(isotope, y);
                if (plot.mcAccepted)
                    plot.mcAccepted->AddToBin(isotope, 1.0);
                ++entry->passedEvents;
            }
            countEvent(x, y);
            ++st.counted;
            // The other writing mode: just counted rays get a row. entry is null for the views
            // without isotopes.
            if (raysFile && !raysFile->everyRay() && entry && raysFile->WriteRow(*entry))
                return Status::Ended;
        }
        levelCheck();
        st.Fold();
    }
    rateCheck();
    return Status::Running;
}

// Chooses between runBlocks and the serial loops. It does not ask for lanes: without them
// runBlocks still works, on the view's own isotopes and with the same seeding by block.
bool McLiveRun::tracedInBlocks() const
{
    // Kept in one stream on the calling thread: input rays, read line after line from one file, and the
    // rays file being written, which takes the rays in the order they were made.
    if (raysFile)
        return false;
    for (int i = 0; i < m_plot.GetTransPlotCount(); ++i)
        if (m_plot.GetTransPlot(i)->inputRays)
            return false;
    return true;
}

// An empty answer is not an error: runBlocks then traces on the calling thread, and m_laneProblem
// holds the reason if the provider failed.
std::span<const McLane> McLiveRun::lanes()
{
    m_laneProblem.clear();
    if (!laneProvider)
        return {};
    const Result<std::span<const McLane>> given = laneProvider->Lanes(m_plot);
    if (!given) {
        m_laneProblem = given.error.message;
        return {};
    }
    const auto isotopes = static_cast<std::size_t>(m_plot.GetTransPlotCount());
    // Isotope numbers chosen for the window index each lane's entries directly, so a lane of
    // another length would be read out of range.
    for (const McLane& lane : *given.value)
        if (lane.entries.size() != isotopes) {
            m_laneProblem = "the worker lanes hold other isotopes than the window";
            return {};
        }
    return *given.value;
}

// Works in four steps: choose the isotopes, cut the batch into parts of event blocks, trace the
// parts on the lanes, apply the results in order. Random numbers depend on the seed and the block
// number, not on the batch size or the lane, so neither changes the events.
McLiveRun::Status McLiveRun::runBlocks(bool deposition)
{
    TMyPlot& plot = m_plot;
    McPaintState& st = plot.mcState;
    const int isotopes = plot.GetTransPlotCount();
    // Isotopes prepared before the line changed would be traced through blocks that may be gone: the batch
    // tries nothing.
    for (int i = 0; i < isotopes; ++i)
        if (plot.GetTransPlot(i)->LineChangedSincePrepare())
            return Status::LineChanged;

    // The isotopes of the events, in their order: by cross section from a generator of the block's own
    // (seeded from the complement of the seed, so apart from the numbers its events draw), or in turn.
    const int n = m_batch;
    const bool sampled = plot.mcSampleByCrossSection && plot.mcSampler && plot.mcTotalWeight > 0.0;
    m_isotopes.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const long long event = m_events + k;
        // Reseeded just at a block's start; in between, m_choice carries on across batches, so a
        // block cut in two chooses the same isotopes as a whole one.
        if (event % kLiveEventsPerBlock == 0)
            m_choice = RandomGenerator(EventBlockSeed(~seed, event / kLiveEventsPerBlock));
        // The tries are not raised until the results are applied, so k is added here to go through
        // the isotopes in turn.
        m_isotopes[static_cast<std::size_t>(k)] =
            sampled ? std::clamp(static_cast<int>(plot.mcSampler->Sample(m_choice)), 0, isotopes - 1)
                    : static_cast<int>((st.tries + static_cast<long long>(k)) % isotopes);
    }
    // The parts of the blocks the batch holds.
    m_parts.clear();
    // Were a block 100 events, a batch of 100 starting at event 250 would give two parts: 0 to 50,
    // going on with block 2, and 50 to 100, opening block 3.
    for (int k = 0; k < n;) {
        const long long event = m_events + k;
        const long long block = event / kLiveEventsPerBlock;
        const int end = static_cast<int>(std::min<long long>(n, (block + 1) * kLiveEventsPerBlock - m_events));
        m_parts.push_back({k, end, block, event % kLiveEventsPerBlock != 0});
        k = end;
    }
    // Sized before tracing starts: each event writes to its own slot, so the lanes need no lock
    // and no result moves.
    m_traced.resize(static_cast<std::size_t>(n));
    // The deposition view samples the two event distributions of each counted event at the columns (rows).
    std::size_t perEvent = 0;
    if (deposition) {
        placeDepositionScan();
        // Two values per scan position. Event k owns the stretch beginning at k * perEvent.
        perEvent = 2 * m_scanAt.size();
        m_samples.resize(static_cast<std::size_t>(n) * perEvent);
    }

    std::span<const McLane> lanesGiven = lanes();
    McLane own;
    if (lanesGiven.empty()) {
        // The view's own isotopes, drawing from the generator of the transport that prepared them.
        m_ownEntries.clear();
        for (int i = 0; i < isotopes; ++i)
            m_ownEntries.push_back(plot.GetTransPlot(i));
        // Swapped rather than copied, and swapped back after tracing, so the vector's storage
        // serves the next batch again.
        own.entries.swap(m_ownEntries);
        // The first generator found stands for all entries. If there is none, the lane has no
        // generator and nothing is reseeded.
        for (const MC_TransPlot* entry : own.entries)
            if (entry->isotope && entry->isotope->gen) {
                own.generator = entry->isotope->gen;
                break;
            }
    }
    // Each lane takes the next part of a block until none is left; a part that goes on with the block the
    // last batch began starts its generator where that batch left it.
    std::atomic<std::size_t> next{0};
    // The provider's lanes trace from their own line and data, whichever thread carries them: no context
    // is in force there.
    const bool workerLanes = !lanesGiven.empty();
    // Run by one or several threads at once. They share the part counter and the result arrays,
    // but each works with its own lane's entries and generator.
    const auto trace = [&](const McLane& lane) {
        std::optional<WorkerThreadScope> onWorker;
        if (workerLanes)
            onWorker.emplace();
        // fetch_add gives each part number to one lane, so a quick lane simply takes more parts.
        for (std::size_t p = next.fetch_add(1); p < m_parts.size(); p = next.fetch_add(1)) {
            const BlockPart& part = m_parts[p];
            // Only the batch's first part can be a continued one, and m_carry is not written until
            // tracing is over.
            if (lane.generator)
                *lane.generator = part.continued ? m_carry : RandomGenerator(EventBlockSeed(seed, part.block));
            for (int i = part.first; i < part.end; ++i) {
                const auto k = static_cast<std::size_t>(i);
                MC_TransPlot& entry = *lane.entries[static_cast<std::size_t>(m_isotopes[k])];
                TracedEvent& event = m_traced[k];
                event.code = TransportRayThroughBlocks(entry, event.x, event.y);
                // Sampled straight after the trace, while the entry's distributions are those of
                // this event; the next event may run on the same entry.
                event.sampled = perEvent > 0 && isCounted(event.code, event.x, event.y) &&
                                sampleDeposit(entry, m_samples.data() + k * perEvent);
            }
            // A single lane gets the last part, so m_partEnd has one writer.
            if (p + 1 == m_parts.size() && lane.generator)
                m_partEnd = *lane.generator;
        }
    };
    // With one lane or one part there is nothing to share out, and the last lane, the one meant
    // for the calling thread, does the work.
    if (lanesGiven.size() > 1 && m_parts.size() > 1) {
        try {
            laneProvider->Threads().RunAll(static_cast<int>(lanesGiven.size()),
                                           [&](int k) { trace(lanesGiven[static_cast<std::size_t>(k)]); });
        } catch (const std::exception&) {   // no thread to be had: the calling thread traces every part
            trace(lanesGiven.back());
        }
    } else {
        trace(lanesGiven.empty() ? own : lanesGiven.back());
    }
    if (lanesGiven.empty())
        m_ownEntries.swap(own.entries);
    // The batch stopped inside a block, so the next one must go on with this generator state. At
    // an exact block end the next part is seeded anew and needs none.
    if ((m_events + n) % kLiveEventsPerBlock != 0)
        m_carry = m_partEnd;
    for (const McLane& lane : lanesGiven)
        if (lane.counters) {
            // Done after the threads have finished. The losses are moved from the lane's blocks to
            // the view's, then the lane's table is emptied so the next batch does not add them
            // twice.
            plot.mcCounters.AddMapped(*lane.counters, lane.places);
            lane.counters->Reset();
        }

    // The events' results in their order, as the serial loop applies them.
    for (int k = 0; k < n; ++k) {
        // Serial on purpose: cells, levels and the floating point sums depend on the order in
        // which events arrive, and this order is the same for any number of lanes.
        const auto i = static_cast<std::size_t>(k);
        const int isotope = m_isotopes[i];
        MC_TransPlot& entry = *plot.GetTransPlot(isotope);
        const TracedEvent& event = m_traced[i];
        // The input ended (a transport that reads its rays): the try is not made, the run pauses.
        if (isReaderCode(event.code)) {
            // Just the k events before this one count as done; the rest of the traced batch is
            // dropped.
            m_events += k;
            rateCheck();
            return Status::InputEnded;
        }
        ++st.tries;
        if (plot.mcGenerated)
            plot.mcGenerated->AddToBin(isotope, 1.0);
        if (!deposition)
            ++entry.startedEvents;
        if (isCounted(event.code, event.x, event.y)) {
            if (plot.mcSumX)
                plot.mcSumX->AddToBin(isotope, event.x);
            if (plot.mcSumY)
                plot.mcSumY->AddToBin(isotope, event.y);
            if (plot.mcAccepted)
                plot.mcAccepted->AddToBin(isotope, 1.0);
            if (deposition) {
                // An event without samples changes no cell, yet it is counted below like the
                // others.
                depositEvent(event.sampled ? m_samples.data() + i * perEvent : nullptr);
            } else {
                ++entry.passedEvents;
                countEvent(event.x, event.y);
            }
            ++st.counted;
        }
        // The deposition view takes its levels from rescaleDeposition, not from the counts.
        if (!deposition)
            levelCheck();
        st.Fold();
    }
    // The position in the random sequence advances by the whole batch, whether or not events were
    // counted.
    m_events += n;
    rateCheck();
    return Status::Running;
}

// The deposition view's serial loop, used when a rays file is written or an isotope has input
// rays. m_samples holds a single event here and is overwritten by the next.
McLiveRun::Status McLiveRun::runDeposition()
{
    TMyPlot& plot = m_plot;
    McPaintState& st = plot.mcState;
    const int isotopes = plot.GetTransPlotCount();
    placeDepositionScan();
    m_samples.resize(2 * m_scanAt.size());
    for (int k = 0; k < m_batch; ++k) {
        ++st.tries;
        const int isotope = chooseIsotope(isotopes);
        MC_TransPlot& entry = *plot.GetTransPlot(isotope);
        double x = kMissingValue, y = kMissingValue;
        const int code = TransportRayThroughBlocks(entry, x, y);
        if (code == kRayNotReady && entry.LineChangedSincePrepare()) {
            // The isotope could not be traced on the changed line, so this was no try.
            --st.tries;
            return Status::LineChanged;
        }
        if (isCounted(code, x, y)) {
            if (plot.mcSumX)
                plot.mcSumX->AddToBin(isotope, x);
            if (plot.mcSumY)
                plot.mcSumY->AddToBin(isotope, y);
            if (plot.mcAccepted)
                plot.mcAccepted->AddToBin(isotope, 1.0);
            depositEvent(sampleDeposit(entry, m_samples.data()) ? m_samples.data() : nullptr);
            ++st.counted;
        }
        st.Fold();
    }
    rateCheck();
    return Status::Running;
}

// Finds the axis values at the centres of the scanned columns or rows. It runs in every batch,
// before any sampling, and its length also fixes the size of the sample arrays.
void McLiveRun::placeDepositionScan()
{
    const int left = std::min(m_plot.axisBox.left, m_plot.axisBox.right) + m_plot.lineWidth;
    const int bottom = std::min(m_plot.axisBox.bottom, m_plot.axisBox.top) + m_plot.lineWidth;
    const int lines = m_scanX ? m_columns : m_rows;
    m_scanAt.resize(static_cast<std::size_t>(std::max(lines, 0)));
    for (int m = 0; m < lines; ++m) {
        const int centre = (m_scanX ? left : bottom) + m * m_cellSide + m_cellSide / 2;
        m_scanAt[static_cast<std::size_t>(m)] = m_scanX ? m_plot.LogicalToX(centre) : m_plot.LogicalToY(centre);
    }
}

// Writes the first distribution's values to the even places and the second's to the odd ones.
// False leaves the samples untouched, so they must not be used then.
bool McLiveRun::sampleDeposit(MC_TransPlot& entry, double* samples) const
{
    if (!entry.firstEvents || !entry.secondEvents)
        return false;
    for (std::size_t m = 0; m < m_scanAt.size(); ++m) {
        samples[2 * m] = entry.firstEvents->Interpolate(m_scanAt[m], 2, false);
        samples[2 * m + 1] = entry.secondEvents->Interpolate(m_scanAt[m], 2, false);
    }
    return true;
}

// Adds one event to the mean deposit and repaints the cells whose level moved. Null samples return
// before the event number grows, so such events do not dilute the mean.
void McLiveRun::depositEvent(const double* samples)
{
    auto& cells = m_plot.spectrumBuffers.values;
    if (!samples || cells.empty())
        return;
    // The cells hold means per event: back to sums, add this event's deposit, then means again.
    const float n = static_cast<float>(m_depositEvents);
    // A cell with mean 2 after three events goes back to 6; a deposit of 6 makes it 12, and over
    // four events the new mean is 3. A cell this event misses falls from 2 to 1.5.
    for (float& c : cells)
        if (c > 0.0f)
            c *= n;
    const int left = std::min(m_plot.axisBox.left, m_plot.axisBox.right) + m_plot.lineWidth;
    const int bottom = std::min(m_plot.axisBox.bottom, m_plot.axisBox.top) + m_plot.lineWidth;
    // The inverse cell size across the scan, set by Begin: it turns the weight into a density, so
    // the values do not depend on the cell size.
    const double perCell = m_scanX ? m_plot.legend29->y.first : m_plot.legend29->x.first;
    for (std::size_t m = 0; m < m_scanAt.size(); ++m) {
        const double a = samples[2 * m];
        const double b = samples[2 * m + 1];
        // Along x the first distribution is the weight and the second the y value; along y the reverse.
        const double w = m_scanX ? a : b;
        const double v = m_scanX ? b : a;
        // Written as a negation so that a NaN weight is skipped as well.
        if (!(w > 0.0))
            continue;
        const int across = m_scanX ? m_plot.YToLogical(v) - bottom : m_plot.XToLogical(v) - left;
        // As in countEvent, a negative distance must be dropped before the division could round it
        // to cell 0.
        if (across < 0)
            continue;
        const int k = across / m_cellSide;
        const int line = static_cast<int>(m);
        const int i = m_scanX ? line : k, j = m_scanX ? k : line;
        if (i >= m_columns || j >= m_rows)
            continue;
        cells[static_cast<std::size_t>(j) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(i)] +=
            static_cast<float>(w * perCell);
    }
    ++m_depositEvents;
    const float events = static_cast<float>(m_depositEvents);
    for (float& c : cells)
        if (c > 0.0f)
            c /= events;
    // True at events 1, 101, 201 and so on: the scale exists from the first deposit, and the
    // costly rebuild stays rare.
    if (m_depositEvents % 100 == 1)
        rescaleDeposition();
    // Recolour the cells whose level changed.
    if (!m_plot.levelColors)
        return;
    const auto& values = (*m_plot.levelColors)[kColourValueTable];
    const auto& fill = (*m_plot.levelColors)[m_plot.colored ? kColourValueTable : kGreyValueTable];
    // All cells are checked, not just those hit, because dividing by the new event number lowers
    // the others too.
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (!(cells[c] > 0.0f))
            continue;
        int level = -1;
        for (int i = kLevelCount - 1; i >= 0; --i)
            if (cells[c] >= values[static_cast<std::size_t>(i)].level) {
                level = i;
                break;
            }
        // Spares the pixel write for unchanged cells. After a rescale the stored levels are -1, so
        // each cell that reaches a level is painted again.
        if (level == m_depositLevels[c])
            continue;
        m_depositLevels[c] = static_cast<std::int16_t>(level);
        if (level < 0)
            continue;
        const Color colour = fill[static_cast<std::size_t>(level)].color;
        const std::size_t column = c % static_cast<std::size_t>(m_columns), row = c / static_cast<std::size_t>(m_columns);
        m_image[(static_cast<std::size_t>(m_rows) - 1 - row) * static_cast<std::size_t>(m_columns) + column] =
            0xFF000000u | (std::uint32_t(colour.r) << 16) | (std::uint32_t(colour.g) << 8) | std::uint32_t(colour.b);
    }
}

// Fits the colour scale to the smallest and largest positive cell and has the level tables rebuilt
// from it.
void McLiveRun::rescaleDeposition()
{
    double largest = 0.0, smallest = 1e50;
    for (float c : m_plot.spectrumBuffers.values)
        if (c > 0.0f) {
            largest = std::max(largest, double(c));
            smallest = std::min(smallest, double(c));
        }
    // With no positive cell there is nothing to fit, and the former scale stays.
    if (largest <= 0.0)
        return;
    // Set a little below the smallest value so that this cell still reaches the scale; the floor
    // keeps the logarithm defined.
    const double low = std::max(smallest * 0.9999, 1e-10);
    // Keeps high above low even when all cells are equal, so neither step becomes zero: for a
    // single value of 1, low is 0.9999 and high about 1.0001.
    const double high = std::max(low * 1.0002, largest * 0.9999);
    m_plot.mcZMinimum = low;
    m_plot.mcZMaximum = high;
    m_plot.zMinimumLog = low;
    // From 0.01 to 100 the logarithm spans 4, which makes steps of 0.25.
    m_plot.zLogStep = std::log10(high / low) * 0.0625;   // 16 steps
    m_plot.zMinimumLin = std::min(std::max(low * 0.9999, 1e-10), high * 0.0001);
    m_plot.zLinStep = (high - low) * 0.0625;
    m_plot.BuildColorScale();
    // The levels now mean other values, so the stored ones would wrongly mark cells as up to date.
    std::fill(m_depositLevels.begin(), m_depositLevels.end(), std::int16_t(-1));
}

// Called once per try, but it acts just every m_levelRebuildEvery calls, since new levels mean
// redrawing the whole image.
void McLiveRun::levelCheck()
{
    if (++m_levelRebuildTries < m_levelRebuildEvery)
        return;
    m_levelRebuildTries = 0;
    // A rebuild pays off when the largest count has passed the top threshold by more than 2; below
    // that the table still fits.
    if (m_plot.levelColors && m_plot.mcLargestCount > (*m_plot.levelColors)[kColourLevelTable][14].level + 2) {
        m_plot.RecomputeCountLevels();
        RedrawImage();
    }
}

// Updates the two rates and adapts the batch to them. Batches that end within the same second add
// no time and leave the current rate and the batch size alone.
void McLiveRun::rateCheck()
{
    McPaintState& st = m_plot.mcState;
    const double now = std::floor(m_clock());
    const double t = std::max(now - m_lastCheck, 0.0);
    st.checkSeconds += t;
    // The mean since the last restart; the minimum of 1 second avoids a division by zero at the
    // start.
    st.meanRate = (st.counted - st.countedAtRestart) / std::max(st.checkSeconds, 1.0);
    if (t > 0.0) {
        m_lastCheck = now;
        // Both readings are whole seconds, so t is at least 1 here and the divisor cannot become
        // 0.
        st.currentRate = static_cast<double>((st.counted - st.countedAtCheck) / static_cast<long long>(t));
        const double rate = st.currentRate;
        // Aims at batches of under a second. At 1000 events per second a batch of 1250 shrinks to
        // 312, and at the next check grows back to 1248.
        if (m_batch >= rate && m_batch >= m_shrinkFloor)
            m_batch /= 4;
        else if (m_batch < rate && m_batch < m_batchLimit)
            m_batch *= 4;
        st.countedAtCheck = st.counted;
    }
    // Starts a new averaging period, so that the mean follows recent speed and not the whole run.
    if (st.checkSeconds > m_restartSeconds) {
        st.checkSeconds = 0.0;
        st.countedAtRestart = st.counted;
    }
}

// Just the current rate is cleared; counts, image and mean rate stay for display or for a later
// Begin.
void McLiveRun::Stop() { m_plot.mcState.currentRate = 0.0; }

} // namespace zefo
