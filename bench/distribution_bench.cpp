// The distributions on the transport's hot path: copies, re-binning onto another grid, interpolation,
// moments, Simpson integrals, folds and the resampling of tabulated spectra. Each benchmark reports the heap
// allocations per iteration ("allocs"), which should stay at the value arrays the operation hands out.
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "numerics/change_of_variable_workspace.h"
#include "numerics/fold_workspace.h"
#include "nucdata/distrFour.h"
#include "options/Options.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

zefo::distribution gaussian256()
{
    zefo::distribution d(-5.0, 15.0, 256, "MeV/u", "energy");
    for (int i = 0; i <= 256; ++i) {
        const double x = d.GetX(i);
        d.SetBin(i, std::exp(-(x - 4.0) * (x - 4.0) / 8.0));
    }
    return d;
}

// Allocations per iteration over the benchmark's loop.
class AllocationCounter {
public:
    AllocationCounter() : m_start(g_allocations.load()) {}
    void report(benchmark::State& state) const
    {
        state.counters["allocs"] =
            static_cast<double>(g_allocations.load() - m_start) / static_cast<double>(state.iterations());
    }
private:
    long m_start;
};

} // namespace

// Counting replacements of the global allocation functions (malloc and free underneath, matched here).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

// Copy, re-bin onto another grid (other range and bin count) and integrate: what the transport does to a
// spectrum at every block. range(0): interpolation order.
static void BM_Distribution_RebinAndIntegrate(benchmark::State& state)
{
    const zefo::distribution source = gaussian256();
    const zefo::distribution grid(-2.0, 12.0, 200);
    const int order = static_cast<int>(state.range(0));
    const AllocationCounter counter;
    for (auto _ : state) {
        zefo::distribution work(source);
        work.Rebin(grid, order, false);
        benchmark::DoNotOptimize(work.IntegralSimpson());
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution_RebinAndIntegrate)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

static void BM_Distribution_Copy(benchmark::State& state)
{
    const zefo::distribution source = gaussian256();
    const AllocationCounter counter;
    for (auto _ : state) {
        zefo::distribution copy(source);
        benchmark::DoNotOptimize(copy.GetValues());
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution_Copy);

// Assign onto a distribution of the same bin count reuses its value array.
static void BM_Distribution_AssignSameSize(benchmark::State& state)
{
    const zefo::distribution source = gaussian256();
    zefo::distribution target(0.0, 1.0, 256);
    const AllocationCounter counter;
    for (auto _ : state) {
        target.Assign(source);
        benchmark::DoNotOptimize(target.GetValues());
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution_AssignSameSize);

// One value between grid points. range(0): interpolation order.
static void BM_Distribution_Interpolate(benchmark::State& state)
{
    zefo::distribution d = gaussian256();
    const int order = static_cast<int>(state.range(0));
    double x = -5.0;
    const AllocationCounter counter;
    for (auto _ : state) {
        x += 0.0137;
        if (x > 15.0)
            x = -5.0;
        benchmark::DoNotOptimize(d.Interpolate(x, order, false));
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution_Interpolate)->Arg(1)->Arg(3)->Arg(4);

// Mean and sigma recomputed after each change of the values.
static void BM_Distribution_MeanSigma(benchmark::State& state)
{
    zefo::distribution d = gaussian256();
    const AllocationCounter counter;
    for (auto _ : state) {
        d.ResetStatistics();
        benchmark::DoNotOptimize(d.Mean() + d.Sigma());
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution_MeanSigma);

static void BM_Distribution_IntegralSimpson(benchmark::State& state)
{
    const zefo::distribution d = gaussian256();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.IntegralSimpson());
}
BENCHMARK(BM_Distribution_IntegralSimpson);

// Folds run once per block per fragment: two 256-point Gaussians into a 256-point result.
static void BM_Distribution_FoldTransform(benchmark::State& state)
{
    zefo::distribution a(0.0, 1.0, 256), b(0.0, 1.0, 256), result(0.0, 1.0, 256);
    a.SetGauss(-4.0, 4.0, 1.0, 0.8);
    b.SetGauss(-3.0, 3.0, 2.0, 0.5);
    zefo::distribution* list[] = {&a, &b};
    const AllocationCounter counter;
    for (auto _ : state) {
        result.FoldMany(2, list, 3, false, 0);
        benchmark::DoNotOptimize(result.GetValues());
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution_FoldTransform)->Unit(benchmark::kMicrosecond);

// A fold of the matter steps' kind: four 64-bin Gaussians of different widths and ranges, each re-binned by
// its cubic spline onto the result's grid (order 4) before the transforms, with a kept workspace.
static void BM_Distribution_FoldBySpline(benchmark::State& state)
{
    zefo::distribution parts[4] = {{0.0, 1.0, 64}, {0.0, 1.0, 64}, {0.0, 1.0, 64}, {0.0, 1.0, 64}};
    for (int k = 0; k < 4; ++k)
        parts[k].SetGauss(-2.0 - k, 2.0 + 0.5 * k, 0.1 * k, 0.4 + 0.2 * k);
    zefo::distribution* list[] = {&parts[0], &parts[1], &parts[2], &parts[3]};
    zefo::distribution result(0.0, 1.0, 64);
    zefo::FoldWorkspace work;
    result.FoldMany(4, list, 4, false, 0, work);
    const AllocationCounter counter;
    for (auto _ : state) {
        result.FoldMany(4, list, 4, false, 0, work);
        benchmark::DoNotOptimize(result.GetValues());
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution_FoldBySpline)->Unit(benchmark::kMicrosecond);

// The re-alignment step's spread of a 64-bin energy spectrum: every positive point a two-sided Gaussian of
// its own widths (one to three bins left, two to five right), summed with the points' values as weights.
static void BM_Distribution_FoldWithVariableGauss(benchmark::State& state)
{
    zefo::distribution spectrum(100.0, 140.0, 64);
    std::vector<double> left(65), right(65);
    for (int i = 0; i <= 64; ++i) {
        const double x = spectrum.GetX(i);
        spectrum.SetBin(i, x > 110.0 && x < 130.0 ? std::exp(-(x - 120.0) * (x - 120.0) / 18.0) : 0.0);
        left[static_cast<std::size_t>(i)] = 0.625 * (1.0 + (i % 3));
        right[static_cast<std::size_t>(i)] = 0.625 * (2.0 + (i % 4));
    }
    zefo::distribution folded(spectrum);
    for (auto _ : state) {
        folded.Assign(spectrum);
        folded.FoldWithVariableGauss(left.data(), right.data(), false);
        benchmark::DoNotOptimize(folded.GetValues());
    }
}
BENCHMARK(BM_Distribution_FoldWithVariableGauss)->Unit(benchmark::kMicrosecond);

// range(0): interpolation order of the shifted copies.
static void BM_Distribution_FoldDirect(benchmark::State& state)
{
    zefo::distribution a(0.0, 1.0, 256), b(0.0, 1.0, 256), result(0.0, 1.0, 256);
    a.SetGauss(-4.0, 4.0, 1.0, 0.8);
    b.SetGauss(-3.0, 3.0, 2.0, 0.5);
    zefo::distribution* pair[] = {&a, &b};
    const int order = static_cast<int>(state.range(0));
    const AllocationCounter counter;
    for (auto _ : state) {
        result.FoldPair(pair, order, false, 0);
        benchmark::DoNotOptimize(result.GetValues());
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution_FoldDirect)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// A tabulated 256-point spectrum on an uneven grid, evaluated onto another grid. range(0): order.
static void BM_Distribution2_ResampleOntoGrid(benchmark::State& state)
{
    zefo::distribution2 source(0.0, 1.0, 256), grid(0.0, 1.0, 256);
    std::vector<double> x(257), y(257), other(257);
    for (int i = 0; i <= 256; ++i) {
        const double t = i / 256.0;
        x[static_cast<std::size_t>(i)] = 20.0 * t * t;
        y[static_cast<std::size_t>(i)] = std::exp(-(x[static_cast<std::size_t>(i)] - 6.0) *
                                                  (x[static_cast<std::size_t>(i)] - 6.0) / 8.0);
        other[static_cast<std::size_t>(i)] = 1.0 + 17.0 * t;
    }
    source.SetGrid(x.data());
    source.SetValues(y.data());
    grid.SetGrid(other.data());
    const int order = static_cast<int>(state.range(0));
    const AllocationCounter counter;
    for (auto _ : state) {
        zefo::distribution2 work(source);
        work.ResampleOntoGrid(grid, order, false, true, false);
        benchmark::DoNotOptimize(work.Integral());
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution2_ResampleOntoGrid)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// A coordinate set's linear spectra (thirteen, 257 points on one uneven grid) resampled together onto an
// even axis grid, as a set brings its spectra to a new axis range: the intervals are found once per call.
// The iterations alternate between two axis ranges so that every call moves the spectra to another grid.
// Argument 1: the spectra are 0 outside the middle half of the grid, as a transported set's spectra are
// beyond its intensity's range.
static void BM_Distribution2_ResampleLinearOntoGrid(benchmark::State& state)
{
    const bool tails = state.range(0) != 0;
    constexpr int kSetPoints = 256, kSetSpectra = 13;
    std::vector<double> x(kSetPoints + 1), y(kSetPoints + 1);
    for (int i = 0; i <= kSetPoints; ++i) {
        const double t = i / static_cast<double>(kSetPoints);
        x[static_cast<std::size_t>(i)] = 20.0 * t * t;
    }
    std::vector<zefo::distribution2> spectra;
    for (int k = 0; k < kSetSpectra; ++k) {
        spectra.emplace_back(0.0, 1.0, kSetPoints);
        for (int i = 0; i <= kSetPoints; ++i) {
            const double u = x[static_cast<std::size_t>(i)] - 2.0 - 0.5 * k;
            y[static_cast<std::size_t>(i)] = std::exp(-u * u / 8.0) - 0.01 * k;
            if (tails && (4 * i < kSetPoints || 4 * i > 3 * kSetPoints))
                y[static_cast<std::size_t>(i)] = 0.0;
        }
        spectra.back().SetGrid(x.data());
        spectra.back().SetValues(y.data());
    }
    std::vector<zefo::distribution2*> list;
    for (zefo::distribution2& d : spectra)
        list.push_back(&d);
    zefo::distribution2 axisA(0.0, 1.0, kSetPoints), axisB(0.0, 1.0, kSetPoints);
    axisA.SetRange(1.0, 18.0);
    axisB.SetRange(0.5, 19.5);
    zefo::distribution2::SharedIntervals shared;
    bool toA = true;
    const AllocationCounter counter;
    for (auto _ : state) {
        zefo::distribution2::ResampleLinearOntoGrid(list.data(), kSetSpectra, toA ? axisA : axisB, false, true,
                                                    shared);
        toA = !toA;
        benchmark::DoNotOptimize(spectra.back().GetValues());
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution2_ResampleLinearOntoGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A momentum spectrum (256 bins) re-expressed in another variable through the spline route of the change
// of variable, with the caller's workspace, as the energy steps convert a fragment's spectra: three spline
// look-ups per new point.
static void BM_Distribution2_ChangeVariableBySpline(benchmark::State& state)
{
    constexpr int kPoints = 256;
    zefo::distribution2 source(1.0, 3.0, kPoints);
    std::vector<double> u(kPoints + 1);
    for (int i = 0; i <= kPoints; ++i) {
        const double p = source.GetGridX(i);
        source.SetBin(i, std::exp(-(p - 2.0) * (p - 2.0) / 0.1));
        u[static_cast<std::size_t>(i)] = std::sqrt(p * p + 1.0) - 1.0;   // a kinetic energy of the momentum
    }
    zefo::ChangeOfVariableWorkspace work;
    zefo::distribution2 d(source);
    std::vector<double> mapped(u);
    const AllocationCounter counter;
    for (auto _ : state) {
        d = source;
        mapped = u;
        benchmark::DoNotOptimize(d.ChangeVariable(mapped.data(), 1, nullptr, false, work));
    }
    counter.report(state);
}
BENCHMARK(BM_Distribution2_ChangeVariableBySpline)->Unit(benchmark::kMicrosecond);

// A fragment's coordinate set as the target block keeps it (64 bins, 15 coordinates, momentum axis over 1000
// - 1100 MeV/c, X and Y centroids rising with the momentum). Rebuild: the block's reset for every fragment
// it transports (the spectra take a new one's state in their own storage); AxisRoundTrip: a slit's change
// of axis to X and back to momentum, the spectra resampled each time and named again (argument 1: X falls
// with the momentum, so that each change of axis turns the grid around). Most coordinates stay 0, as the
// line leaves them.
namespace {

zefo::distrFour coordinateSet(const zefo::Options& options, bool falling = false)
{
    zefo::distrFour set(options, zefo::distrFour::kCoordinateCount, 0);
    zefo::distribution2& axis = set.Spectrum(zefo::distrFour::kMomentum);
    axis.SetRange(1000.0, 1100.0);
    set.AlignAll();
    const int n = set.Bins();
    for (int j = 0; j <= n; ++j) {
        const double u = static_cast<double>(j) / n;
        set.Spectrum(zefo::distrFour::kIntensity).SetBin(j, std::exp(-(u - 0.5) * (u - 0.5) * 20.0));
        set.Spectrum(zefo::distrFour::kX).SetBin(j, falling ? 3.0 - 6.0 * u : -3.0 + 6.0 * u);
        set.Spectrum(zefo::distrFour::kY).SetBin(j, 1e-5 * j);
    }
    return set;
}

} // namespace

static void BM_CoordinateSet_Rebuild(benchmark::State& state)
{
    zefo::Options options;
    options.values.Distribution_NPsimple = 64;
    zefo::distrFour set = coordinateSet(options);
    set.Rebuild(options);
    const AllocationCounter allocations;
    for (auto _ : state) {
        set.Rebuild(options);
        benchmark::DoNotOptimize(set.Spectrum(0).GetValues());
    }
    allocations.report(state);
}
BENCHMARK(BM_CoordinateSet_Rebuild)->Unit(benchmark::kMicrosecond);

static void BM_CoordinateSet_AxisRoundTrip(benchmark::State& state)
{
    zefo::Options options;
    options.values.Distribution_NPsimple = 64;
    const zefo::distrFour start = coordinateSet(options, state.range(0) != 0);
    zefo::distrFour set(start);
    const AllocationCounter allocations;
    for (auto _ : state) {
        state.PauseTiming();
        set.Assign(start);
        state.ResumeTiming();
        set.SetAxis(zefo::distrFour::kX, true);
        set.SetAxis(zefo::distrFour::kMomentum, true);
        benchmark::DoNotOptimize(set.Spectrum(0).GetValues());
    }
    allocations.report(state);
}
BENCHMARK(BM_CoordinateSet_AxisRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The optics step's entrance set synchronised again on the axis it already has (ClearReady and SyncToAxis):
// the non-zero range of the intensity on a rising axis, the grids' shapes and the resamplings that keep
// every value.
static void BM_CoordinateSet_SyncAgainOnItsAxis(benchmark::State& state)
{
    zefo::Options options;
    options.values.Distribution_NPsimple = 64;
    zefo::distrFour set = coordinateSet(options);
    set.SetAxis(zefo::distrFour::kMomentum, true);
    const AllocationCounter allocations;
    for (auto _ : state) {
        set.ClearReady();
        set.SyncToAxis();
        benchmark::DoNotOptimize(set.Spectrum(0).GetValues());
    }
    allocations.report(state);
}
BENCHMARK(BM_CoordinateSet_SyncAgainOnItsAxis)->Unit(benchmark::kMicrosecond);
