// The chart of nuclides (offscreen):
// - a full repaint of the visible chart at 1920 x 1080 around 132Sn with a store of 2000 calculated nuclei;
// - one page scroll and its repaint;
// - the cells of every nucleus of the status grid (what a cell shows, without drawing).
#include "nucdata/nuclear_data_in_force.h"
#include "qt_bench_main.h"

#include "bench_session.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/ui/CommandTarget.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"
#include "views/ProgramFonts.h"
#include "views/calculation_commands.h"
#include "views/chart_cells.h"
#include "views/ui/TIsoTable.h"

#include <QImage>

#include <memory>

using namespace zefo;

namespace {

// Members are destroyed in reverse order of declaration, so the chart goes before the fonts and
// the session it was built from.
struct Fixture {
    bench::InstalledSession session;
    ProgramFonts fonts = MakeProgramFonts(96);
    std::unique_ptr<TIsoTable> chart;

    Fixture()
    {
        // 50 values of Z with 40 values of N each, from N = Z to Z + 39, give the 2000 stored
        // nuclei.
        for (int Z = 20; Z < 70; ++Z)
            for (int N = Z; N < Z + 40; ++N) {
                auto entry = std::make_unique<Ccalc>(Z, N);
                entry->SizeValueArray();
                entry->SizeChargeStates();
                // The rate falls with the neutron excess, from 1000 at N = Z to 25 at N = Z + 39,
                // so the entries differ along each row.
                entry->SetValue(Ccalc::kProductionRate, 1e3 / (1 + N - Z));
                entry->SetValue(Ccalc::kTotalTransmission, 0.3);
                CalculatedFragments().fragments.push_back(std::move(entry));
            }
        chart = std::make_unique<TIsoTable>(nullptr, fonts, session.state());
        chart->resize(1920, 1080);
        chart->show();
        SelectedFragment(session.state().lineSetup).AssignFullyStripped(Celement(50, 82, 50, 0));
        SendCommand(chart.get(), TIsoTable::kCmRedraw);
    }
};

// Built on the first call and then shared by the benchmarks, so the cost of filling the store and
// creating the chart falls outside their timed loops.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ChartRepaint(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Grabbing renders the widget into a pixmap without needing a screen; the conversion to an
        // image is part of the measured time.
        QImage image = f.chart->viewport()->grab().toImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChartRepaint)->Unit(benchmark::kMillisecond);

void BM_ChartPageScroll(benchmark::State& state)
{
    Fixture& f = fixture();
    int command = 213;
    for (auto _ : state) {
        SendCommand(f.chart.get(), command);
        // The commands alternate 213, 212, 213 and so on, so no iteration repeats the scroll
        // command of the one before.
        command = command == 213 ? 212 : 213;
        QImage image = f.chart->viewport()->grab().toImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChartPageScroll)->Unit(benchmark::kMillisecond);

void BM_AllChartCells(benchmark::State& state)
{
    Fixture& f = fixture();
    Session& s = f.session.state();
    int cells = 0;
    const std::vector<int> isomers = IsomerTableNuclei();
    for (auto _ : state) {
        // The index is rebuilt in every iteration and so counts towards the time, while the isomer
        // list is made once before the loop.
        const ChartStoreIndex index(CalculatedFragments());
        const ChartCellSources sources{s.options, s.nuclear, s.lineSetup, CalculatedFragments(), index, &isomers};
        // Restarted for each pass, so the counter reports the cells of one pass and not a sum over
        // iterations.
        cells = 0;
        for (int Z = 1; Z <= ChartGeometry::kRows; ++Z)
            for (int N = 0; N <= ChartGeometry::kColumns; ++N)
                if (IsotopeStatusAt(Z, N) > 0) {
                    const ChartCell cell = ChartCellOf(Z, N, 73, 63, sources);
                    benchmark::DoNotOptimize(cell.values);
                    ++cells;
                }
    }
    state.counters["cells"] = cells;
}
BENCHMARK(BM_AllChartCells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The static fixture would otherwise keep its chart until after main returns, and a widget
    // must not outlive the Qt application object.
    return bench::RunQtBenchmarks(argc, argv, [] { fixture().chart.reset(); });
}
