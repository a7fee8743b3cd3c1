#pragma once
// The live accumulation of a Monte Carlo cell view. Events are made in batches outside any paint: a batch
// traces f events, adds each counted one to the plot's cell grid and recolours the cell's pixel in the
// cell image whenever its count climbs a colour level; then the rates are checked and f is tuned so that
// a batch takes about a second's worth of events at most. Painting only draws the image (Canvas pixels).
//
// The transmission (kind 28) and deposition (29) views trace in blocks: the events of the run are numbered
// from its first, and the events of block b (kLiveEventsPerBlock of them) draw every random number from a
// generator started with EventBlockSeed(seed, b) and their isotopes from one started with
// EventBlockSeed(~seed, b). A batch deals the blocks (or the parts of them it holds) to the lanes of a lane
// provider, one per thread, or traces them with the view's own isotopes on the calling thread; a block cut
// by the end of a batch goes on in the next with the generator where it stopped. The events' results are
// kept by event and applied to the view on the calling thread in the order of the events, so that what the
// view shows depends on the seed and the number of events only: not on the threads, nor on how the events
// fell into batches.
#include "plot/McPaintState.h"
#include "plot/TMyPlot.h"
#include "numerics/random_numbers.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zefo {

class McLaneProvider;
class RaysFileWriter;
struct McLane;
struct s_option;

// The events of one seeded block of a live transmission or deposition view.
inline constexpr int kLiveEventsPerBlock = 64;

class McLiveRun {
public:
    // What the window says when a batch ends with Status::LineChanged.
    static constexpr const char* kLineChangedText = "Beam line changed - run again";

    // What a batch ended with.
    enum class Status {
        Running,        // more batches follow
        NoCells,        // the axis box holds fewer than one cell: nothing is generated
        InputEnded,     // the input rays ran out (the try is taken back); the run pauses
        LineChanged,    // the beam line changed since the isotopes were prepared (the try is taken back);
                        // the run pauses with kLineChangedText
        NotEventKind,   // the plot's kind makes no events
        Ended,          // the rays file has all its rays; the run pauses
    };

    // clock: seconds since any fixed origin; the steady clock when empty. plot: not owned.
    explicit McLiveRun(TMyPlot& plot, std::function<double()> clock = {});

    // Start of an accumulation: the grid sized to the axis box of the last paint (cellSide in plot units),
    // cleared when new or when the ranges changed (counters zeroed, levels rebuilt), else the image redrawn
    // at the present levels. The rate counters restart. NoCells when not one cell fits.
    Status Begin(int cellSide);
    // One batch of f tries (see above).
    Status RunBatch();
    // The run stops: the current rate is 0.
    void Stop();

    int batchSize() const { return m_batch; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int cellSide() const { return m_cellSide; }
    // ARGB pixel of each cell, rows from the top; alpha 0 for an empty cell.
    std::span<const std::uint32_t> image() const { return m_image; }
    // Every non-zero cell coloured again from the plot's present levels.
    void RedrawImage();

    // The rays file written while the run goes on; null: none. Not owned.
    RaysFileWriter* raysFile = nullptr;
    // How the envelope view (kind 30) traces its events.
    EnvelopeOptions envelope;
    // The settings the two-body and fission events (kind 26) are drawn under; not owned. Without them the
    // kind makes no events.
    const s_option* twoBodyOption = nullptr;
    // The lanes the transmission and deposition views trace on, one per thread; null: the view's own
    // isotopes on the calling thread. Not owned.
    McLaneProvider* laneProvider = nullptr;
    // The seed of the events traced in blocks (see above).
    std::int32_t seed = RandomGenerator::kStartSeed;
    // Why the last batch traced on the calling thread alone although a lane provider was given; empty when
    // it did not.
    const std::string& laneProblem() const { return m_laneProblem; }
    // Events traced in blocks since the view's run was made.
    long long blockEvents() const { return m_events; }

private:
    // What one event left: the transport's code and the two plotted values.
    struct TracedEvent {
        int code = 0;
        double x = 0.0, y = 0.0;
        bool sampled = false;   // deposition: its samples of the two distributions were taken
    };
    // A run of a batch's events within one block: events first .. end - 1 of the batch; the first run of
    // a batch may go on with a block the previous batch began.
    struct BlockPart {
        int first = 0, end = 0;
        long long block = 0;
        bool continued = false;
    };

    bool countEvent(double x, double y);
    void raiseCell(int i, int j);
    void countTrajectory();
    int chooseIsotope(int isotopes);
    bool tracedInBlocks() const;
    Status runBlocks(bool deposition);
    std::span<const McLane> lanes();
    Status runDeposition();
    void placeDepositionScan();
    bool sampleDeposit(MC_TransPlot& entry, double* samples) const;
    void depositEvent(const double* samples);
    void rescaleDeposition();
    void rateCheck();
    void levelCheck();
    void colourCell(std::size_t cell, int level);

    TMyPlot& m_plot;
    std::function<double()> m_clock;
    std::vector<std::uint32_t> m_image;
    int m_columns = 0, m_rows = 0, m_cellSide = 0;
    int m_batch = 5000;             // f
    int m_levelRebuildTries = 0;    // tries since the last level rebuild
    int m_levelRebuildEvery = 1000000;
    int m_batchLimit = 800;         // f grows by 4 only while below this
    bool m_scanX = true;            // the envelope or deposition runs along x (columns), else along y
    double m_restartSeconds = 20.0; // checking time after which the mean rate starts afresh
    int m_shrinkFloor = 160;        // f shrinks by 4 only while at least this
    int m_depositEvents = 0;        // events averaged into the deposition cells
    std::vector<std::int16_t> m_depositLevels;   // colour level of each deposition cell, -1 below all
    double m_lastCheck = 0.0;       // clock at the last rate check, whole seconds

    // Tracing in blocks.
    long long m_events = 0;                  // events of the run so far: the next one's number
    RandomGenerator m_carry;                 // the events' generator where the last batch left its block
    RandomGenerator m_partEnd;               // the same, kept by the lane that traced the batch's last part
    RandomGenerator m_choice;                // draws the isotopes of the events, block by block
    std::vector<int> m_isotopes;             // per event of the batch
    std::vector<TracedEvent> m_traced;       // per event of the batch
    std::vector<BlockPart> m_parts;
    std::vector<MC_TransPlot*> m_ownEntries; // the view's isotopes as the calling thread's lane
    std::vector<double> m_scanAt;            // deposition: the scanned value at each column's (row's) centre
    std::vector<double> m_samples;           // deposition: per event, the two distributions at those values
    std::string m_laneProblem;
};

} // namespace zefo
