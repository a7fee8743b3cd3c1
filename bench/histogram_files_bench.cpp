// Reading a 1024 x 1024 two-dimensional spectrum as the plots load it: a TEVAN run file row by row
// (aim: under 50 ms) and the same counts as laboratory text read whole (aim: under 1 s).
#include "analysis/histogram_record.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zefo;

// Times the reading of one synthetic spectrum in two file forms. On first use the fixture computes
// the cells, writes them as a binary run file and then as text, and keeps both paths for the rest
// of the process. Both benchmarks fetch the fixture before their timed loop, so the writing stays
// out of the figures. Each pass builds a new reader object, so the opening of the file is part of
// the measured time.
constexpr int kSide = 1024;

// The two files, written once into a folder of their own and removed at exit.
struct SpectrumFiles {
    std::filesystem::path folder, tevan, text;
    SpectrumGeometry geometry{kSide, kSide, 0, kSide - 1, 0, kSide - 1, 1, 1};

    SpectrumFiles()
    {
        // The process number in the name keeps two runs at the same time from writing into, or
        // removing, each other's folder.
        folder = std::filesystem::temp_directory_path() / ("spectrum_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        tevan = folder / "run.2d";
        text = folder / "run.spa";
        // A peak over a flat floor: every cell non-zero, as a measured spectrum.
        std::vector<float> cells(static_cast<std::size_t>(kSide) * kSide);
        std::vector<std::int16_t> words(cells.size());
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int dx = x - 512, dy = y - 400;
                // Integer arithmetic throughout: the centre (512, 400) gives 3 + 20000 / 1 =
                // 20003, which still fits the 16-bit words, and the far corner (0, 1023) gives 3 +
                // 20000 / 10161 = 4.
                const int v = 3 + 20000 / (1 + (dx * dx + dy * dy) / 64);
                cells[static_cast<std::size_t>(y) * kSide + x] = static_cast<float>(v);
                words[static_cast<std::size_t>(y) * kSide + x] = static_cast<std::int16_t>(v);
            }
        std::tm now{};
        int counter = 1;
        G_spectre binary(2, 3, G_spectre::kWord);
        binary.SetName(tevan.string());
        RunHeader header;
        MakeRunHeader(header, binary, now, counter);
        SetRunHeaderGeometry(header, geometry, 2);
        int offset = 0;
        // The chain stops at the first step that fails. Aborting keeps the benchmarks from timing
        // an incomplete file, but skips the destructor, so the folder then stays behind.
        if (binary.CreateCells(header, geometry, nullptr) != 0 ||
            binary.WriteCells(cells.data(), static_cast<long>(cells.size()), offset, nullptr) < 0 ||
            binary.CommitCells(nullptr) != 0)
            std::abort();
        G_spectre laboratory(2, 0, G_spectre::kWord);
        laboratory.SetName(text.string());
        if (laboratory.WriteAsciiInt(words, header, &geometry, nullptr) != G_spectre::kTextScanned)
            std::abort();
    }
    ~SpectrumFiles() { std::filesystem::remove_all(folder); }
};

const SpectrumFiles& Files()
{
    // The library may call a benchmark function several times to settle its iteration count; the
    // local static still writes the files once.
    static const SpectrumFiles files;
    return files;
}

void BM_ReadTevanRowByRow(benchmark::State& state)
{
    const SpectrumFiles& files = Files();
    std::vector<std::int16_t> cells(static_cast<std::size_t>(kSide) * kSide);
    for (auto _ : state) {
        G_spectre spectrum(2, 3, G_spectre::kWord);
        spectrum.SetName(files.tevan.string());
        SpectrumGeometry g;
        RunHeader header;
        std::tm now{};
        int counter = 1;
        if (spectrum.Open(g, header, now, counter, nullptr) != 0)
            state.SkipWithError("the run file does not open");
        int offset = 0;
        // Row y starts at y * g.nx, so row 2 begins at cell 2048. The loop never changes offset
        // itself; moving on through the file is left to the read calls.
        for (int y = 0; y < g.ny; ++y)
            spectrum.ReadCells2D(cells.data() + static_cast<std::size_t>(y) * g.nx, g.nx, offset, nullptr);
        spectrum.Close();
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_ReadTevanRowByRow)->Unit(benchmark::kMillisecond);

void BM_ReadLaboratoryTextWhole(benchmark::State& state)
{
    const SpectrumFiles& files = Files();
    std::vector<std::int16_t> cells;
    for (auto _ : state) {
        G_spectre spectrum(2, 0, G_spectre::kWord);
        spectrum.SetName(files.text.string());
        SpectrumGeometry g;
        RunHeader header;
        std::tm now{};
        int counter = 1;
        // Success for text is kTextScanned, not the 0 expected of the binary file, and ReadAscii
        // runs only after Open has returned it.
        if (spectrum.Open(g, header, now, counter, nullptr) != G_spectre::kTextScanned ||
            spectrum.ReadAscii(cells, g, nullptr) != G_spectre::kTextScanned)
            state.SkipWithError("the text spectrum does not read");
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_ReadLaboratoryTextWhole)->Unit(benchmark::kMillisecond);

} // namespace
