// Production in a secondary-target block: one fragment recorded at a 1 g/cm2 beryllium block makes every
// lighter nucleus that exists and passes the filter (all of them here), each with its cross section,
// energies, spreads and angles, with the distributions, Gaussian statistics or full sets of the method.
// The fast line calculation of one fragment through a fifteen-block separator.
// The kinematics matrix of a fission fragment (236U* -> 100Zr + 136Te at 10 MeV/u): its fill and the energy
// spectrum rebuilt from it, as the target step runs both for every two-body and fission product.
#include "bench_session.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/MatrixKinem.h"
#include "beamline/block_kinds.h"
#include "nucdata/distrFour.h"
#include "numerics/distribution.h"
#include "options/s_ST_option.h"
#include "reactions/fission/FissileNucleus.h"
#include "session/Session.h"
#include "transport/D2calc.h"
#include "transport/P2calc.h"
#include "transport/physline_calculation.h"
#include "transport/secondary_production.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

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
        zefo::P2calc record(zefo::Creglage(Z, N, Z), 0, 0);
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
    zefo::ResetSecondaryTargetFilter(a.session.state().options.secondaryTarget, *a.q);
    int made = 0;
    for (auto _ : state) {
        a.produced.Flush();
        made = zefo::ProduceFragmentsInBlock(a.produced, *a.q, *a.block);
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
    zefo::ProduceFragmentsInBlock(a.produced, *a.q, *a.block);
    for (auto _ : state)
        for (int i = 0; i < a.produced.GetCount(); ++i)
            benchmark::DoNotOptimize(a.produced[i].Summarize(method == 2));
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
    zefo::Creglage fragment{16, 20, 16};   // 36S from the 48Ca beam
    zefo::s_physline_request request;
};

} // namespace

// The line calculation of one fragment, as the identification plots run it per fragment and per point.
static void BM_CalculatePhysLineForFragment(benchmark::State& state)
{
    SeparatorLine line;
    for (auto _ : state) {
        zefo::CalculatePhysLineForFragment(line.request);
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
    const zefo::FissileNucleus compound(options, zefo::Celement(92, 144, 0, 0), 20.0, 1.0, false);
    const zefo::Celement fragment(40, 60, 0, 0);
    zefo::MatrixKinem matrix;
    for (auto _ : state) {
        benchmark::DoNotOptimize(matrix.Fill(setting, fragment, &compound, nullptr, 10.0, 20.0, false, 0));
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
    const zefo::FissileNucleus compound(options, zefo::Celement(92, 144, 0, 0), 20.0, 1.0, false);
    zefo::MatrixKinem matrix;
    matrix.Fill(setting, zefo::Celement(40, 60, 0, 0), &compound, nullptr, 10.0, 20.0, false, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(matrix.ApplyToDistribution(2, false, false, false));
}
BENCHMARK(BM_MatrixKinemSpectrum)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
