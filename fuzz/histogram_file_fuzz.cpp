// Spectrum files of every format: the first byte chooses the format (0-6 the two-dimensional kinds,
// 7-12 the one-dimensional kinds 0-5), the rest is the file. Open, then the reader the plots use for
// that format: a failure leaves the caller's cells untouched, a success fills exactly nx (x ny) of them.
#include "fuzz_support.h"

#include "analysis/histogram_record.h"

#include <ctime>
#include <vector>

using namespace zefo;

namespace {

// Cells read at most per input, so that a large valid header costs time but not minutes.
constexpr long kCellBudget = 1L << 20;

// Expects an opened spectrum. Binary files are read row by row up to the budget; text files are
// read whole if they fit the budget, and then, except for kind 6, one row by itself.
void ReadTwoDimensional(G_spectre& spectrum, const SpectrumGeometry& g)
{
    // Widened before multiplying, so that the product is not formed in a narrower type.
    const long cells = static_cast<long>(g.nx) * g.ny;
    fuzz::Require(g.nx >= 1 && g.ny >= 1 && cells <= kMaxSpectrumCells, "spectrum: an opened file beyond the caps");
    std::string error;
    if (spectrum.Binary()) {
        std::vector<std::int16_t> row(static_cast<std::size_t>(g.nx));
        int offset = 0;
        // The budget is tested before a row, not within it: with nx = 700,000 two rows are read,
        // 1.4 million cells, before the loop stops.
        for (long y = 0, read = 0; y < g.ny && read < kCellBudget; ++y, read += g.nx)
            if (spectrum.ReadCells2D(row.data(), g.nx, offset, &error) < 0) {
                // A file shorter than its header promises is an ordinary input here; it ends the
                // loop but must be explained.
                fuzz::Require(!error.empty(), "spectrum: a failed binary read without a message");
                break;
            }
        return;
    }
    if (cells <= kCellBudget) {
        std::vector<std::int16_t> all;
        const int code = spectrum.ReadAscii(all, g, &error);
        // All or nothing: a scan that succeeds gives exactly nx x ny cells, and any other code
        // must leave the vector empty.
        fuzz::Require(code == G_spectre::kTextScanned ? all.size() == static_cast<std::size_t>(cells) : all.empty(),
                      "spectrum: the cells read do not match nx x ny");
    }
    if (spectrum.Kind() != 6) {
        std::vector<std::int16_t> row;
        // The last row has the index ny - 1, so a file with a single row is asked for row 0. This
        // read holds one row only, so it also runs on files too large for the whole read above.
        const int code = spectrum.ReadAscii2D(row, g.ny - 1, g, &error);
        fuzz::Require(code == G_spectre::kTextScanned ? row.size() == static_cast<std::size_t>(g.nx) : row.empty(),
                      "spectrum: the row read does not match nx");
    }
}

// Binary files go through the float reader and then the integer reader; text files yield positions
// and contents, which must both be complete or both be empty.
void ReadOneDimensional(G_spectre& spectrum, const SpectrumGeometry& g)
{
    fuzz::Require(g.nx >= 1 && g.nx <= kMaxSpectrumCells, "spectrum: an opened file beyond the caps");
    std::string error;
    if (spectrum.Binary()) {
        std::vector<float> contents(static_cast<std::size_t>(std::min<long>(g.nx, kCellBudget)));
        std::vector<std::int32_t> counts(contents.size());
        int offset = 0;
        // Each reader gets half the cells, and the offset variable is handed on from the first to
        // the second. With nx = 10 that is 5 floats, then 5 integers; with nx = 1 both ask for
        // none. The integer read is skipped when the float read fails.
        if (spectrum.ReadCells(contents.data(), static_cast<long>(contents.size()) / 2, offset, &error) >= 0)
            spectrum.ReadCellsInt(counts.data(), static_cast<long>(counts.size()) / 2, offset, &error);
        return;
    }
    if (g.nx > kCellBudget)
        return;
    std::vector<float> positions, contents;
    const int code = spectrum.ReadRootMacro(positions, contents, g, &error);
    const std::size_t nx = static_cast<std::size_t>(g.nx);
    fuzz::Require(code == G_spectre::kTextScanned ? positions.size() == nx && contents.size() == nx
                                                  : positions.empty() && contents.empty(),
                  "spectrum: the channels read do not match nx");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // A byte of 9 gives one dimension, kind 2; a byte of 20 wraps to 7, which is one dimension,
    // kind 0.
    const int choice = data[0] % 13;
    const int dimension = choice < 7 ? 2 : 1, kind = choice < 7 ? choice : choice - 7;
    // The choosing byte is not part of the file, so an input of one byte makes an empty file.
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.spectrum", data + 1, size - 1);
    G_spectre spectrum(dimension, 0, G_spectre::kWord);
    spectrum.SetKind(kind);
    spectrum.SetName(in.string());
    SpectrumGeometry g;
    RunHeader header{};
    // A zeroed time instead of the clock keeps a run repeatable from its input alone.
    std::tm now{};
    int runCounter = 1;
    std::string error;
    const int opened = spectrum.Open(g, header, now, runCounter, &error);
    if (opened < 0) {
        fuzz::Require(!error.empty(), "spectrum: a refused file without a message");
        return 0;
    }
    // The dimension is asked of the opened spectrum, not taken from the choice above.
    if (spectrum.Dimension() == 2)
        ReadTwoDimensional(spectrum, g);
    else
        ReadOneDimensional(spectrum, g);
    spectrum.Close();
    return 0;
}
