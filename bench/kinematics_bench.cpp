// Fragment kinematics: the transport asks for the velocity ratio and the momentum width of every fragment,
// at every production depth, and the convolution model refills its distribution for each. The explicit
// forms take one FragmentModels built per calculation; the named forms build it per call.
#include "bench_session.h"
#include "calculators/KinematicsCalculatorModel.h"
#include "calculators/reaction_kinematics_plot.h"
#include "options/Options.h"
#include "nucdata/Compound.h"
#include "nucdata/Celement.h"
#include "nucdata/Cproj.h"
#include "reactions/kinematics/fragment_models.h"
#include "reactions/kinematics/fragment_velocity.h"
#include "session/Session.h"
#include "transport/fragment_kinematics.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

// Fragments of 48Ca from one nucleon removed to half the projectile, and one neutron picked up.
const std::array<zefo::Celement, 8>& fragments()
{
    static const std::array<zefo::Celement, 8> list = {
        zefo::Celement(20, 27, 20, 1), zefo::Celement(19, 27, 19, 1), zefo::Celement(18, 28, 18, 1),
        zefo::Celement(18, 24, 18, 1), zefo::Celement(16, 22, 16, 1), zefo::Celement(14, 16, 14, 1),
        zefo::Celement(12, 12, 12, 1), zefo::Celement(20, 29, 20, 1),
    };
    return list;
}

// 48Ca at 140 MeV/u on the line's beryllium target, the session's model objects.
struct CalciumModels {
    zefo::bench::InstalledSession session;
    zefo::FragmentModels models = zefo::FragmentModelsOf(zefo::CalculationContextOf(session.state()));
    const zefo::Cproj& beam = *models.partners.beam;
};

} // namespace

// range(0): velocity model 0..5; range(1): beam angle of the two-body limit, mrad.
static void BM_FragmentVelocityRatio(benchmark::State& state)
{
    CalciumModels ca;
    ca.models.settings.velocity.beamAngleX_mrad = static_cast<double>(state.range(1));
    const int model = static_cast<int>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        const zefo::Celement& f = fragments()[i++ % fragments().size()];
        benchmark::DoNotOptimize(zefo::FragmentVelocityRatio(ca.models, ca.beam, f, 140.0, model, true,
                                                             ca.models.partners.target, false));
    }
}
BENCHMARK(BM_FragmentVelocityRatio)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0}})
    ->Args({1, 20})
    ->Args({4, 20})
    ->Unit(benchmark::kMicrosecond);

// The two-body velocity of one fragment at the energies of its production depths, as the transport asks
// for it (model 4): range(0) 1 keeps the kinematics from one energy to the next (the models of a
// calculation), 0 builds them afresh at each energy (models without one); both along a walk of new
// energies. 2 keeps them and asks for the 65 energies of one target's depths again and again, as a
// fragment's transport does (every charge state, the reference momentum and the line's own pass).
static void BM_TwoBodyVelocityOverProductionDepths(benchmark::State& state)
{
    CalciumModels ca;
    if (state.range(0) == 0)
        ca.models.forwardRatio = nullptr;
    const bool again = state.range(0) == 2;
    const zefo::Celement argon(18, 28, 18, 1);
    double E = 140.0;
    int depth = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zefo::FragmentVelocityRatio(ca.models, ca.beam, argon, E,
                                                             zefo::kTwoBodyVelocityModel, true,
                                                             ca.models.partners.target, false));
        if (again) {
            depth = depth < 64 ? depth + 1 : 0;
            E = 140.0 - 0.3 * depth;
        } else {
            E = E > 100.0 ? E * 0.999 : 140.0;
        }
    }
}
BENCHMARK(BM_TwoBodyVelocityOverProductionDepths)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// range(0): width model 0..3, longitudinal and transverse widths of one fragment.
static void BM_FragmentMomentumWidth(benchmark::State& state)
{
    CalciumModels ca;
    ca.models.settings.width.method = static_cast<int>(state.range(0));
    std::size_t i = 0;
    double longitudinal = 0.0;
    for (auto _ : state) {
        const zefo::Celement& f = fragments()[i++ % fragments().size()];
        benchmark::DoNotOptimize(zefo::FragmentMomentumWidth(ca.models, f, false, longitudinal));
    }
}
BENCHMARK(BM_FragmentMomentumWidth)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// One convolution distribution (prefragment search, fold of 64 bins, statistics), symmetry on.
static void BM_ConvolutionMomentumDistribution(benchmark::State& state)
{
    CalciumModels ca;
    std::size_t i = 0;
    for (auto _ : state) {
        const zefo::Celement& f = fragments()[i++ % fragments().size()];
        benchmark::DoNotOptimize(zefo::ConvolutionMomentumDistribution(ca.models, f, 140.0, 1, 1.0));
    }
}
BENCHMARK(BM_ConvolutionMomentumDistribution)->Unit(benchmark::kMicrosecond);

// The named forms, which read the options, the reaction and the calculation state at each call (Borrel,
// Goldhaber: the cost of building the models).
static void BM_NamedForms(benchmark::State& state)
{
    CalciumModels ca;
    ca.session.state().options.option.Velocity_Method = 1;
    std::size_t i = 0;
    double longitudinal = 0.0;
    for (auto _ : state) {
        const zefo::Celement& f = fragments()[i++ % fragments().size()];
        benchmark::DoNotOptimize(zefo::FragmentVelocityRatioForCurrentTarget(ca.beam, f, 140.0, false));
        benchmark::DoNotOptimize(zefo::FragmentMomentumWidth(f, false, longitudinal));
    }
}
BENCHMARK(BM_NamedForms)->Unit(benchmark::kMicrosecond);

// The reaction kinematics plot with energies at the detectors: 1001 kinematics evaluations and 2002
// energy losses through the rest of the target (12C on 197Au at 50 MeV/u, reaction in the middle of 20
// mg/cm2 of gold).
static void BM_ReactionKinematicsPlot(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& s = session.state();
    const zefo::Compound gold(zefo::LayerDefaults{}, 79, 20.0, 1);
    zefo::ReactionKinematicsArgs args;
    args.E = 50.0;
    args.A = args.C = zefo::Celement(6, 6, 6, 1);
    args.B = args.D = zefo::Celement(79, 118, 79, 1);
    args.target = &gold;
    args.place = 1;
    args.energyOption = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::BuildReactionKinematicsPlot(args, s.options, s.nuclear));
}
BENCHMARK(BM_ReactionKinematicsPlot)->Unit(benchmark::kMillisecond);

// The kinematics calculator after a keystroke in a detector cell: every cell recalculated (angle
// conversions, both detectors' edges, two energy losses through the rest of the target, the rates). 40Ar
// at 10 MeV/u on 2 mg/cm2 of 181Ta giving 38Cl, the reaction in the middle of the target.
static void BM_KinematicsCalculatorKeystroke(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& s = session.state();
    zefo::s_monitor_settings settings;
    zefo::KinematicsCalculatorModel model({s.options, s.nuclear, settings, &s.options.CurrentDistributionPoints});
    zefo::Compound tantalum(zefo::LayerDefaults{}, 73, 2.0, 1);
    tantalum.SetIngredientName(0, "181Ta", true);
    tantalum.SetThickness(2.0, 1);
    model.Start(zefo::Cproj(18, 22, 18, 10.0, 1e10, zefo::Cproj::kPps), tantalum, zefo::Celement(17, 21, 17, 0), 7);
    model.SetTargetMaterial(tantalum);
    model.SetReactionPlace(1);
    const char* widths[] = {"1", "1.5"};
    std::size_t i = 0;
    for (auto _ : state) {
        model.EditChanged(zefo::monitorcell::kWidthC, widths[i++ % 2]);
        benchmark::DoNotOptimize(model.Detector(0).rate);
    }
}
BENCHMARK(BM_KinematicsCalculatorKeystroke)->Unit(benchmark::kMicrosecond);
