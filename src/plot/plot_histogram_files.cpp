// Spectrum files shown in plots: a two-dimensional spectrum becomes a cell plot coloured by count, a
// one-dimensional one a histogram; a plot's cell grid is saved back as a spectrum file. A file that cannot
// be read leaves the plot as it was and says why; the window then closes.
#include "plot/TMyPlot.h"

#include "analysis/histogram_record.h"
#include "numerics/distribution2.h"

#include <algorithm>
#include <ctime>

namespace zefo {

namespace {

// Moves spectra between G_spectre files and the plot. Loading opens the file to learn its
// geometry, reads the cells into local buffers sized from it, and then replaces the plot's kind,
// data and frame in one go. Saving goes the other way, from spectrumBlock and spectrumBuffers
// through a freshly made run header to the writer that suits the stored cell type. Failures are
// reported through Failed, and the overloads without a time argument pass the current local time
// from LocalNow.
std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Returns false in every case, so a caller can store the reason and leave in one statement; a null
// error pointer just drops the reason.
bool Failed(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

// The progress callback may be empty; when it returns false the reading stops and the call fails
// like an unreadable file.
bool TMyPlot::LoadSpectrum2D(G_spectre& spectrum, const std::tm& now, int& runCounter, std::string* error,
                             const std::function<bool(int)>& progress)
{
    SpectrumGeometry geometry;
    RunHeader header{};
    std::string why;
    const int opened = spectrum.Open(geometry, header, now, runCounter, &why);
    if (opened < 0) {
        spectrum.Close();
        return Failed(error, why);
    }
    // The product is formed in 64 bits because two int dimensions can overflow: 70000 by 70000 is
    // 4.9e9.
    if (static_cast<long long>(geometry.nx) * geometry.ny < 1) {
        spectrum.Close();
        return Failed(error, spectrum.FileName() + ": the spectrum has no channels.");
    }
    std::vector<std::int16_t> cells;
    if (spectrum.Binary()) {
        // Binary files row by row, as they lie in the file.
        cells.assign(static_cast<std::size_t>(geometry.nx) * static_cast<std::size_t>(geometry.ny), 0);
        // Declared outside the loop so that a row starts from whatever offset the previous
        // ReadCells2D call left.
        int recordOffset = 0;
        for (int row = 0; row < geometry.ny; ++row) {
            // Asked before the row is read, so the percentage runs from 0 to at most 99: row 50 of
            // 200 reports 25.
            if (progress && !progress(row * 100 / geometry.ny)) {
                spectrum.Close();
                return Failed(error, "The reading of " + spectrum.FileName() + " was stopped.");
            }
            if (spectrum.ReadCells2D(cells.data() + static_cast<std::size_t>(row) * geometry.nx, geometry.nx,
                                     recordOffset, &why) < 0) {
                spectrum.Close();
                return Failed(error, why + " (row " + std::to_string(row) + " of " + std::to_string(geometry.ny) + ")");
            }
        }
        spectrum.Close();
    } else if (spectrum.ReadAscii(cells, geometry, &why, progress) < 0) {
        return Failed(error, why);
    }

    // Read whole: only now does the plot change.
    valueBlock = -1;
    // Old data goes before the new kind is set and the buffers are filled.
    if (count() > 0)
        ClearData();
    kind = kPlotSpectrum2D;
    peaks.clear();   // outlines belong to the spectrum they were read for
    // Filling counts and emptying values is what makes SaveSpectrum2D later choose the integer
    // writer for this grid.
    spectrumBuffers.counts = std::move(cells);
    spectrumBuffers.values.clear();
    const bool root = spectrum.Kind() == 6;
    // Channel widths: the header grid's step for columns with a header, else the range over the channels.
    const bool headed = spectrum.HeadedColumns();
    // Without a header the limits are the first and last channel, both included, hence the + 1: 0
    // to 1023 over 1024 channels gives 1024 / 1024 = 1. For kind 6 the limits are taken as outer
    // edges, so 0 to 1024 over 1024 channels also gives 1.
    const double dx = headed ? geometry.dx : (geometry.xmax - geometry.xmin + (root ? 0.0 : 1.0)) / geometry.nx;
    const double dy = headed ? geometry.dy : (geometry.ymax - geometry.ymin + (root ? 0.0 : 1.0)) / geometry.ny;
    spectrumBlock = SpectrumBlock{geometry.nx, geometry.ny, geometry.xmin, geometry.xmax, geometry.ymin,
                                  geometry.ymax, dx, dy, 0.0};
    // The frame reaches half a channel plus one unit beyond the limits, so the border cells are
    // shown whole: 0 to 1023 with a width of 1 gives -1.5 to 1024.5.
    SetFrame(0, 1000, 900, 0, 2, geometry.xmin - dx / 2 - 1, geometry.xmax + dx / 2 + 1, geometry.ymin - dy / 2 - 1,
             geometry.ymax + dy / 2 + 1, false, true, false);
    zMinimumLin = 1.0;
    zMinimumLog = 1.0;
    // Starts from default levels, so none from an earlier spectrum survive into the scale built
    // next.
    levelColors.emplace();
    BuildColorScale();
    colored = true;
    return true;
}

bool TMyPlot::LoadSpectrum2D(G_spectre& spectrum, int& runCounter, std::string* error,
                             const std::function<bool(int)>& progress)
{
    return LoadSpectrum2D(spectrum, LocalNow(), runCounter, error, progress);
}

// Follows the same read-first order as the two-dimensional loader: up to the last failure return,
// only local variables are filled.
bool TMyPlot::LoadSpectrum1D(G_spectre& spectrum, const std::tm& now, int& runCounter, std::string* error)
{
    SpectrumGeometry geometry;
    RunHeader header{};
    std::string why;
    const int opened = spectrum.Open(geometry, header, now, runCounter, &why);
    if (opened < 0) {
        spectrum.Close();
        return Failed(error, why);
    }
    // The distribution below is built with nx - 1 intervals, which would be zero for a single
    // channel.
    if (geometry.nx < 2) {
        spectrum.Close();
        return Failed(error, spectrum.FileName() + ": a spectrum of " + std::to_string(geometry.nx) +
                                 " channel cannot be drawn as a histogram.");
    }
    std::vector<float> positions, contents;
    if (spectrum.Binary()) {
        contents.assign(static_cast<std::size_t>(geometry.nx), 0.0f);
        int recordOffset = 0;
        const long read = spectrum.ReadCells(contents.data(), geometry.nx, recordOffset, &why);
        spectrum.Close();
        // Unlike the row reader's test above, a result of zero counts as a failure here too.
        if (read <= 0)
            return Failed(error, why);
    } else if (spectrum.ReadRootMacro(positions, contents, geometry, &why) < 0) {
        return Failed(error, why);
    }

    markers = false;
    curveMode = 4;      // horizontal histogram
    legendMode = 2;     // no legend
    colored = true;
    valueBlock = -1;
    ClearData();
    kind = kPlotSpectrum1D;
    dataSets.clear();
    PlotDataSet set;
    // Intervals are one fewer than channels because bins run from 0 to n inclusive: 1024 channels
    // from 0 to 1023 become 1023 steps of 1, one grid point per channel.
    set.data = std::make_unique<distribution2>(geometry.xmin, geometry.xmax, geometry.nx - 1, "bi", "event");
    double smallest = 1e300, largest = -1e300;
    for (int i = 0; i < geometry.nx; ++i) {
        set.data->SetBinNonNegative(i, contents[static_cast<std::size_t>(i)]);
        // Read back from the set, so that the extremes describe the stored non-negative contents
        // and not the raw ones.
        const double v = set.data->GetBin(i);
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    set.weight = 1.0;
    set.reference = false;
    set.shown = true;   // named " " from the start: no legend entry
    dataSets.push_back(std::move(set));
    const double dx = (geometry.xmax - geometry.xmin + 1.0) / geometry.nx;
    spectrumBlock.dx = dx;
    spectrumBlock.dy = 1.0;
    // The lower limit stays positive: a smallest content of 50 gives 49.5, and 0 gives 0.1. An
    // all-zero spectrum is then framed from 0.1 to 1.
    const double low = smallest > 0.1 ? 0.99 * smallest : 0.1;
    const double high = std::max(1.1 * largest, low * 10.0);   // an empty spectrum still gets a y range
    SetFrame(0, 1000, 1000, 0, 0, geometry.xmin - dx / 2, geometry.xmax + dx / 2, low, high, false, true, false);
    return true;
}

bool TMyPlot::LoadSpectrum1D(G_spectre& spectrum, int& runCounter, std::string* error)
{
    return LoadSpectrum1D(spectrum, LocalNow(), runCounter, error);
}

// Leaves the plot unchanged; the file is written from its stored cells.
bool TMyPlot::SaveSpectrum2D(const std::string& fileName, bool physicalRanges, const std::tm& now, int& runCounter,
                             std::string* error) const
{
    const SpectrumBlock& s = spectrumBlock;
    // Negative dimensions are raised to 0 before the cast, which would otherwise turn them into
    // huge unsigned numbers.
    const std::size_t cells = static_cast<std::size_t>(std::max(s.nx, 0)) * static_cast<std::size_t>(std::max(s.ny, 0));
    // The buffer must hold at least the whole grid before a writer is given it.
    if (cells == 0 || static_cast<std::size_t>(spectrumBuffers.count()) < cells)
        return Failed(error, "The plot has no cell grid to be saved as a spectrum.");
    G_spectre spectrum(2, physicalRanges ? 4 : 0, G_spectre::kWord);
    spectrum.SetName(fileName);
    RunHeader header{};
    MakeRunHeader(header, spectrum, now, runCounter);
    // By default the limits are channel numbers, first and last included, with a step of 1: 512
    // channels run from 0 to 511.
    SpectrumGeometry geometry{s.nx, s.ny, 0.0, double(s.nx - 1), 0.0, double(s.ny - 1), 1.0, 1.0};
    if (physicalRanges) {
        // These are the limits of the plot itself, not those kept in spectrumBlock; the steps of 1
        // stay as they are.
        geometry.xmin = xMin;
        geometry.xmax = xMax;
        geometry.ymin = yMin;
        geometry.ymax = yMax;
    }
    // Has to follow the choice of limits, since the header takes its geometry from here.
    SetRunHeaderGeometry(header, geometry, 2);
    std::string why;
    // At most one buffer decides the writer: integer counts win when present, otherwise the float
    // values are written.
    const int written = spectrumBuffers.counts.empty()
                            ? spectrum.WriteAsciiFloat(spectrumBuffers.values, header, &geometry, &why)
                            : spectrum.WriteAsciiInt(spectrumBuffers.counts, header, &geometry, &why);
    return written < 0 ? Failed(error, why) : true;
}

bool TMyPlot::SaveSpectrum2D(const std::string& fileName, bool physicalRanges, int& runCounter,
                             std::string* error) const
{
    return SaveSpectrum2D(fileName, physicalRanges, LocalNow(), runCounter, error);
}

} // namespace zefo
