// Reaction models: the cross-section model, which every fragment of a calculation asks once per production
// mechanism (a scan over the chart asks it for thousands of nuclei), the two-body kinematics that the
// reaction kinematics matrix asks for every fragment, the abrasion-ablation evaporation run that the
// cross-section model starts on demand, and the per-event draws of the Rutherford scattering sampler (the
// Monte Carlo aims at 1e5 ions per second through ten blocks) and of the kinematics plot's event source.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "bench_session.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "numerics/random_numbers.h"
#include "options/Options.h"
#include "options/s_option.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/fission/FissionCompare.h"
#include "reactions/fission/MonteCarloFissionPlot.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "reactions/kinematics/RuthDistr.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "reactions/secondary/secondary_reactions.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "transport/cross_section_branch_context.h"
#include "transport/evaporation_reaction.h"
#include "transport/secondary_reaction_run_context.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

namespace {

// 132Sn(d,p)133Sn in inverse kinematics at 10 MeV/u: the ejectile's table has a maximum angle.
struct InverseTransfer {
    zefo::bench::InstalledSession state;
    zefo::Celement tin{50, 82, 50, 1}, deuteron{1, 1, 1, 1}, tin133{50, 83, 50, 1}, proton{1, 0, 1, 1};
};

struct MylarTarget {
    zefo::bench::InstalledSession state;   // 48Ca at 140 MeV/u
    MylarTarget(int modelWord)
    {
        zefo::Compound& mylar = zefo::CurrentBeamLine().TargetBlock()->Material();
        mylar.SetIngredientZ(0, 6, false);
        mylar.SetIngredientUsed(1, true, false);
        mylar.SetIngredientZ(1, 1, false);
        mylar.SetIngredientUsed(2, true, false);
        mylar.SetIngredientZ(2, 8, false);
        (void)mylar.SetIngredientAtoms(0, 10, false);
        (void)mylar.SetIngredientAtoms(1, 8, false);
        (void)mylar.SetIngredientAtoms(2, 4, true);
        state.state().options.option.Mechanism_CrossSection = modelWord;
    }
};

} // namespace

// One table build (range(0): the tables' bin count).
static void BM_ReactionCinematiqueDistribution_Fill(benchmark::State& state)
{
    InverseTransfer reaction;
    zefo::Session& s = reaction.state.state();
    zefo::ReactionCinematiqueDistribution table(s.nuclear, s.options.option, 10.0, reaction.tin,
                                                reaction.deuteron,
                                                reaction.tin133, reaction.proton, 0.0, 0.0, 0.0, 0.0, false,
                                                static_cast<int>(state.range(0)));
    double energy = 10.0;
    for (auto _ : state) {
        energy = energy == 10.0 ? 10.5 : 10.0;   // a new energy each time, as for the next fragment
        table.Fill(energy);
        benchmark::DoNotOptimize(table.fragThetaMax);
    }
}
BENCHMARK(BM_ReactionCinematiqueDistribution_Fill)->Arg(64)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One CmAngleFromLab look-up on each branch of a 64-point table.
static void BM_ReactionCinematiqueDistribution_CmAngleFromLab(benchmark::State& state)
{
    InverseTransfer reaction;
    zefo::Session& s = reaction.state.state();
    zefo::ReactionCinematiqueDistribution table(s.nuclear, s.options.option, 10.0, reaction.tin,
                                                reaction.deuteron, reaction.tin133, reaction.proton, 0.0, 0.0,
                                                0.0, 0.0, false, 64);
    const double thetaLab = 0.5 * table.fragThetaMax;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.CmAngleFromLab(thetaLab, 0, 0));
        benchmark::DoNotOptimize(table.CmAngleFromLab(thetaLab, 0, 1));
    }
}
BENCHMARK(BM_ReactionCinematiqueDistribution_CmAngleFromLab)->Unit(benchmark::kNanosecond);

// range(0): the model word (1 EPAX 1.00, 2 EPAX 2.15, 4 EPAX 3.1a, 5 FRACS 1.1); range(1): 1 for a
// fragment one proton and one neutron beyond the projectile (49Sc), 0 for 42Si.
static void BM_EPAX_CrossSection_ThreeElementTarget(benchmark::State& state)
{
    MylarTarget target(static_cast<int>(state.range(0)));
    zefo::EPAX& model = zefo::GlobalCrossSectionModel();
    const bool beyond = state.range(1) == 1;
    const int Z = beyond ? 21 : 14;
    const int A = beyond ? 49 : 42;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.CrossSection(Z, A, -1, true));
}
BENCHMARK(BM_EPAX_CrossSection_ThreeElementTarget)
    ->ArgsProduct({{1, 2, 4, 5}, {0, 1}})
    ->Unit(benchmark::kNanosecond);

// The same with the inputs read once: the share of the call that reads the session.
static void BM_EPAX_CrossSectionWith_ThreeElementTarget(benchmark::State& state)
{
    MylarTarget target(static_cast<int>(state.range(0)));
    zefo::EPAX& model = zefo::GlobalCrossSectionModel();
    const zefo::CrossSectionInputs inputs = model.ModelInputs();
    const bool beyond = state.range(1) == 1;
    const int Z = beyond ? 21 : 14;
    const int A = beyond ? 49 : 42;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.crossSectionWith(inputs, Z, A, -1, true));
}
BENCHMARK(BM_EPAX_CrossSectionWith_ThreeElementTarget)
    ->ArgsProduct({{1, 2, 4, 5}, {0, 1}})
    ->Unit(benchmark::kNanosecond);

// A whole abrasion-ablation run of 48Ca at 140 MeV/u on 9Be down to Z = 10 (every prefragment and every
// daughter, without tables or window); range(0) excitation points.
static void BM_ManagementAbrationAblation_Mode0(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::CurrentBeamLine().TargetBlock()->Material().SetIngredientName(0, "9Be", true);
    session.state().options.values.Evaporation_NPevaporation = static_cast<int>(state.range(0));
    const zefo::EvaporationDriverContext context =
        zefo::EvaporationDriverContextOf(zefo::CalculationContextOf(session.state()), nullptr, false);
    zefo::EvaporationRunRequest request;
    request.nucleus = zefo::Celement(20, 28, 20, 0);
    request.mode = 0;
    request.lowestZ = 10;
    int nuclei = 0;
    for (auto _ : state) {
        zefo::ManagementAbrationAblation run(context, request);
        nuclei = run.GetCount() - 1;
        benchmark::DoNotOptimize(run.sumResidueCS);
    }
    state.counters["nuclei"] = nuclei;
}
BENCHMARK(BM_ManagementAbrationAblation_Mode0)->Arg(32)->Arg(8)->Unit(benchmark::kMillisecond);

// One scattering angle and energy per ion, as the Monte Carlo draws them: 12C at 50 MeV/u behind 10 mg/cm2
// of gold, the sampler prepared as the Monte Carlo prepares it (30 degrees, step factor 10).
static void BM_RuthDistr_SampleAngle(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::Compound gold(zefo::LayerDefaults{}, 79, 10.0, 3);
    zefo::RuthDistr scattering(session.state().options, session.state().nuclear, zefo::Celement(6, 6, 6, 1),
                               50.0,
                               gold, 10.0, 30.0, 10.0);
    scattering.PrepareSampler(64);
    zefo::RandomGenerator gen(12345);
    double energy = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scattering.SampleAngle(gen, energy));
        benchmark::DoNotOptimize(energy);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RuthDistr_SampleAngle)->Unit(benchmark::kNanosecond);

// The one-time construction the Monte Carlo pays per ion species and layer.
static void BM_RuthDistr_Construct(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::Compound gold(zefo::LayerDefaults{}, 79, 10.0, 3);
    for (auto _ : state) {
        zefo::RuthDistr scattering(session.state().options, session.state().nuclear, zefo::Celement(6, 6, 6,
                                                                                                    1),
                                   50.0, gold, 10.0, 30.0, 10.0);
        benchmark::DoNotOptimize(scattering.tailTotal);
    }
}
BENCHMARK(BM_RuthDistr_Construct)->Unit(benchmark::kMillisecond);

// One event of the kinematics plot (range(0): 0 default settings; 1 detector and target mode in 100 mg/cm2
// of beryllium): 40Ar on 9Be at 50 MeV/u.
static void BM_MonteCarloFissionPlot_NextEvent(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::Compound beryllium(zefo::LayerDefaults{}, 4, 100.0, 3);
    const zefo::Celement argon(18, 22, 18, 1), be(4, 5, 4, 1);
    zefo::Session& s = session.state();
    const zefo::ReactionCinematiqueDistribution reaction(s.nuclear, s.options.option, 50.0, argon, beryllium,
                                                         argon,
                                                         be, 0.0, 0.0, 0.0, 0.0, false,
                                                         s.options.CurrentDistributionPoints);
    zefo::s_kinematics_plot_settings settings;
    settings.detectorMode = settings.targetMode = static_cast<int>(state.range(0));
    zefo::MonteCarloFissionPlot plot(session.state().options, session.state().nuclear, reaction, settings,
                                     50.0,
                                     nullptr);
    zefo::RandomGenerator gen(777);
    const zefo::s_option& option = session.state().options.option;
    double x = 0.0, y = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plot.NextEvent(gen, option, &x, &y));
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MonteCarloFissionPlot_NextEvent)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// A look-up in the abrasion-ablation run the cross-section branch keeps (48Ca at 140 MeV/u on 9Be, fast
// mode, down to Z = 10): what every later fragment of a calculation pays once the run exists.
static void BM_AbrasionAblationCrossSection_Cached(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::CurrentBeamLine().TargetBlock()->Material().SetIngredientName(0, "9Be", true);
    zefo::Options& options = session.state().options;
    options.option.Mechanism_Reaction = 0;
    options.values.AA_fast = 1;
    session.state().calculation.abrasionRange.callerMode = 3;
    session.state().calculation.abrasionRange.lastZ = 10;
    const zefo::CrossSectionBranchContext context = zefo::CurrentCrossSectionBranchContext();
    benchmark::DoNotOptimize(zefo::AbrasionAblationCrossSection(context, 40, 16, 48, 20, 9, 4));   // the run
    zefo::EPAX& model = zefo::GlobalCrossSectionModel();
    const bool named = state.range(0) != 0;
    int A = 30;
    for (auto _ : state) {
        benchmark::DoNotOptimize(named ? zefo::AbrasionAblationCrossSection(model, A, 14, 48, 20, 9, 4)
                                       : zefo::AbrasionAblationCrossSection(context, A, 14, 48, 20, 9, 4));
        A = A == 36 ? 30 : A + 1;
    }
}
// range(0): 0 with a context made once, 1 through the named form, which reads the session's each call.
BENCHMARK(BM_AbrasionAblationCrossSection_Cached)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// One preparation of the Coulomb fission of 238U at 1000 MeV/u on 1 g/cm2 of lead: the electromagnetic
// fission over excitation energy (13 evaporation runs) and the fragment tables; range(0) 1 with the
// post-scission evaporation of the fragments, 0 without.
static void BM_PrepareCoulombFission_Uranium(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& s = session.state();
    (void)s.lineSetup.projectile->SetZNQ(92, 146, 92);
    s.lineSetup.projectile->SetEnergy(1000.0);
    zefo::BLOCK_Cible& target = *zefo::CurrentBeamLine().TargetBlock();
    target.Material().SetIngredientName(0, "208Pb", true);
    target.SetThickness(1000.0, 1);   // mg/cm2
    s.options.option.Mechanism_Reaction = 3;
    s.options.option.Fission_FisPostScissionEvaporation = static_cast<int>(state.range(0));
    const zefo::CrossSectionBranchContext context = zefo::CurrentCrossSectionBranchContext();
    zefo::FissionCS cs(s.options, s.nuclear, zefo::Celement(92, 146, 92, 0), 3);
    zefo::FissionCompare key(zefo::FissionKeyInputsOf(s.options, s.nuclear));
    for (auto _ : state) {
        cs.ResetCache();
        benchmark::DoNotOptimize(zefo::PrepareCoulombFission(context, cs, key, 0.0, 0.0));
    }
    state.counters["sigma_mb"] = cs.GetCrossSection();
}
BENCHMARK(BM_PrepareCoulombFission_Uranium)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One area run of the thick-target secondary reactions (mode 1, quadratic in the list per slice) for the
// start-up line, 48Ca at 140 MeV/u on 1 g/cm2 of beryllium, over the area from the beam down to 30Ne;
// range(0) the secondary-reaction points (half of them are the slices).
static void BM_SecondaryReactionProduction_Area(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& s = session.state();
    s.options.values.SecReactions_NPsecondary_reactions = static_cast<int>(state.range(0));
    zefo::BLOCK_Cible& target = *zefo::CurrentBeamLine().TargetBlock();
    target.SetThickness(1000.0, 1);   // mg/cm2
    const zefo::Compound material(target.Material());
    const zefo::Celement lower(10, 20, 10, 0);
    const zefo::SecondaryReactionRunContext context = zefo::CurrentSecondaryReactionRunContext(nullptr, false);
    int listSize = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::SecondaryReactionProduction(context, material, zefo::kSecondaryArea, &listSize,
                                                                   nullptr, &lower));
    state.counters["list"] = listSize;
}
BENCHMARK(BM_SecondaryReactionProduction_Area)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
