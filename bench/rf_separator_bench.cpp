// The RF separator optimisation on the 48Ca separator tuned to 42Si with an RF separator behind D2, with
// the program's own services and no windows: a 5 x 5 grid of phase shift against slit width, a 7 x 7
// rectangle of nuclei calculated into the store at each point (with the primary beam). The counters give
// what the scan adds to the same number of bare area calculations (tuning, slit and phase set, the figures
// and the log) in percent, and how long ESC takes to end the scan once pressed inside an area calculation.
#include "dialogs/optics/rf_scan_grid.h"
#include "dialogs/optics/rf_scan_program.h"
#include "nucdata/Creglage.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "views/calculation_commands.h"

#include "dialogs/optics/rf_separator_blocks.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace zefo;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

RfScanSettings separatorScan(BLOCK_Kicker& K, Session& s, int n, int d)
{
    s_datatw_options settings;
    settings.Tmin = 0.0, settings.Tmax = 180.0, settings.T_N = n;
    settings.Wmin = 2.0, settings.Wmax = 20.0, settings.W_N = n;
    settings.dP = settings.dN = d;
    const ScanRectangle box = RfScanRectangle(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN,
                                              d, d);
    s.windows.previousArea = {WindowFlags::AreaCorner{box.Zmax, box.Nmax},
                                  WindowFlags::AreaCorner{box.Zmin, box.Nmin}};
    RfScanSettings request;
    request.grid = RfScanGridOf(settings, 0);
    request.block = &K;
    request.rateLimit = 1e-30;
    return request;
}

void BM_RfSeparatorScanOnTheSeparator(benchmark::State& state)
{
    test::SeparatorFixture line;
    Session& s = line.state();
    BLOCK_Kicker& K = test::AddRfSeparator(line);
    K.SetTuningMode(0);
    const int n = static_cast<int>(state.range(0));
    const RfScanSettings request = separatorScan(K, s, n, static_cast<int>(state.range(1)));
    ProgramCalculationSteps steps(s);
    double scanSeconds = 0.0, areaSeconds = 0.0;
    const auto bareCalculations = [&](ProgramRfScanServices& services) {
        for (int p = 0; p < request.grid.Points(); ++p) {
            services.CalculateArea();
            services.CalculatePrimaryBeam();
            benchmark::DoNotOptimize(services.ReadRates().total);
        }
    };
    {
        // The tables and caches the calculations fill once, filled before either is timed.
        ProgramRfScanServices warm(s, steps, {}, K);
        RfScanGrid(request, warm, ScanHooks{});
    }
    for (auto _ : state) {
        ProgramRfScanServices services(s, steps, {}, K);
        // The same calculations bare: the store emptied, the rectangle and the primary beam, the rates read.
        auto start = std::chrono::steady_clock::now();
        bareCalculations(services);
        areaSeconds += secondsSince(start);
        start = std::chrono::steady_clock::now();
        const RfScanResult result = RfScanGrid(request, services, ScanHooks{});
        const std::string log = RfScanLogText(result);
        scanSeconds += secondsSince(start);
        benchmark::DoNotOptimize(log.size());
    }
    state.counters["points"] = request.grid.Points();
    state.counters["overhead_percent"] = areaSeconds > 0.0 ? 100.0 * (scanSeconds - areaSeconds) / areaSeconds : 0.0;
}

// ESC pressed inside the area calculation of point `range(0)`: the time until the scan has returned.
void BM_RfSeparatorScanAnswersEscape(benchmark::State& state)
{
    test::SeparatorFixture line;
    Session& s = line.state();
    BLOCK_Kicker& K = test::AddRfSeparator(line);
    K.SetTuningMode(0);
    const RfScanSettings request = separatorScan(K, s, 5, 3);
    ProgramCalculationSteps steps(s);
    const int escapeAt = static_cast<int>(state.range(0));

    // The key: pressed when armed; the area loop's "Cancel?" is answered Yes.
    class Key : public ScriptedUserHooks {
    public:
        bool checkEscapeBreak() override { return armed; }
        bool armed = false;
    } key;
    ScopedUserHooks installed(key);

    class EscapeInArea : public RfScanServices {
    public:
        EscapeInArea(RfScanServices& inner, Key& key, int at) : m_inner(inner), m_key(key), m_at(at) {}
        void Tune() override { m_inner.Tune(); }
        void CalculateArea() override
        {
            if (++m_points == m_at) {
                pressed = std::chrono::steady_clock::now();
                m_key.armed = true;
            }
            m_inner.CalculateArea();
        }
        void CalculatePrimaryBeam() override { m_inner.CalculatePrimaryBeam(); }
        TargetWedgeRates ReadRates() override { return m_inner.ReadRates(); }
        std::chrono::steady_clock::time_point pressed;

    private:
        RfScanServices& m_inner;
        Key& m_key;
        int m_at;
        int m_points = 0;
    };

    double answered = 0.0;
    for (auto _ : state) {
        key.armed = false;
        s.calculation.StopFlag = false;
        ProgramRfScanServices program(s, steps, {}, K);
        EscapeInArea services(program, key, escapeAt);
        ScanHooks hooks;
        hooks.escapePressed = [&s, &key] { return key.armed || s.calculation.StopFlag; };
        const RfScanResult result = RfScanGrid(request, services, hooks);
        answered = secondsSince(services.pressed);
        benchmark::DoNotOptimize(result.stopped);
    }
    s.calculation.StopFlag = false;
    state.counters["escape_answered_s"] = answered;
}

} // namespace

BENCHMARK(BM_RfSeparatorScanOnTheSeparator)->Args({5, 3})->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_RfSeparatorScanAnswersEscape)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);
