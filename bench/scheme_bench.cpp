// The beam-line scheme on a line of 40 blocks (offscreen):
// - a fit alone (ten measuring passes, no drawing);
// - a fit and one drawing of the line on a 464 x 278 image, as a resize costs the scheme;
// - the scheme window resized back and forth and grabbed, the background picture stretched each time.
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/QtCanvas.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "views/SchemeFit.h"
#include "views/SchemeSink.h"
#include "views/s_scheme_view.h"
#include "views/ui/TScheme.h"

#include "qt_bench_main.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

using namespace zefo;

namespace {

// The default line (13 blocks) grown to 40 with repeating sections: a drift, a bend, a multipole, a
// wedge of aluminium, a Wien filter, a rotation, a shift and a slit.
void BuildFortyBlockLine(Session& s)
{
    BeamLine& line = *s.lineSetup.line;
    BuildDefaultBeamLine(line);
    s.options.scheme.angle = 270.0;
    int i = 0;
    while (line.CountBlocks() < 40) {
        switch (i++ % 8) {
        case 0:
            CreateBlock(blockkind::kDrift, nullptr, line.tail())->SetLength(2.0, false);
            break;
        case 1: {
            auto* dipole = static_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, nullptr, line.tail()));
            dipole->SetAngle(i % 3 == 0 ? -30.0 : 30.0);
            break;
        }
        case 2: {
            auto* multipole = static_cast<BLOCK_Drift*>(CreateBlock(blockkind::kDrift, nullptr, line.tail()));
            multipole->SetKind(BLOCK_Drift::kMultipole);
            multipole->SetLength(0.6, false);
            break;
        }
        case 3:
            static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kWedge, nullptr, line.tail()))
                ->Material()
                .SetThickness(500.0, 0);
            break;
        case 4:
            CreateBlock(blockkind::kWien, nullptr, line.tail());
            break;
        case 5:
            CreateBlock(blockkind::kRotate, nullptr, line.tail());
            break;
        case 6:
            CreateBlock(blockkind::kShift, nullptr, line.tail());
            break;
        default:
            CreateBlock(blockkind::kDrift, nullptr, line.tail())->SetLength(0.0, false);
            break;
        }
    }
}

void BM_SchemeFit(benchmark::State& state)
{
    ScopedSession session;
    Session& s = session.state();
    BuildFortyBlockLine(s);
    const SchemeSettings settings = SchemeSettings::From(s.options);
    s_scheme_view view;
    for (auto _ : state) {
        SchemeFit(view, s.lineSetup.line->head(), settings, 464, 278);
        benchmark::ClobberMemory();
    }
    state.SetLabel("scale " + std::to_string(view.scale));
}
BENCHMARK(BM_SchemeFit)->Unit(benchmark::kMicrosecond);

void BM_SchemeFitAndDraw(benchmark::State& state)
{
    ScopedSession session;
    Session& s = session.state();
    BuildFortyBlockLine(s);
    const SchemeSettings settings = SchemeSettings::From(s.options);
    s_scheme_view view;
    QImage image(464, 278, QImage::Format_RGB32);
    for (auto _ : state) {
        SchemeFit(view, s.lineSetup.line->head(), settings, image.width(), image.height());
        image.fill(Qt::black);
        QPainter painter(&image);
        QtCanvas canvas(painter);
        SchemeSink sink(canvas, view);
        PaintScheme(sink, s.lineSetup.line->head(), settings);
    }
}
BENCHMARK(BM_SchemeFitAndDraw)->Unit(benchmark::kMillisecond);

void BM_TSchemeResize(benchmark::State& state)
{
    ScopedSession session;
    Session& s = session.state();
    BuildFortyBlockLine(s);
    DialogRegistry dialogs;
    TScheme scheme(nullptr, s, dialogs);
    scheme.resize(464, 278);
    scheme.show();
    bool wide = false;
    for (auto _ : state) {
        scheme.resize(wide ? 464 : 440, 278);
        benchmark::DoNotOptimize(scheme.grab());
        wide = !wide;
    }
}
BENCHMARK(BM_TSchemeResize)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
