// The cross-section model: every fragment of a calculation asks it once per production mechanism, and a
// scan over the chart asks it for thousands of nuclei. One fragment on a three-element target (mylar,
// C10H8O4) through the model's entry as the program calls it, for each fragmentation model; a fragment
// beyond the projectile needs three parametrisation calls per element.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Compound.h"
#include "reactions/epax/EPAX.h"
#include "session/Session.h"
#include "transport/CalculationState.h"

#include <benchmark/benchmark.h>

namespace {

struct MylarTarget {
    zefo::ScopedSession state;   // 48Ca at 140 MeV/u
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
    const zefo::CrossSectionInputs inputs = model.inputsInForce();
    const bool beyond = state.range(1) == 1;
    const int Z = beyond ? 21 : 14;
    const int A = beyond ? 49 : 42;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.crossSectionWith(inputs, Z, A, -1, true));
}
BENCHMARK(BM_EPAX_CrossSectionWith_ThreeElementTarget)
    ->ArgsProduct({{1, 2, 4, 5}, {0, 1}})
    ->Unit(benchmark::kNanosecond);
