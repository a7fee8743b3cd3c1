// The custom-shape calculation on the sample document (48Ca at 140 MeV/u on Be, two dipoles, a wedge
// between them, given 500 mg/cm2) with the line's own transport: NPwedge 32 points across the slit
// opening around the wedge, three transports a point, judged at the wedge's reference block (else the
// line's last block).
// Counter s_per_point: the time of one point, also the longest wait for an answer to ESC (polled before
// each point).
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/CustomShape.h"
#include "dialogs/materials/custom_shape_calc.h"
#include "platform/user_hooks.h"
#include "sample_wedge_line.h"
#include "support/installed_session.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace zefo;

namespace {

// Counts the transports of the line's own.
class CountingShapeTransport : public CustomShapeTransport {
public:
    explicit CountingShapeTransport(std::unique_ptr<CustomShapeTransport> inner) : m_inner(std::move(inner)) {}
    bool Begin(BLOCK& last, int plane) override { return m_inner->Begin(last, plane); }
    CustomShapePoint Measure() override
    {
        ++transports;
        return m_inner->Measure();
    }
    void End() override { m_inner->End(); }
    long transports = 0;

private:
    std::unique_ptr<CustomShapeTransport> m_inner;
};

void BM_CustomShapeOnTheSampleDocument(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    test::InstalledSession installed;
    Session& s = installed.state();
    std::string why;
    BLOCK_Wedge* wedge = bench::ReadSampleWedgeLine(s, why);
    if (!wedge) {
        state.SkipWithError(why.c_str());
        return;
    }
    BeamLine& line = *s.lineSetup.line;
    // The sample's wedge has no thickness yet: 500 mg/cm2 of its aluminium, as a user would give it first.
    wedge->SetThickness(500.0, 3);
    UpdateReferenceMomenta(CalculationContextOf(s));
    BLOCK* last = wedge->FindReferenceBlock();
    if (!last || last == wedge)
        wedge->SetReferenceBlock(line.tail());
    BLOCK_Wedge_Dlg geometry(*wedge);
    geometry.ComputeWedgeGeometry();
    // The grid spans the slit opening (a finite one), so that every point is carried.
    const double lower = std::max(geometry.lowerSlit_mm, -50.0);
    const double upper = std::min(geometry.upperSlit_mm, 50.0);
    CustomShape working;
    CustomShapeCalculation calc(geometry, working);
    calc.setupThickness_um = wedge->Material().ThicknessInUnit(2);
    CountingShapeTransport transport(ProgramCustomShapeTransport(CalculationContextOf(s)));
    ScriptedUserHooks hooks;
    ScopedUserHooks installedHooks(hooks);
    for (auto _ : state) {
        const int result = calc.Calculate(points, -lower, upper - lower, transport);
        if (result != CustomShapeCalculation::kDone) {
            const std::string why = "code " + std::to_string(result) + ", " +
                                    (hooks.messages.empty() ? std::string("no message") : hooks.messages.back().text);
            state.SkipWithError(("the shape was not found: " + why).c_str());
            return;
        }
    }
    state.counters["transports"] = static_cast<double>(transport.transports) / state.iterations();
    state.counters["angle_at_centre_mrad"] = calc.AngleAtCentre();
    state.counters["s_per_point"] = benchmark::Counter(static_cast<double>(points + 1),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_CustomShapeOnTheSampleDocument)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(2);
