// The peak search of a 1024 x 1024 two-dimensional spectrum holding 50 Gaussian peaks (sigma 3 channels,
// heights 200 to 1000 counts, noise-free), aim: under 2 s for the whole search:
// - the line pass (smoothing, moment detector and line peaks of all 1024 lines), from the rows in memory;
// - the chaining (two-dimensional peaks from the line peaks, their separation and moments);
// - the whole run on the spectrum file (a plain-column text file with its three header lines): reading,
//   both passes, the result table and a model spectrum.
#include "analysis/PeakSearch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace zefo;

namespace {

constexpr int kSide = 1024;
constexpr int kPeaks = 50;

struct FiftyPeaks {
    std::vector<float> cells;   // row y at y * kSide
    FiftyPeaks() : cells(static_cast<std::size_t>(kSide) * kSide, 0.0f)
    {
        // Peak places from a fixed linear congruential sequence, at least 20 channels from the edges.
        std::uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / double(1u << 24);
        };
        for (int p = 0; p < kPeaks; ++p) {
            const double cx = 20 + next() * (kSide - 40), cy = 20 + next() * (kSide - 40);
            const double height = 200 + 800 * next();
            for (int y = std::max(0, int(cy) - 15); y <= std::min(kSide - 1, int(cy) + 15); ++y)
                for (int x = std::max(0, int(cx) - 15); x <= std::min(kSide - 1, int(cx) + 15); ++x) {
                    const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    cells[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] +=
                        static_cast<float>(std::floor(height * std::exp(-d2 / 18.0)));
                }
        }
    }
};

const FiftyPeaks& Spectrum()
{
    static const FiftyPeaks spectrum;
    return spectrum;
}

PeakSearch NarrowSearch()
{
    PeakSearch search;
    search.settings.xsigma = search.settings.ysigma = 3.0;
    return search;
}

void LinePass(PeakSearch& search)
{
    const FiftyPeaks& s = Spectrum();
    search.ResetTables();
    search.ReserveLine(kSide);
    for (int j = 0; j < kSide; ++j) {
        search.currentLine = j;
        search.n = kSide;
        for (int i = 0; i < kSide; ++i) {
            search.LinePos[static_cast<std::size_t>(i)] = static_cast<float>(i);
            search.Raw[static_cast<std::size_t>(i)] = s.cells[static_cast<std::size_t>(j) * kSide + static_cast<std::size_t>(i)];
        }
        search.SmoothLine();
        search.LocalMoments();
        search.FindPeaksInLine();
    }
}

std::vector<float> LineYs()
{
    std::vector<float> ys(kSide);
    for (int j = 0; j < kSide; ++j)
        ys[static_cast<std::size_t>(j)] = static_cast<float>(j);
    return ys;
}

} // namespace

static void BM_PeakSearch_LinePass(benchmark::State& state)
{
    PeakSearch search = NarrowSearch();
    for (auto _ : state) {
        LinePass(search);
        benchmark::DoNotOptimize(search.linePeaks.size());
    }
    state.counters["linePeaks"] = static_cast<double>(search.linePeaks.size());
}
BENCHMARK(BM_PeakSearch_LinePass)->Unit(benchmark::kMillisecond);

static void BM_PeakSearch_Chaining(benchmark::State& state)
{
    PeakSearch prepared = NarrowSearch();
    LinePass(prepared);
    prepared.MeanLineSigma();
    const std::vector<float> ys = LineYs();
    int good = 0;
    for (auto _ : state) {
        PeakSearch search = prepared;
        search.direction = 1;
        search.Build2DPeaks();
        search.Separate2DPeaks(ys);
        search.Fit2DPeaks(ys);
        search.MeanSigX();
        PeakResultTable(search, 2, &good);
        benchmark::DoNotOptimize(search.biPeaks.size());
    }
    state.counters["goodPeaks"] = good;
}
BENCHMARK(BM_PeakSearch_Chaining)->Unit(benchmark::kMillisecond);

static void BM_PeakSearch_WholeRun(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zefo_peak_search_bench";
    std::filesystem::create_directories(folder);
    const std::string input = (folder / "fifty.txt").string();
    G_spectre in(2, 4, G_spectre::kWord);
    in.SetKind(4);
    in.SetName(input);
    {
        std::vector<std::int16_t> words(Spectrum().cells.size());
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<std::int16_t>(Spectrum().cells[i]);
        const SpectrumGeometry g{kSide, kSide, 0.0, kSide - 1.0, 0.0, kSide - 1.0, 1.0, 1.0};
        RunHeader header{};
        std::tm now{};
        int counter = 1;
        MakeRunHeader(header, in, now, counter);
        SetRunHeaderGeometry(header, g, 2);
        std::string why;
        if (in.WriteAsciiInt(words, header, &g, &why) < 0) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    G_spectre out(2, 4, G_spectre::kWord);
    out.CopyFrom(in);
    out.SetName((folder / "fiftyb.txt").string());
    int good = 0;
    for (auto _ : state) {
        PeakSearch search = NarrowSearch();
        PeakSearchFiles files{&in, &out, (folder / "fifty.bir").string(), true};
        PeakSearchOutcome outcome;
        if (RunPeakSearch(search, files, std::tm{}, {}, outcome) != kPeakSearchDone) {
            state.SkipWithError(outcome.error.c_str());
            break;
        }
        good = outcome.goodPeaks;
    }
    state.counters["goodPeaks"] = good;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PeakSearch_WholeRun)->Unit(benchmark::kMillisecond);
