#include "reactions/prefragment/prefragment_search.h"

#include "base/missing_value.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "numerics/interpolation.h"
#include "options/Options.h"
#include "reactions/epax/EPAX.h"
#include "reactions/evaporation/SCelement.h"
#include "reactions/evaporation/level_density.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/Fireball.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace zefo {

namespace {

// The nuclear temperature of a step is at least this, MeV.
constexpr double kLeastTemperature_MeV = 1.0;
// Decay widths as in the cascade: the photon width below the lowest threshold when its switch is on.
constexpr int kGammaMode = 2;

double separationOrZero(const SCelement& nucleus, int channel)
{
    const double S = nucleus.separation(channel);
    return IsMissing(S) ? 0.0 : S;
}

// The state of the walk: the current nucleus C, the nucleus of the step before, the accumulated emission
// energy and the path products, each with its value one step back.
class Walk {
public:
    Walk(const Options& options, NuclearData& data, const DecayWidthSettings& settings, Fireball& fireball,
         const Celement& fragment)
        : options(options), data(data), settings(settings), fireball(fireball),
          current(options, data, settings, fragment, 0), previous(current)
    {
        const Cproj& projectile = *fireball.projectile();
        Ap = projectile.GetA();
        Zp = projectile.GetZ();
        double Mp = projectile.AtomicMass(data);
        if (!(Mp > 0.0))
            Mp = Ap;
        zp = projectile.GetZ() / Mp;
        np = projectile.GetN() / Mp;
        start = std::max(current.lowestThreshold() / 2.0, 0.0);
        accumulated = start;
    }

    double temperature() const
    {
        return std::max(NuclearTemperature(settings.levelDensity, current, accumulated, false),
                        kLeastTemperature_MeV);
    }
    double excitationAt(int A) { return fireball.PrefragmentExcitation(A, false, false, false); }
    // The emission from the new current nucleus costs S + B + 2T.
    void addEmission(double S, double B, double T)
    {
        before = accumulated;
        accumulated += S + B + 2.0 * T;
    }

    // One neutron more when the neutron excess over the projectile's share is at least the proton excess,
    // else one proton.
    void nucleonStep()
    {
        const double T = temperature();
        const int Z = current.GetZ(), N = current.GetN(), A = current.GetA();
        const bool neutron = N - A * np >= Z - A * zp;
        const int channel = neutron ? kChannel1n : kChannel1p;
        const double B = neutron ? 0.0 : current.coulombBarrier(kChannel1p);
        previous = current;
        current.Setup(options, data, settings, neutron ? Z : Z + 1, neutron ? N + 1 : N, 0, true);
        addEmission(separationOrZero(current, channel), B, T);
        geometric = excitationAt(current.GetA());
        current.DecayStep(settings, geometric, kGammaMode);
        previousP = P;
        previousQ = Q;
        P *= current.branching(channel);
        Q = P;
    }

    // The mother of the largest weight sigma(M) b. False when no channel has weight: the walk ends at the
    // accumulated energy.
    template <class CrossSection>
    bool channelStep(CrossSection&& sigma)
    {
        double weight[kParticleChannelCount] = {}, branching[kParticleChannelCount] = {};
        double sum = 0.0;
        int best = -1;
        for (int i = 0; i < kParticleChannelCount; ++i) {
            if (!settings.switchOn(i))
                continue;
            const int Z = current.GetZ() + kChannelDeltaZ[i], N = current.GetN() + kChannelDeltaN[i];
            const int A = Z + N;
            if (A > Ap || (A == Ap && Z == Zp))
                continue;
            const double excitation = excitationAt(A);
            if (!(excitation > 0.0))
                continue;
            std::optional<SCelement>& mother = mothers[static_cast<std::size_t>(i)];
            if (mother)
                mother->Setup(options, data, settings, Z, N, 0, true);
            else
                mother.emplace(options, data, settings, Z, N, 0);
            if (!(mother->lowestThreshold() > 0.0))
                continue;
            mother->DecayStep(settings, excitation, kGammaMode);
            branching[i] = mother->branching(i);
            weight[i] = sigma(*mother) * branching[i];
            sum += weight[i];
            if (best < 0 || weight[i] > weight[best])
                best = i;
        }
        if (!(sum > 0.0)) {
            geometric = accumulated;
            return false;
        }
        previous = current;
        previousP = P;
        previousQ = Q;
        P *= branching[best];
        Q *= branching[best] * sum / weight[best];
        current = *mothers[static_cast<std::size_t>(best)];
        const double T = temperature();
        addEmission(separationOrZero(current, best), current.coulombBarrier(best), T);
        geometric = excitationAt(current.GetA());
        return true;
    }

    const Options& options;
    NuclearData& data;
    const DecayWidthSettings& settings;
    Fireball& fireball;
    SCelement current;
    SCelement previous;
    std::array<std::optional<SCelement>, kParticleChannelCount> mothers;
    int Ap = 0, Zp = 0;
    double zp = 0.0, np = 0.0;
    double start = 0.0;
    double accumulated = 0.0, before = 0.0;   // E_acc and its value one step back, MeV
    double geometric = 0.0;                   // E* of the geometric model at the current mass, MeV
    double P = 1.0, Q = 1.0, previousP = 1.0, previousQ = 1.0;
};

} // namespace

PrefragmentSearchSettings PrefragmentSearchSettingsFrom(const Options& options)
{
    return {options.values.Evaporation_MethodSearchApf, DecayWidthSettingsFrom(options)};
}

PrefragmentSearchResult BuildDecayDaughters(const Options& options, NuclearData& data,
                                            const PrefragmentSearchSettings& in, Fireball& fireball,
                                            const Celement& fragment)
{
    PrefragmentSearchResult result;
    result.prefragment = fragment;
    result.A = fragment.GetA();
    if (!fireball.projectile() || !fireball.material()) {
        fireball.setLastSearch(1.0, 1.0);
        return result;
    }
    DecayWidthSettings settings = in.decay;
    for (int k : kPrefragmentSearchForcedChannels)
        settings.channelSwitches[k] = 1;

    // Plain EPAX 2.15 of the fireball's reaction, outside the program's busy count.
    EPAX model;
    CrossSectionInputs inputs;
    inputs.modelWord = EPAX::kEpax215;
    inputs.projectile = fireball.projectile();
    inputs.target = fireball.material();
    const auto sigma = [&](const Celement& nucleus) {
        return model.crossSectionWith(inputs, nucleus.GetZ(), nucleus.GetA(), EPAX::kEpax215, false);
    };

    Walk walk(options, data, settings, fireball, fragment);
    fireball.foundPrefragment().emplace(walk.current);
    fireball.previousNucleus().emplace(walk.current);
    bool byNucleons = in.method == 0;
    if (!byNucleons) {
        while (walk.channelStep(sigma) && walk.accumulated < walk.geometric) {
        }
        byNucleons = walk.accumulated == walk.start;
    }
    if (byNucleons) {
        do {
            walk.nucleonStep();
        } while (walk.accumulated < walk.geometric && walk.current.GetA() < walk.Ap);
    }

    const SCelement& C = walk.current;
    const SCelement& previous = walk.previous;
    const double sigmaC = sigma(C), sigmaPrevious = sigma(previous);
    const double Ac = C.GetA(), Aprevious = previous.GetA();
    result.prefragment = C;
    if (walk.geometric <= walk.before) {
        result.A = Aprevious;
        result.pathProbability = walk.previousP;
        result.weightedProbability = walk.previousQ;
        result.crossSection_mb = sigmaPrevious;
        result.weightedCrossSection_mb = sigmaPrevious * walk.previousQ;
    } else {
        // The walk can end below the geometric excitation only at the projectile's mass: no extrapolation
        // beyond the last nucleus.
        result.A =
            std::min(LinearInterpolate2(walk.before, Aprevious, walk.accumulated, Ac, walk.geometric), Ac);
        const auto atA = [&](double before, double now) {
            return LinearInterpolate2(Aprevious, before, Ac, now, result.A);
        };
        result.pathProbability = atA(walk.previousP, walk.P);
        result.weightedProbability = atA(walk.previousQ, walk.Q);
        result.crossSection_mb = atA(sigmaPrevious, sigmaC);
        result.weightedCrossSection_mb = atA(sigmaPrevious * walk.previousQ, sigmaC * walk.Q);
    }
    fireball.foundPrefragment().emplace(C);
    fireball.previousNucleus().emplace(previous);
    if (Ac - result.A > 0.5)
        result.prefragment = previous;
    fireball.setLastSearch(result.pathProbability, result.weightedProbability);
    return result;
}

} // namespace zefo
