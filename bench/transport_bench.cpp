// Production in a secondary-target block: one fragment recorded at a 1 g/cm2 beryllium block makes every
// lighter nucleus that exists and passes the filter (all of them here), each with its cross section,
// energies, spreads and angles, with the distributions, Gaussian statistics or full sets of the method.
// The fast line calculation of one fragment through a fifteen-block separator.
// The kinematics matrix of a fission fragment (236U* -> 100Zr + 136Te at 10 MeV/u): its fill and the energy
// spectrum rebuilt from it, as the target step runs both for every two-body and fission product.
// The slit and optics steps of one block (a 1 m drift) for a 40Ar fragment at 32 and 64 points, with the
// slits open or cutting the beam at one sigma (the cut traced back to the target's distributions), and
// its energy slices through a wedge.
// The target's energy spectrum over 64 production depths, the reaction step of a fission product with its
// kinematics matrix fill, and the whole target step of two-body and fission products.
// The whole transport of one fragment through a fifteen-block separator, and of a fission product.
#include "beamline/line_in_force.h"
#include "bench_session.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/MatrixKinem.h"
#include "beamline/block_kinds.h"
#include "nucdata/distrFour.h"
#include "numerics/distribution.h"
#include "options/s_ST_option.h"
#include "reactions/fission/FissileNucleus.h"
#include "session/Session.h"
#include "beamline/line_sweeps.h"
#include "nucdata/kinematics.h"
#include "session/global_state.h"
#include "transport/Ccalc.h"
#include "transport/D2calc.h"
#include "transport/block_steps.h"
#include "transport/P2calc.h"
#include "transport/physline_calculation.h"
#include "transport/secondary_production.h"
#include "transport/CalculationState.h"
#include "transport/energy_distributions.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/energy_after_target.h"
#include "nucdata/Cproj.h"
#include "transport/target_steps.h"
#include "transport/kinematics_matrix_fill.h"
#include "reactions/fission/FissionCompare.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/line_charge_states.h"
#include "beamline/s_slit_one.h"
#include "transport/FragmentTransport.h"
#include "transport/reference_momenta.h"
#include "transport/charge_states_transmission.h"
#include "transport/ChargeStateOptimization.h"
#include "transport/transport_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Every allocation of the program is counted, so that a benchmark can report how many its loop makes per
// iteration (the hot paths should make none). The storage comes from malloc, which the library's own
// operator delete gives back to.
namespace {
std::atomic<long long> g_allocations{0};
} // namespace

[[gnu::noinline]] void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }

namespace {

// Counts the allocations from its making to Report, which puts their number per iteration into the
// state's "allocs" counter.
class AllocationCount {
public:
    AllocationCount() : m_start(g_allocations.load()) {}
    void Report(benchmark::State& state) const
    {
        const double made = static_cast<double>(g_allocations.load() - m_start);
        state.counters["allocs"] = state.iterations() > 0 ? made / static_cast<double>(state.iterations()) : 0.0;
    }

private:
    long long m_start;
};

// The block, and the fragment (Z, N) arriving at it with 1e6 pps at E MeV/u: angles of 5 mrad, positions of
// 2 mm, an energy spread of 1 MeV/u and, for full sets, a Gaussian profile over X of -6..6 mm.
struct Arrival {
    Arrival(int method, int Z, int N, double E)
    {
        session.state().options.secondaryTarget.method = method;
        zefo::BLOCK* created = zefo::CreateBlock(zefo::blockkind::kMaterial, "ST", nullptr);
        block = static_cast<zefo::BLOCK_Compound*>(created);
        block->Material().SetIngredientZ(0, 4, true);
        block->Material().SetThickness(1000.0, 3);
        const zefo::Options& options = session.state().options;
        zefo::P2calc record(zefo::Creglage(options.option, Z, N, Z), 0, 0, options.secondaryTarget);
        record.rate = 1e6;
        record.E_in = E;
        record.dE_in = 1.0;
        zefo::distribution d(0.0, 1.0, 32);
        const double means[] = {0.0, 0.0, 0.0, 0.0, E};
        const double sigmas[] = {5.0, 5.0, 2.0, 2.0, 1.0};
        for (int c = 0; c < zefo::Trans2block::kCoordinates; ++c) {
            d.SetGauss(-3.0 * sigmas[c], 3.0 * sigmas[c], means[c], sigmas[c]);
            record.transfer.SetCoordinate(d, c);
        }
        if (zefo::distrFour* set = record.transfer.set ? &*record.transfer.set : nullptr) {
            set->SetAxis(zefo::distrFour::kX, false);
            set->Spectrum(zefo::distrFour::kX).SetRange(-6.0, 6.0);
            set->AlignAll();
            set->ClearAll();
            for (int b = 0; b <= set->Bins(); ++b) {
                const double x = set->Spectrum(zefo::distrFour::kX).GetGridX(b);
                set->Spectrum(zefo::distrFour::kIntensity).SetBin(b, std::exp(-x * x / 8.0));
                set->Spectrum(zefo::distrFour::kEnergy).SetBin(b, E);
                set->Spectrum(zefo::distrFour::kEnergyDown).SetBin(b, 0.5);
                set->Spectrum(zefo::distrFour::kEnergyUp).SetBin(b, 0.5);
            }
            set->Fragment().Assign(record);
        }
        q = &arrivals.Add(record);
    }
    zefo::bench::InstalledSession session;
    zefo::BLOCK_Compound* block = nullptr;
    zefo::P2calcArray arrivals;
    zefo::P2calc* q = nullptr;
    zefo::D2calcArray produced;
};

} // namespace

// range(0): the secondary-target method (0 distributions, 1 Gaussian, 2 full sets); range(1): the arriving
// fragment, 0 for 36S at 120 MeV/u (from the 48Ca beam), 1 for 132Sn at 200 MeV/u.
static void BM_ProduceFragmentsInBlock(benchmark::State& state)
{
    const bool tin = state.range(1) == 1;
    Arrival a(static_cast<int>(state.range(0)), tin ? 50 : 16, tin ? 82 : 20, tin ? 200.0 : 120.0);
    a.session.state().options.secondaryTarget.regions[zefo::s_ST_option::kDaughterRegion] =
        zefo::SecondaryTargetFilterFor(*a.q);
    const zefo::CalculationContext context = zefo::CalculationContextOf(a.session.state());
    int made = 0;
    for (auto _ : state) {
        a.produced.Flush();
        made = zefo::ProduceFragmentsInBlock(context, a.produced, *a.q, *a.block);
        benchmark::DoNotOptimize(made);
    }
    state.counters["nuclei"] = made;
}
BENCHMARK(BM_ProduceFragmentsInBlock)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// The summary of every nucleus made from one 36S arrival, range(0) the method (2 with the matrix).
static void BM_SummarizeProduction(benchmark::State& state)
{
    const int method = static_cast<int>(state.range(0));
    Arrival a(method, 16, 20, 120.0);
    zefo::ProduceFragmentsInBlock(zefo::CalculationContextOf(a.session.state()), a.produced, *a.q, *a.block);
    const zefo::Session& g = a.session.state();
    for (auto _ : state)
        for (int i = 0; i < a.produced.GetCount(); ++i)
            benchmark::DoNotOptimize(a.produced[i].Summarize(g.options, g.nuclear, method == 2));
    state.counters["nuclei"] = a.produced.GetCount();
}
BENCHMARK(BM_SummarizeProduction)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

namespace {

// A fifteen-block fragment separator: target and stripper, three dipole stages with drifts, an achromatic
// wedge after the first, and a silicon telescope (dE, dE2, TKE) at the end; every detector of the request
// placed, times of flight from the target to the last layer.
struct SeparatorLine {
    SeparatorLine()
    {
        using namespace zefo;
        const auto add = [](int kind) { return CreateBlock(kind, nullptr, nullptr); };
        const auto silicon = [&](double micron) {
            auto* layer = static_cast<BLOCK_Compound*>(add(blockkind::kMaterial));
            layer->Material().SetThickness(micron, 0);
            return layer;
        };
        add(blockkind::kDrift);
        add(blockkind::kDipole);
        add(blockkind::kDrift);
        auto* wedge = static_cast<BLOCK_Compound*>(add(blockkind::kWedge));
        wedge->Material().SetThickness(500.0, 1);
        add(blockkind::kDrift);
        add(blockkind::kDipole);
        BLOCK* focus = add(blockkind::kDrift);
        BLOCK* dE = silicon(300.0);
        add(blockkind::kDipole);
        add(blockkind::kDrift);
        BLOCK* dE2 = silicon(300.0);
        BLOCK* tke = silicon(5000.0);
        ClearPhysLineRequest(request);
        request.fragment = &fragment;
        request.E = 120.0;
        request.dE = 1.5;
        request.rfPeriods = 1;
        request.dEDetector = dE;
        request.dE2Detector = dE2;
        request.tkeDetector = tke;
        request.xDetector = focus;
        request.x2Detector = dE2;
        request.yDetector = focus;
        request.tofStart = CurrentBeamLine().head();
        request.tofStop = tke;
        request.energyBlock = tke;
    }
    zefo::bench::InstalledSession session;
    zefo::Creglage fragment{session.state().options.option, 16, 20, 16};   // 36S from the 48Ca beam
    zefo::s_physline_request request;
};

} // namespace

// The line calculation of one fragment, as the identification plots run it per fragment and per point.
static void BM_CalculatePhysLineForFragment(benchmark::State& state)
{
    SeparatorLine line;
    const zefo::CalculationContext context = zefo::CalculationContextOf(line.session.state());
    for (auto _ : state) {
        zefo::CalculatePhysLineForFragment(context, line.request);
        benchmark::DoNotOptimize(line.request.TKE);
    }
    state.counters["TOF_ns"] = line.request.tof;
    state.counters["E_MeVu"] = line.request.energy;
}
BENCHMARK(BM_CalculatePhysLineForFragment)->Unit(benchmark::kMicrosecond);

// Fill (mode 0) and rebuild of the energy spectrum at the bin count of the argument.
static void BM_MatrixKinemFillAndSpectrum(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Options& options = session.state().options;
    options.CurrentDistributionPoints = static_cast<int>(state.range(0));
    zefo::KinematicsMatrixSetting setting;
    setting.projectile = zefo::Celement(92, 146, 0, 0);
    setting.projectileEnergy = 10.0;
    setting.target = zefo::Celement(4, 5, 0, 0);
    setting.options = &options;
    setting.nuclear = &session.state().nuclear;
    const zefo::FissileNucleus compound(options, session.state().nuclear, zefo::Celement(92, 144, 0, 0),
                                        20.0, 1.0,
                                        false);
    const zefo::Celement fragment(40, 60, 0, 0);
    zefo::MatrixKinem matrix;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            zefo::FillMatrixKinem(matrix, setting, fragment, &compound, nullptr, 10.0, 20.0, false, 0));
        benchmark::DoNotOptimize(matrix.ApplyToDistribution(2, true, true, true));
    }
    state.counters["thetaMax_mrad"] = matrix.GetThetaMax();
}
BENCHMARK(BM_MatrixKinemFillAndSpectrum)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// The spectrum rebuild alone, which the slit, acceptance and matter steps repeat after each change.
static void BM_MatrixKinemSpectrum(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Options& options = session.state().options;
    options.CurrentDistributionPoints = static_cast<int>(state.range(0));
    zefo::KinematicsMatrixSetting setting;
    setting.projectile = zefo::Celement(92, 146, 0, 0);
    setting.target = zefo::Celement(4, 5, 0, 0);
    setting.options = &options;
    setting.nuclear = &session.state().nuclear;
    const zefo::FissileNucleus compound(options, session.state().nuclear, zefo::Celement(92, 144, 0, 0),
                                        20.0, 1.0,
                                        false);
    zefo::MatrixKinem matrix;
    const zefo::Celement fragment(40, 60, 0, 0);
    zefo::FillMatrixKinem(matrix, setting, fragment, &compound, nullptr, 10.0, 20.0, false, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(matrix.ApplyToDistribution(2, false, false, false));
}
BENCHMARK(BM_MatrixKinemSpectrum)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

namespace {

// The fragment set and the target's initial distributions as the driver hands them to a block.
struct SlitStepBench {
    explicit SlitStepBench(int n) : fragment(18, 22)
    {
        session.state().options.CurrentDistributionPoints = n;
        session.state().options.values.Distribution_NPsimple = n;
        zefo::BeamLine& line = zefo::CurrentBeamLine();
        line.TargetBlock()->ResetTransmission();
        drift = static_cast<zefo::BLOCK_Optic*>(
            zefo::CreateBlock(line, zefo::blockkind::kDrift, "D", nullptr));
        drift->SetLength(1.0, false);
        zefo::RecalculateBeamLine(line);
        fragment.SetValuesToOne();
        fragment.Values()[zefo::Ccalc::kEnergyAfterTarget] = 100.0;
        zefo::BLOCK_Cible& target = *line.TargetBlock();
        for (int plane = 0; plane < 2; ++plane) {
            auto& d = target.PlaneRecord(plane).distributions;
            d[zefo::BLOCK_Cible_Component::kPosition]->SetGauss(-4.0, 4.0, 0.0, 1.0);
            d[zefo::BLOCK_Cible_Component::kAngle]->SetGauss(-8.0, 8.0, 0.0, 2.0);
        }
        zefo::distrFour& set = target.DistributionSet(0);
        set.Fragment().Assign(fragment);
        const double p0 = 8000.0, s = 80.0;
        set.SetAxis(zefo::distrFour::kMomentum, false);
        set.Spectrum(zefo::distrFour::kMomentum).SetRange(p0 - 4 * s, p0 + 4 * s);
        set.AlignAll();
        set.ClearAll();
        for (int j = 0; j <= n; ++j) {
            const double p = set.Spectrum(zefo::distrFour::kMomentum).GetGridX(j);
            set.Spectrum(zefo::distrFour::kIntensity).SetBin(j, std::exp(-0.5 * (p - p0) * (p - p0) / (s * s)));
            set.Spectrum(zefo::distrFour::kMomentumDown).SetBin(j, 4 * s / n);
            set.Spectrum(zefo::distrFour::kMomentumUp).SetBin(j, 4 * s / n);
        }
        set.EnergyFromMomentum(session.state().options, session.state().nuclear, true);
        set.SyncToAxis();
        target.CopyDistributions();
        for (int plane = 0; plane < 2; ++plane)
            for (int k = 0; k < 2; ++k)
                kept[plane][k] = *target.PlaneRecord(plane).distributions[static_cast<std::size_t>(k)];
    }
    // What a cut changed, put back.
    void Restore()
    {
        zefo::BLOCK_Cible& target = *zefo::CurrentBeamLine().TargetBlock();
        target.DistributionSet(0).Assign(target.DistributionSet(1));
        for (int plane = 0; plane < 2; ++plane)
            for (int k = 0; k < 2; ++k)
                target.PlaneRecord(plane).distributions[static_cast<std::size_t>(k)]->Assign(kept[plane][k]);
    }

    zefo::bench::InstalledSession session;
    zefo::Ccalc fragment;
    zefo::BLOCK_Optic* drift = nullptr;
    zefo::distribution kept[2][2] = {{{0, 1, 1}, {0, 1, 1}}, {{0, 1, 1}, {0, 1, 1}}};
};

} // namespace

static void BM_SlitAndOpticsStep(benchmark::State& state)
{
    SlitStepBench b(static_cast<int>(state.range(0)));
    zefo::s_slit_one& slit = b.drift->Plane(0).Slit();
    slit.SetUsed(state.range(1) != 0);
    slit.SetEdges(-std::sqrt(5.0), std::sqrt(5.0), 0, 1);
    b.drift->Plane(1).Slit().SetUsed(false);
    zefo::Session& g = b.session.state();
    zefo::BlockStepContext steps = zefo::BlockStepContextOf(zefo::CalculationContextOf(g));
    for (auto _ : state) {
        state.PauseTiming();
        b.Restore();
        state.ResumeTiming();
        benchmark::DoNotOptimize(zefo::TransportSlitsAndObjects(*b.drift, b.fragment, steps));
        zefo::TransportOptics(*b.drift, b.fragment, steps);
    }
}
BENCHMARK(BM_SlitAndOpticsStep)->ArgsProduct({{32, 64}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The energy slices of the same fragment through a 1 g/cm2 beryllium wedge of 20 mrad, with a dispersive
// focus (X following the momentum) so that every slice sees its own thickness.
static void BM_TransportNewAxesWedge(benchmark::State& state)
{
    SlitStepBench b(static_cast<int>(state.range(0)));
    auto* wedge = static_cast<zefo::BLOCK_Wedge*>(zefo::CreateBlock(zefo::blockkind::kWedge, "W", nullptr));
    wedge->Material().SetIngredientZ(0, 4, true);
    wedge->SetThickness(1000.0, 1);
    wedge->SetShapeKind(zefo::BLOCK_Wedge::kWedgeShape);
    wedge->SetWedgeAngle(20.0);
    zefo::BLOCK_Cible& target = *zefo::CurrentBeamLine().TargetBlock();
    zefo::distrFour& set = target.DistributionSet(0);
    const double p0 =
        zefo::MomentumFromEnergyPerNucleon(zefo::CurrentOptions(), zefo::CurrentNuclearData(), b.fragment,
                                           100.0, 0.0);
    set.SetAxis(zefo::distrFour::kMomentum, true);
    zefo::distribution2& P = set.Spectrum(zefo::distrFour::kMomentum);
    const double shift = p0 - P.GetGridX(P.GetNumberOfBins() / 2);
    double* grid = const_cast<double*>(P.GetGrid());
    for (int j = 0; j <= P.GetNumberOfBins(); ++j)
        grid[j] += shift;
    for (int i = 0; i < set.Count(); ++i)
        if (i != zefo::distrFour::kMomentum)
            set.Spectrum(i).CopyGrid(P);
    P.SyncRange();
    set.AlignAll();
    for (int j = 0; j <= P.GetNumberOfBins(); ++j)
        set.Spectrum(zefo::distrFour::kX).SetBin(j, 2.0 * (P.GetGridX(j) - p0) / (0.01 * p0));
    set.EnergyFromMomentum(b.session.state().options, b.session.state().nuclear, true);
    target.CopyDistributions();
    zefo::Session& g = b.session.state();
    zefo::BlockStepContext steps = zefo::BlockStepContextOf(zefo::CalculationContextOf(g));
    for (auto _ : state) {
        state.PauseTiming();
        b.Restore();
        wedge->ResetTransmission();
        state.ResumeTiming();
        benchmark::DoNotOptimize(zefo::TransportNewAxes(*wedge, b.fragment, steps));
    }
}
BENCHMARK(BM_TransportNewAxesWedge)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// The energy spectrum behind a 1 g/cm2 beryllium target of 46Ar from 48Ca at 140 MeV/u: exit energy and
// reaction losses of beam and fragment at 64 production depths.
static void BM_EnergyRectangleAfterTarget(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::CurrentBeamLine().TargetBlock()->SetThickness(1000.0, 1);
    zefo::Ccalc fragment(18, 28);
    fragment.SetValuesToOne();
    zefo::distribution D(0.0, 1.0, 64);
    double mean = 0.0;
    const zefo::CalculationContext context = zefo::CalculationContextOf(session.state());
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::EnergyRectangleAfterTarget(context, fragment, mean, D));
    state.counters["mean_MeVu"] = mean;
    state.counters["unreacted"] = zefo::CurrentBeamLine().TargetBlock()->GetUnreactedFactor();
}
BENCHMARK(BM_EnergyRectangleAfterTarget)->Unit(benchmark::kMicrosecond);

// The reaction step at the target for 132Sn from the Coulomb fission of 238U at 345 MeV/u (0.5 g/cm2
// beryllium): its kinematics matrix filled in modes 1, 3, 4 and 0, projected and folded with the beam.
static void BM_TransportReactionInTargetFission(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& g = session.state();
    g.lineSetup.projectile->SetZNQ(92, 146, 92);
    g.lineSetup.projectile->SetEnergy(345.0);
    zefo::CurrentBeamLine().TargetBlock()->SetThickness(500.0, 1);
    g.options.option.Mechanism_Reaction = 3;
    auto& cache = g.calculation.reactionCaches.fissionCaches[zefo::kCoulombFissionCache];
    cache = std::make_unique<zefo::FissileNucleus>(zefo::Celement(92, 146, 92, 0), 12.0, 1000.0, false);
    const zefo::FissionKeyInputs inputs = zefo::FissionKeyInputsOf(g.options, g.nuclear);
    zefo::FissionKeyOfMechanism(g.calculation, 3, inputs)->Take(cache.get(), true, inputs);
    zefo::Ccalc fragment(50, 82);
    fragment.SetValuesToOne();
    const zefo::CalculationContext context = zefo::CalculationContextOf(g);
    double W = 0.0;
    for (auto _ : state) {
        W = zefo::TransportReactionInTarget(context, fragment);
        benchmark::DoNotOptimize(W);
    }
    state.counters["W"] = W;
}
BENCHMARK(BM_TransportReactionInTargetFission)->Unit(benchmark::kMillisecond);

// The energy steps behind the target and the stripper for one fragment: 46Ar made by fragmentation of
// 48Ca (mechanism 0) and as a two-body product (7), 1 g/cm2 beryllium and 100 mg/cm2 carbon, at 32 and 64
// points.
static void BM_EnergyAfterTargetAndStripper(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& g = session.state();
    g.options.CurrentDistributionPoints = static_cast<int>(state.range(0));
    g.options.option.Mechanism_Reaction = static_cast<int>(state.range(1));
    zefo::CurrentBeamLine().TargetBlock()->SetThickness(1000.0, 1);
    zefo::CurrentBeamLine().StripperBlock()->SetThickness(100.0, 1);
    zefo::Ccalc fragment(18, 28);
    fragment.SetValuesToOne();
    // Its cross sections come from the store, as for a fragment the transport has met before.
    zefo::StoreCalculatedFragment(fragment);
    const zefo::CalculationContext context = zefo::CalculationContextOf(g);
    if (state.range(1) != 0 && zefo::TransportReactionInTarget(context, fragment) <= 0.0) {
        state.SkipWithError("no kinematics for the product");
        return;
    }
    // Counted for mechanism 0 only: the matrix's fresh fill between the passes allocates too.
    const AllocationCount allocations;
    for (auto _ : state) {
        if (state.range(1) != 0) {
            // The energy step moves the matrix's energies: each pass starts from a fresh fill.
            state.PauseTiming();
            zefo::TransportReactionInTarget(context, fragment);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(zefo::TransportEnergyAfterTarget(context, fragment, 1));
        benchmark::DoNotOptimize(zefo::TransportEnergyAfterStripper(context, fragment));
    }
    if (state.range(1) == 0)
        allocations.Report(state);
    state.counters["E_MeVu"] = fragment.GetValue(zefo::Ccalc::kEnergyAfterTarget);
}
BENCHMARK(BM_EnergyAfterTargetAndStripper)->ArgsProduct({{32, 64}, {0, 7}})->Unit(benchmark::kMicrosecond);

// The whole target step of a two-body or fission product as the transport and the tune's reference pass run
// it for every nucleus: the reaction step (the kinematics matrix filled, its spectrum rebuilt for its range)
// and the energy step (the spectrum rebuilt smoothed, the products laid depth by depth from the kinematics
// at ten beam energies, the matrix carried out of the target). Argument 7: 46Ar as a two-body product of
// 48Ca on 1 g/cm2 beryllium; 3: 132Sn from the Coulomb fission of 238U at 345 MeV/u on 0.5 g/cm2. 64
// points. Counts the allocations per step.
static void BM_KinematicTargetStep(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& g = session.state();
    const int mechanism = static_cast<int>(state.range(0));
    g.options.CurrentDistributionPoints = 64;
    g.options.option.Mechanism_Reaction = mechanism;
    zefo::Ccalc fragment(18, 28);
    if (mechanism == 3) {
        g.lineSetup.projectile->SetZNQ(92, 146, 92);
        g.lineSetup.projectile->SetEnergy(345.0);
        zefo::CurrentBeamLine().TargetBlock()->SetThickness(500.0, 1);
        auto& cache = g.calculation.reactionCaches.fissionCaches[zefo::kCoulombFissionCache];
        cache = std::make_unique<zefo::FissileNucleus>(zefo::Celement(92, 146, 92, 0), 12.0, 1000.0, false);
        const zefo::FissionKeyInputs inputs = zefo::FissionKeyInputsOf(g.options, g.nuclear);
        zefo::FissionKeyOfMechanism(g.calculation, 3, inputs)->Take(cache.get(), true, inputs);
        fragment = zefo::Ccalc(50, 82);
    } else {
        zefo::CurrentBeamLine().TargetBlock()->SetThickness(1000.0, 1);
    }
    fragment.SetValuesToOne();
    zefo::StoreCalculatedFragment(fragment);
    const zefo::CalculationContext context = zefo::CalculationContextOf(g);
    if (zefo::TransportReactionInTarget(context, fragment) <= 0.0
        || zefo::TransportEnergyAfterTarget(context, fragment, 0) <= 0.0) {
        state.SkipWithError("no kinematics for the product");
        return;
    }
    const AllocationCount allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zefo::TransportReactionInTarget(context, fragment));
        benchmark::DoNotOptimize(zefo::TransportEnergyAfterTarget(context, fragment, 0));
    }
    allocations.Report(state);
    state.counters["E_MeVu"] = fragment.GetValue(zefo::Ccalc::kEnergyAfterTarget);
}
BENCHMARK(BM_KinematicTargetStep)->Arg(7)->Arg(3)->Unit(benchmark::kMicrosecond);

// The target step of a batch's transport after the tune's reference pass ran it for the same nucleus (46Ar
// from 48Ca, 1 g/cm2 beryllium, 64 points): argument 1 takes the kept spectrum (TargetSpectrumSharing::
// kKeepAndTake), 0 computes it as without sharing. kept is 1 when the step found it.
static void BM_TargetStepAfterTheReferencePass(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& g = session.state();
    g.options.option.Mechanism_Reaction = 0;
    zefo::CurrentBeamLine().TargetBlock()->SetThickness(1000.0, 1);
    zefo::Ccalc fragment(18, 28);
    fragment.SetValuesToOne();
    zefo::StoreCalculatedFragment(fragment);
    const zefo::CalculationContext context = zefo::CalculationContextOf(g);
    const bool take = state.range(0) != 0;
    zefo::ShareTargetSpectrum(context, zefo::TargetSpectrumSharing::kKeep);
    zefo::TransportEnergyAfterTarget(context, fragment, 1);
    zefo::ShareTargetSpectrum(context, take ? zefo::TargetSpectrumSharing::kKeepAndTake
                                            : zefo::TargetSpectrumSharing::kOff);
    const AllocationCount allocations;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::TransportEnergyAfterTarget(context, fragment, 1));
    allocations.Report(state);
    state.counters["kept"] = g.calculation.energyStepWorkspace->kept.valid ? 1.0 : 0.0;
    state.counters["E_MeVu"] = fragment.GetValue(zefo::Ccalc::kEnergyAfterTarget);
    zefo::ShareTargetSpectrum(context, zefo::TargetSpectrumSharing::kOff);
}
BENCHMARK(BM_TargetStepAfterTheReferencePass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The target step of the nuclei of a batch in turn (fragments of 48Ca, Z 12 to 19, on 1 g/cm2 beryllium, 64
// points), as a batch's reference passes compute it: the beam's energies, straggling and reaction cross
// sections in the target are the kept ones after the first nucleus, the fragment's spreads at the
// production depths those of the kept energy spreads once the box was calculated (a run made again).
// Counts the allocations per step.
static void BM_TargetStepOverNucleiOfOneBeam(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& g = session.state();
    g.options.option.Mechanism_Reaction = 0;
    zefo::CurrentBeamLine().TargetBlock()->SetThickness(1000.0, 1);
    std::vector<zefo::Ccalc> nuclei;
    for (int Z = 12; Z <= 19; ++Z)
        for (int N = Z; N <= Z + 8; ++N) {
            nuclei.emplace_back(Z, N);
            nuclei.back().SetValuesToOne();
        }
    const zefo::CalculationContext context = zefo::CalculationContextOf(g);
    for (zefo::Ccalc& F : nuclei)   // the first run over the box
        zefo::TransportEnergyAfterTarget(context, F, 0);
    std::size_t i = 0;
    const AllocationCount allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zefo::TransportEnergyAfterTarget(context, nuclei[i], 0));
        i = i + 1 < nuclei.size() ? i + 1 : 0;
    }
    allocations.Report(state);
}
BENCHMARK(BM_TargetStepOverNucleiOfOneBeam)->Unit(benchmark::kMicrosecond);

// The whole transport of one fragment, as the one-nucleus command runs it for each charge-state
// combination: 42Si from 48Ca at 140 MeV/u (1 g/cm2 beryllium, 20 mg/cm2 carbon) through a fifteen-block
// separator (three imaging dipole stages with dispersive slits, an aluminium wedge and degrader between
// them, a last drift and a Faraday cup).
namespace {

zefo::BLOCK* appendBlock(int kind) { return zefo::CreateBlock(kind, nullptr, zefo::CurrentBeamLine().tail()); }

void appendLayer(int kind, int Z, double mgcm2)
{
    auto* layer = static_cast<zefo::BLOCK_Compound*>(appendBlock(kind));
    layer->Material().SetIngredientZ(0, Z, true);
    layer->Material().SetThickness(mgcm2, 1);
}

// stages x (drift - 45 degree dipole of 3 m - drift, imaging point to point), an aluminium layer after
// each stage but the last (the first a wedge), a drift and a Faraday cup; the horizontal slits at the end
// of each stage at -+20 mm, every other slit open. The line is tuned to (Z, N) fully stripped.
void buildSeparator(zefo::Session& g, int points, int stages, const zefo::Celement& beam, double beamEnergy,
                    int Z, int N, double target_mgcm2 = 1000.0, double wedge_mgcm2 = 500.0)
{
    g.options.CurrentDistributionPoints = points;
    g.options.values.Distribution_NPsimple = points;
    g.options.option.Mechanism_Reaction = 0;
    g.options.option.Mechanism_CrossSection = 4;   // EPAX 3.1a
    g.lineSetup.projectile = std::make_unique<zefo::Cproj>(beam.GetZ(), beam.GetN(), beam.GetZ(), beamEnergy, 1.0, 1);
    zefo::BeamLine& line = zefo::CurrentBeamLine();
    line.TargetBlock()->Material().SetIngredientZ(0, 4, true);
    line.TargetBlock()->Material().SetThickness(target_mgcm2, 1);
    line.StripperBlock()->Material().SetIngredientZ(0, 6, true);
    line.StripperBlock()->Material().SetThickness(20.0, 1);
    const double L = 3.0 / std::tan(22.5 * 3.14159265358979 / 180.0);
    std::vector<zefo::BLOCK*> slits;
    for (int stage = 0; stage < stages; ++stage) {
        static_cast<zefo::BLOCK_Drift*>(appendBlock(zefo::blockkind::kDrift))->SetLength(L, false);
        auto* dipole = static_cast<zefo::BLOCK_D*>(appendBlock(zefo::blockkind::kDipole));
        dipole->SetRadius(3.0);
        dipole->SetAngle(45.0);
        auto* image = static_cast<zefo::BLOCK_Drift*>(appendBlock(zefo::blockkind::kDrift));
        image->SetLength(L, false);
        slits.push_back(image);
        if (stage + 1 < stages)
            appendLayer(stage == 0 ? zefo::blockkind::kWedge : zefo::blockkind::kMaterial, 13,
                        stage == 0 ? wedge_mgcm2 : wedge_mgcm2 / 5.0);
    }
    static_cast<zefo::BLOCK_Drift*>(appendBlock(zefo::blockkind::kDrift))->SetLength(1.0, false);
    appendBlock(zefo::blockkind::kFaradayCup);
    for (zefo::BLOCK* b = line.head(); b; b = b->GetNext())
        for (int plane = 0; plane < 2; ++plane) {
            const bool cut = plane == 0 && std::find(slits.begin(), slits.end(), b) != slits.end();
            zefo::s_slit_one& slit = b->Plane(plane).Slit();
            slit.SetApertureHalfWidth(1000.0, 0);
            slit.SetSymmetricWidth(cut ? 20.0 : 1000.0, 0);
            slit.SetUsed(cut);
        }
    if (!g.lineSetup.calcBlock)
        g.lineSetup.calcBlock = std::make_unique<zefo::CalcBlock>();
    g.lineSetup.calcBlock->Recount(line);
    zefo::ResizeChargeStateArrays(g.options, line);
    g.lineSetup.settingFragment->AssignFullyStripped(zefo::Celement(Z, N, Z, 1));
    g.lineSetup.settingFragment->SetChargeStatesFromOptions();
    zefo::RecalculateBeamLine(line);
    zefo::UpdateReferenceMomenta(zefo::CalculationContextOf(g));
    zefo::RecalculateBeamLine(line);
}

// The timed loop of the transport benches: the fragment (Z, N) with unit values carried through the
// session's line; its transmission is returned, the allocations of the loop reported.
double timedTransport(benchmark::State& state, zefo::Session& session, int Z, int N)
{
    const zefo::CalculationContext context = zefo::CalculationContextOf(session);
    zefo::Ccalc fragment(Z, N);
    fragment.SizeValueArray();
    fragment.SizeChargeStates();
    fragment.SetValuesToOne();
    double T = 0.0;
    const AllocationCount allocations;
    for (auto _ : state) {
        T = zefo::TransportFragment(context, fragment, nullptr, nullptr, 0, 1, 0);
        benchmark::DoNotOptimize(T);
    }
    allocations.Report(state);
    return T;
}

} // namespace

static void BM_TransportFragmentThroughSeparator(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    buildSeparator(session.state(), static_cast<int>(state.range(0)), 3, zefo::Celement(20, 28, 20, 0), 140.0, 14, 28);
    const double T = timedTransport(state, session.state(), 14, 28);
    state.counters["blocks"] = zefo::CurrentBeamLine().CountBlocks();
    state.counters["T"] = T;
}
BENCHMARK(BM_TransportFragmentThroughSeparator)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// A fission product through the same separator: 132Sn from the Coulomb fission of 238U at 345 MeV/u, its
// kinematics matrix filled at the target and cut at every block.
static void BM_TransportFissionProductThroughSeparator(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& g = session.state();
    buildSeparator(g, 64, 3, zefo::Celement(92, 146, 92, 0), 345.0, 50, 82);
    g.options.option.Mechanism_Reaction = 3;
    auto& cache = g.calculation.reactionCaches.fissionCaches[zefo::kCoulombFissionCache];
    cache = std::make_unique<zefo::FissileNucleus>(zefo::Celement(92, 146, 92, 0), 12.0, 1000.0, false);
    const zefo::FissionKeyInputs inputs = zefo::FissionKeyInputsOf(g.options, g.nuclear);
    zefo::FissionKeyOfMechanism(g.calculation, 3, inputs)->Take(cache.get(), true, inputs);
    zefo::UpdateReferenceMomenta(zefo::CalculationContextOf(g));
    zefo::RecalculateBeamLine(zefo::CurrentBeamLine());
    // Carried whatever the cross section the bench's hand-made fission cache gives it.
    g.calculation.transportFlags.rateThresholdOverride = true;
    const double T = timedTransport(state, g, 50, 82);
    state.counters["T"] = T;
}
BENCHMARK(BM_TransportFissionProductThroughSeparator)->Unit(benchmark::kMillisecond);

// The one-nucleus calculation with charge states: 132Sn from 136Xe at 120 MeV/u (200 mg/cm2 beryllium)
// through four dipole stages with aluminium layers (50, 10 and 10 mg/cm2) between them. With charge states
// of at least 2 % kept, each of the four rigidity blocks sees the bare, hydrogen- and helium-like ions:
// 3^4 = 81 combinations, each transported with the real energy loss and charge-state distributions.
static void BM_ChargeStateLoopThroughSeparator(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Session& g = session.state();
    buildSeparator(g, 64, 4, zefo::Celement(54, 82, 54, 0), 120.0, 50, 82, 200.0, 50.0);
    g.options.option.Display_ChargeState = 1;
    g.options.values.ChargeSuppression_FragmentIndivid = 0.02;   // three charge states per level
    zefo::Creglage nucleus(g.options.option, zefo::Celement(50, 82, 50, 1));
    nucleus.SetChargeStatesFromOptions();
    int combinations = 0, transmitted = 0;
    const zefo::CalculationContext context = zefo::CalculationContextOf(g);
    for (auto _ : state) {
        // Each pass starts without the energy spreads the previous one kept, as a first calculation does.
        state.PauseTiming();
        if (g.calculation.blockStepWorkspace)
            g.calculation.blockStepWorkspace->straggling.Clear();
        state.ResumeTiming();
        g.options.option.chargeStateOptimizationDebug = true;
        zefo::CalculateChargeStatesTransmission(context, nucleus, 0, 1);
        if (g.calculation.chargeStateOptimizationReport) {
            combinations = g.calculation.chargeStateOptimizationReport->combinations;
            transmitted = g.calculation.chargeStateOptimizationReport->transmitted;
        }
    }
    state.counters["combinations"] = combinations;
    state.counters["transmitted"] = transmitted;
    state.counters["per_combination_ms"] =
        benchmark::Counter(combinations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChargeStateLoopThroughSeparator)->Unit(benchmark::kMillisecond);
