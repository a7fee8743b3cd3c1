#pragma once
// The live accumulation of a Monte Carlo cell view. Events are made in batches outside any paint: a batch
// traces f events, adds each counted one to the plot's cell grid and recolours the cell's pixel in the
// cell image whenever its count climbs a colour level; then the rates are checked and f is tuned so that
// a batch takes about a second's worth of events at most. Painting only draws the image (Canvas pixels).
#include "plot/McPaintState.h"
#include "plot/TMyPlot.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zefo {

class RaysFileWriter;
struct s_option;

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

private:
    bool countEvent(double x, double y);
    void raiseCell(int i, int j);
    void countTrajectory();
    int chooseIsotope(int isotopes);
    Status runDeposition();
    void depositEvent(MC_TransPlot& entry);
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
};

} // namespace zefo
