// The block optical matrix dialog (offscreen) and the outside map reader:
// - one recompute tick of the dialog on the last optical block of the sample document: the local grid read,
//   the global grid computed and drawn, the beam transported and shown;
// - one read of a fifth-order map of 500 coefficient lines into a block.
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/cosy_map.h"
#include "beamline/line_in_force.h"
#include "bench_session.h"
#include "dialogs/beamline/ui/TBlockOpticMatrixDlg.h"
#include "qt_bench_main.h"
#include "sample_document.h"

#include <QCoreApplication>

#include <cstdio>
#include <sstream>
#include <string>

using namespace zefo;

namespace {

void BM_BlockMatrix_RecalculateOnSample(benchmark::State& state)
{
    bench::InstalledSession session;
    Session& s = session.state();
    if (!bench::ReadSampleDocument(state, s))
        return;
    BLOCK_Optic* last = nullptr;
    for (BLOCK* b = s.lineSetup.line->head(); b; b = b->GetNext())
        if (BLOCK_Optic* optic = AsOptic(b); optic && optic->IsEnabled())
            last = optic;
    if (!last) {
        state.SkipWithError("the sample has no optical block");
        return;
    }
    last->SetSecondOrder(true);   // the tick then also follows the cumulative second order
    TBlockOpticMatrixDlg dlg(nullptr, *last, &s.lineSetup.line->Optics().beam);
    dlg.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        dlg.Recalculate();
    dlg.reject();
}
BENCHMARK(BM_BlockMatrix_RecalculateOnSample)->Unit(benchmark::kMicrosecond);

// 500 coefficient lines of orders 1 to 5 (every exponent field that adds up to the order, repeated).
std::string fifthOrderMap()
{
    std::string text = "     I  COEFFICIENT            ORDER EXPONENTS\n";
    int lines = 0;
    char buffer[160];
    while (lines < 500) {
        for (int code = 0; code < 1000000 && lines < 500; ++code) {
            int digits[6], sum = 0, c = code;
            bool ok = true;
            for (int p = 5; p >= 0; --p, c /= 10) {
                digits[p] = c % 10;
                ok = ok && digits[p] <= 5;
                sum += digits[p];
            }
            if (!ok || sum == 0 || sum > 5)
                continue;
            std::snprintf(buffer, sizeof buffer, "%14.7E%14.7E%14.7E%14.7E%14.7E %d%d%d%d%d%d\n", 0.1 * lines,
                          -0.2, 0.3e-3, 1.5, -2.5e2, digits[0], digits[1], digits[2], digits[3], digits[4], digits[5]);
            text += buffer;
            ++lines;
        }
    }
    return text;
}

void BM_CosyMap_Read500Lines(benchmark::State& state)
{
    bench::InstalledSession session;
    BeamLine& line = *session.state().lineSetup.line;
    auto* block = static_cast<BLOCK_Optic*>(CreateBlock(line, blockkind::kDipole, "D", line.tail()));
    const std::string map = fifthOrderMap();
    OPTICAL_MATRIX M;
    for (auto _ : state) {
        std::istringstream in(map);
        CosyMapCounters counters;
        benchmark::DoNotOptimize(ReadCosyMap(in, *block, M, 0, counters));
        state.counters["lines"] = counters.lines;
    }
}
BENCHMARK(BM_CosyMap_Read500Lines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
