// The fragmentation settings recompute every model's values after each burst of typing, and the
// convolution analysis computes the convolution distribution of every nucleus of a range. 48Ca at
// 140 MeV/u on the line's beryllium target with the session's model objects.
#include "bench_session.h"
#include "dialogs/mechanism/ConvolutionCells.h"
#include "dialogs/mechanism/FragmentationModel.h"
#include "dialogs/mechanism/fragment_model_services.h"
#include "nucdata/ReactionPartners.h"
#include "session/Session.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Members are initialised in declaration order and each one reads those above it: the partners and
// models come out of the session, and the reaction takes its beam and target from the partners.
// Reordering them would read members before they are constructed. Destruction runs the other way,
// so the session outlives the models built on it.
struct CalciumOnBeryllium {
    zefo::bench::InstalledSession session;
    zefo::ReactionPartners partners = zefo::ReactionPartnersOf(session.state().nuclear);
    std::unique_ptr<zefo::FragmentModelServices> models =
        zefo::FragmentModelsInForce(session.state().calculation, session.state().options, session.state().nuclear,
                                    partners);
    // The fragment has Z = 16 and N = 26, mass number 42, so six nucleons are removed from the
    // 48-nucleon projectile.
    zefo::FragmentationReaction reaction{partners.beam, partners.target, zefo::Celement(16, 26, 16, 0), false};
};

// The program's models, with every chain holding the running values 1..500: the analysis of 20 isotope
// chains is then a range of 10000 nuclei.
class FullChains : public zefo::FragmentModelServices {
public:
    // Keeps only a reference, so the wrapped models must outlive this object.
    explicit FullChains(zefo::FragmentModelServices& m) : m_m(m) {}
    double VelocityRatio(const zefo::Celement& f, int model, bool limit) override { return m_m.VelocityRatio(f, model, limit); }
    double VelocityRatioInForce(const zefo::Celement& f) override { return m_m.VelocityRatioInForce(f); }
    double RamiRatio(const zefo::Celement& f) override { return m_m.RamiRatio(f); }
    double MorrisseyRatio(const zefo::Celement& f) override { return m_m.MorrisseyRatio(f); }
    double TwoBodyRatio(const zefo::Celement& p, const zefo::Celement& t, const zefo::Celement& e,
                        const zefo::Celement& r, double a) override
    {
        return m_m.TwoBodyRatio(p, t, e, r, a);
    }
    double MomentumWidth(const zefo::Celement& f, int model, bool c, bool b) override { return m_m.MomentumWidth(f, model, c, b); }
    double CorrectedWidth(int c, double s, const zefo::Celement& f) override { return m_m.CorrectedWidth(c, s, f); }
    double TransverseWidth(const zefo::Celement& f, bool b) override { return m_m.TransverseWidth(f, b); }
    double PeakShift(const zefo::Celement& f, double w) override { return m_m.PeakShift(f, w); }
    zefo::ConvolutionResult Convolution(const zefo::Celement& f) override { return m_m.Convolution(f); }
    // Hands on the wrapped object's pointer without a copy; this class owns no distribution.
    const zefo::distribution* ConvolutionDistribution() override { return m_m.ConvolutionDistribution(); }
    double PrefragmentMass(const zefo::Celement& f, zefo::Celement& p) override { return m_m.PrefragmentMass(f, p); }
    double PrefragmentExcitation(int A) override { return m_m.PrefragmentExcitation(A); }
    double SeparationEnergy(const zefo::Celement& n) override { return m_m.SeparationEnergy(n); }
    double FixedSurfaceCoefficient() override { return m_m.FixedSurfaceCoefficient(); }
    // Writes through to the wrapped models, so the value is still set there after this wrapper is
    // gone.
    void SetFixedSurfaceCoefficient(double g) override { m_m.SetFixedSurfaceCoefficient(g); }
    double Momentum(const zefo::Celement& i, double E) override { return m_m.Momentum(i, E); }
    double BareIonMass(const zefo::Celement& i) override { return m_m.BareIonMass(i); }
    double AtomicMass(const zefo::Celement& i) override { return m_m.AtomicMass(i); }
    // The one method that does not forward: whatever chain is asked for, the answer is 1..500,
    // which fixes the amount of work independently of the wrapped models' own chain limits.
    zefo::ChainStretch Chain(int, int, int) override { return {1, 500}; }

private:
    zefo::FragmentModelServices& m_m;
};

} // namespace

// range(0): velocity model; the width model is the convolution's partner (3 with velocity 3, else 0).
static void BM_FragmentationModelValues(benchmark::State& state)
{
    CalciumOnBeryllium ca;
    // A reference into the session, so the choices below are in the same options object that
    // ModelValues receives. They are made before the loop and stay out of the timing.
    zefo::Options& options = ca.session.state().options;
    options.option.Velocity_Method = static_cast<int>(state.range(0));
    options.option.Momentum_Method = state.range(0) == 3 ? 3 : 0;
    options.option.Velocity_RamiPrefragment = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::ModelValues(ca.reaction, options, *ca.models));
}
BENCHMARK(BM_FragmentationModelValues)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

static void BM_ConvolutionAnalysis10000(benchmark::State& state)
{
    CalciumOnBeryllium ca;
    // Declared after the fixture whose models it refers to, so it is destroyed first.
    FullChains models(*ca.models);
    zefo::AnalysisRequest request;
    request.parameter = 3;
    request.fixedKind = 0;
    request.runningKind = 2;
    // Both ends count: 40 - 21 + 1 = 20 chains, times 500 running values gives the 10000 of the
    // name. Changing either end, or the stretch in FullChains, makes the name wrong.
    request.first = 21;
    request.last = 40;
    request.twoDimensional = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::AnalysisPlot(request, ca.reaction, ca.session.state().options, models, nullptr));
}
// Fixed at one pass, so the reported time is that of a single analysis and not an average over
// many.
BENCHMARK(BM_ConvolutionAnalysis10000)->Unit(benchmark::kMillisecond)->Iterations(1);
