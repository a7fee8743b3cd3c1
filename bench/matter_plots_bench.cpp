// The matter plots and implantation profiles: the equilibrium-thickness curves of 238U in carbon on a grid
// of 256 intervals (two models), the angular-straggling curves of 12C in beryllium, and the range
// distributions of 30 stored fragments in the last material of the sample line. The transport there is a
// stand-in that leaves a narrow momentum peak at 50 MeV/u behind every block, so the figure is the
// profiles' own work (energy conversion, change of variable to depth, straggling fold, cut).
#include "beamline/line_in_force.h"
#include "bench_session.h"

#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "resultplots/matter_plots.h"
#include "resultplots/range_distributions.h"
#include "settings/sample_documents.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/block_rates.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zefo;

void BM_EquilibriumThicknessPlot(benchmark::State& state)
{
    bench::InstalledSession installed;
    Session& s = installed.state();
    const Celement uranium(92, 146, 92, 1);
    Compound carbon(LayerDefaults{}, 6, 10.0, 1);
    const int points = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const MatterPlot plot = ComputeMatterPlot(MatterPlotKind::EquilibriumThickness, uranium, carbon,
                                                  s.options.option, points, {});
        benchmark::DoNotOptimize(plot.yMax);
    }
}
BENCHMARK(BM_EquilibriumThicknessPlot)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_AngularStragglingPlot(benchmark::State& state)
{
    bench::InstalledSession installed;
    Session& s = installed.state();
    const Celement carbon12(6, 6, 6, 1);
    Compound beryllium(LayerDefaults{}, 4, 10.0, 1);
    for (auto _ : state) {
        const MatterPlot plot = ComputeMatterPlot(MatterPlotKind::AngularStraggling, carbon12, beryllium,
                                                  s.options.option, 64, {});
        benchmark::DoNotOptimize(plot.yMax);
    }
}
BENCHMARK(BM_AngularStragglingPlot)->Unit(benchmark::kMillisecond);

class PeakTransport : public FragmentTransport {
public:
    explicit PeakTransport(BeamLine& line) : m_line(line) {}
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 0; }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }
    double TransportFragment(Ccalc& f, ObmenStruct*, distrFour*, int, int, int) override
    {
        const double p =
            MomentumFromEnergyPerNucleon(m_line.CalculationOptions(), m_line.CalculationNuclearData(), f,
                                         50.0, 0.0);
        for (BLOCK* b = m_line.head(); b; b = b->GetNext())
            for (int i = 0; i < 2; ++i)
                if (distribution* m = b->MomentumDistribution(i))
                    m->SetGauss(-0.012 * p, 0.012 * p, p, 0.003 * p);
        return 1.0;
    }

private:
    BeamLine& m_line;
};

void BM_RangeDistributionsAtLastMaterial(benchmark::State& state)
{
    bench::InstalledSession installed;
    Session& s = installed.state();
    MakeSampleState(s);
    BeamLine& line = CurrentBeamLine(s.lineSetup);
    s.lineSetup.calcBlock->Recount(line);
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        b->CreateDistributions();
    BLOCK_Compound* last = nullptr;
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        if (auto* matter = dynamic_cast<BLOCK_Compound*>(b))
            last = matter;
    // Thick enough to stop the fragments, so every profile is folded and cut.
    last->Material().SetThickness(RangeInMaterial(Celement(17, 27, 17, 1), 50.0, last->Material()), 3);
    for (int i = 0; i < 30; ++i) {
        Ccalc f(10 + i % 8, 10 + i);
        f.SetValuesToOne();
        f.SetValue(Ccalc::kCrossSectionTarget, 1.0 + i);
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(f));
    }
    if (!s.lineSetup.secondFragment)
        s.lineSetup.secondFragment = std::make_unique<Creglage>(*s.lineSetup.settingFragment);
    s.options.option.plotScope = 1;
    PeakTransport transport(line);
    const int method = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const CalculationContext context = CalculationContextOf(s);
        const BlockRateContext rates = CurrentBlockRateContext(context, last);
        const RangeDistributionsPlot plot = ComputeRangeDistributions(
            {context, rates, transport}, *last, *s.lineSetup.secondFragment,
            s.lineSetup.settingFragment.get(), 30, method, {});
        benchmark::DoNotOptimize(plot.yMax);
    }
}
BENCHMARK(BM_RangeDistributionsAtLastMaterial)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
