// The radiation-residue calculator window (offscreen) on the installation's chart:
// - "Calculate" to the refreshed window for a uranium implant (238U, kept as primordial, and 230U, whose
//   alpha chain runs down to lead): the run, the cells and the result buttons; should stay under 5 s;
// - one full repaint of a residue plot of 20 curves of 201 points (the points of the default settings:
//   100 irradiation and 100 decay times) on log-log axes with its legend box, the IT band and the three
//   label lines; should stay under 50 ms.
#include "bench_session.h"

#include "nucdata/Celement.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot_paint.h"
#include "qt_bench_main.h"
#include "radioactivity/ui/TRadiationCalculatorDlg.h"
#include "session/Session.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

constexpr int kWidth = 1600, kHeight = 900;

void BM_CalculateToRefreshedWindow(benchmark::State& state)   // range(0): N of the uranium implant
{
    bench::InstalledSession session;
    Session& s = session.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    s.options.values.RadiationRes_IrrRate = 1e6;
    s.options.values.RadiationRes_IrrTime = 1.0;
    s.options.values.RadiationRes_DecayTime = 100.0;
    Celement uranium(92, static_cast<int>(state.range(0)), 92, 0);
    TRadiationCalculatorDlg dlg(nullptr, s, uranium);
    dlg.show();   // the set-up builds the chart chain once, as at the window's first opening
    int code = 0;
    for (auto _ : state)
        code = dlg.Calculate();
    state.counters["code"] = code;
    state.counters["residues"] = static_cast<double>(dlg.calculator().result().residueCodes.size());
}
BENCHMARK(BM_CalculateToRefreshedWindow)->Arg(146)->Arg(138)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepaintResiduePlot20Curves(benchmark::State& state)
{
    Options options;
    PlotWindowModel window(kGraphVariable, 2, options.DefaultPlotTextSize);
    window.CreatePlots(1, false, options);
    TMyPlot& p = *window.plots[0];
    // Atoms of 20 residues on the result grid: 1e-8 s .. IT = 1 s, then to IT + DT = 101 s.
    std::vector<distribution2> curves;
    std::vector<std::string> names;
    for (int k = 0; k < 20; ++k) {
        distribution2 c(0.0, 1.0, 200);
        for (int i = 0; i <= 200; ++i) {
            const double t = i <= 100 ? 1e-8 * std::pow(1e8, i / 100.0) : std::pow(101.0, (i - 100) / 100.0);
            c.SetPoint(i, t, 1e6 * (k + 1) * (1.0 - std::exp(-t / (k + 1.0))));
        }
        curves.push_back(c);
        names.push_back(Celement(82 + k % 10, 120 + k, 82 + k % 10, 0).Name(10));
    }
    std::vector<const distribution2*> sets;
    std::vector<const char*> labels;
    std::vector<double> weights(curves.size(), 1.0);
    for (std::size_t k = 0; k < curves.size(); ++k) {
        sets.push_back(&curves[k]);
        labels.push_back(names[k].c_str());
    }
    p.SetFrame(0, 1000, 1000, 0, 1, 0.001, 111.1, 1e-3, 2.3e7, true, true, true);
    p.AttachDistributions2(20, sets.data(), labels.data(), weights.data(), 1, true, 1, false);
    p.SetAxisTitles("Time [sec]", "Number of atomes");
    p.SetXBand(1e-6, 1.0);
    window.SetPlotTitle("Evolution of Radiation Residue Yield");
    window.SetLabel("Initial isotope:  ^{230}U", 0);
    window.SetLabel("Irradiation Time (IT) = 1.00e+00 sec;   Decay Time (DT) = 1.00e+02 sec", 1);
    window.SetLabel("Model=\"ODE\", N~Implant~=100, N~Resid~=100", 2);

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    PlotWindowPaint paint;
    paint.mainCaption = "ZEFO++";
    paint.option = &options.option;
    window.ResizeTexts(kWidth, kHeight, false, options.DefaultPlotTextSize);
    for (auto _ : state) {
        bench::PaintOnce(window, image, paint);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RepaintResiduePlot20Curves)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
