// The recursion over charge-state combinations: its own cost per combination, with a transport double
// that costs almost nothing. Line: target, carbon stripper, then three dipoles with a thin carbon foil
// between two of them; 132Sn leaves the stripper at 30 MeV/u, where about five charge states of each
// level pass the individual threshold. Each iteration is one forced run of the one-nucleus calculation
// (fragment values, the production step, the recursion with its energy losses and charge-state
// distributions, the leaves); "per_combination" is the time of a run divided by its combinations.
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "session/global_state.h"
#include "transport/CalculatedFragmentStore.h"
#include "nucdata/TabChargeBase.h"
#include "transport/Ccalc.h"
#include "transport/ChargeStateOptimization.h"
#include "transport/charge_states_transmission.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/range_energy.h"
#include "reactions/epax/EPAX.h"
#include "session/Session.h"
#include "transport/FragmentTransport.h"
#include "bench_session.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace zefo;

namespace {

constexpr double kEnergy_MeVu = 30.0;
constexpr int kLevels = 3;
constexpr int kCentralCharge = 48;

class FixedDipole : public BLOCK_D {
public:
    explicit FixedDipole(double brho_Tm)
        : BLOCK_D(blockkind::kDipole, nullptr, nullptr, CurrentBeamLine()), m_brho(brho_Tm)
    {
    }
    double GetRigidity() override { return m_brho; }

private:
    double m_brho;
};

class FlatCrossSection : public EPAX {
public:
    using EPAX::EPAX;
    double CrossSection(int, int, int, bool) override { return 1.0; }
};

// Passes every combination, or with loseOffCentre loses those whose first charge is not the central one
// at the first dipole; stores nothing (storing is the transport's cost).
class FastTransport : public FragmentTransport {
public:
    explicit FastTransport(bool loseOffCentre, const BLOCK* firstDipole)
        : m_lose(loseOffCentre), m_firstDipole(firstDipole)
    {
    }
    int TransportFragmentWithOwnSettings(Ccalc& fragment, int) override
    {
        if (!m_lose || fragment.GetChargeState(0) == kCentralCharge)
            return 1;
        fragment.SetValue(m_firstDipole->GetFirstColumn(), 0.0);
        return 0;
    }
    TransportStepEnergies TransportStep(const Creglage&, int) override
    {
        return {kEnergy_MeVu, kEnergy_MeVu, kEnergy_MeVu, kEnergy_MeVu};
    }

private:
    bool m_lose;
    const BLOCK* m_firstDipole;
};

// The line and settings of the benchmark in the state in force; returns the first dipole.
BLOCK* buildLine()
{
    Session& g = Global();
    const Celement sn(50, 82, 50, 1);
    SetIsotopeStatus(sn, kStatusBetam);
    g.lineSetup.settingFragment->SetNucleusFullyStripped(50, 82, 50);
    g.options.option.Display_ChargeState = 1;
    g.options.values.ChargeSuppression_FragmentTotal = 0.0;
    g.options.values.ChargeSuppression_FragmentIndivid = 5e-3;
    g.calculation.crossSectionModel = std::make_unique<FlatCrossSection>(CrossSectionFlagsReading(g.options, g.nuclear));
    CurrentBeamLine().StripperBlock()->Material().SetThickness(20.0, 1);

    BLOCK* first = nullptr;
    double E = kEnergy_MeVu;
    for (int i = 0; i < kLevels; ++i) {
        if (i > 0) {
            auto* foil = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, nullptr, nullptr));
            foil->Material().SetIngredientZ(0, 6, true);
            foil->Material().SetThickness(1.0, 1);
            E = EnergyAfterMaterial(sn, E, foil->Material(), 1.0);
        }
        auto* dipole = new FixedDipole(BrhoFromEnergy(E, sn.IonMass(g.nuclear, g.options.option,
                                                                    kCentralCharge), kCentralCharge));
        if (!first)
            first = dipole;
    }
    g.lineSetup.calcBlock->LineChanged(*g.lineSetup.line);
    ResizeChargeStateArrays(g.options, *g.lineSetup.line);
    g.lineSetup.settingFragment->SizeChargeStates();
    return first;
}

// coldCharges: the charge-state distributions are computed afresh in every run (the cache emptied), as in
// a first run; otherwise they come from the cache as in every later run for the same line.
void runRecursion(benchmark::State& state, bool loseOffCentre, bool coldCharges)
{
    bench::InstalledSession scoped;
    Session& g = scoped.state();
    const BLOCK* first = buildLine();
    InstallFragmentTransport(std::make_unique<FastTransport>(loseOffCentre, first));
    g.options.option.chargeStateOptimizationDebug = true;
    const CalculationContext context = CalculationContextOf(g);
    CalculateChargeStatesTransmission(context, 0, 1);   // fills the range and charge-state caches
    const ChargeStateOptimization counters = *g.calculation.chargeStateOptimizationReport;

    for (auto _ : state) {
        if (coldCharges)
            g.nuclear.chargeStateCache->ClearTables();
        benchmark::DoNotOptimize(CalculateChargeStatesTransmission(context, 0, 1));
    }

    const double runs = static_cast<double>(state.iterations());
    state.counters["combinations"] = counters.combinations;
    state.counters["transported"] = counters.combinations - counters.skipped;
    state.counters["per_combination"] = benchmark::Counter(runs * counters.combinations,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ChargeStatesRecursion_AllTransmitted(benchmark::State& state) { runRecursion(state, false, false); }
void BM_ChargeStatesRecursion_LossesAtFirstDipole(benchmark::State& state) { runRecursion(state, true, false); }
void BM_ChargeStatesRecursion_ColdChargeStates(benchmark::State& state) { runRecursion(state, false, true); }

} // namespace

BENCHMARK(BM_ChargeStatesRecursion_AllTransmitted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChargeStatesRecursion_LossesAtFirstDipole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChargeStatesRecursion_ColdChargeStates)->Unit(benchmark::kMicrosecond);
