#include "dialogs/mechanism/FusionPartialCrossSections.h"

#include "base/number_text.h"
#include "options/s_option.h"
#include "platform/user_hooks.h"
#include "reactions/fusion/ReactionNew.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int kLowestDeexcitationGridTop = 5;                 // hbar
constexpr double kSmallestPartialLtop = 12.0;     // hbar
constexpr double kPartialSmallestWaveNumber = 0.00001;   // 1/fm
// 10 pi fm^2/mb: pi / k^2 in mb per unit of (2L + 1), with k in 1/fm.
constexpr double kPartialWave_mb = 31.4159265358979;
constexpr double kEmptyPartialClass_mb = 1e-15;

// The smoothed step at an angular-momentum limit: the Fermi function of (L - limit) / d, and for d = 0 its
// sharp limit (1 below the limit, 0 above it and 1/2 at it, the value every positive d gives there).
double limitStep(double L, double limit, double d)
{
    if (d > 0.0)
        return FermiFunction((L - limit) / d);
    return L < limit ? 1.0 : L > limit ? 0.0 : 0.5;
}

} // namespace

double FusionDiffusenessInUse(double d)
{
    if (!(d > 0.0))   // 0, negative or not a number: the sharp cut-off
        return 0.0;
    return std::min(d, kLargestFusionDiffuseness);
}

void DeexcitationChannels::Compute(double Lmax, int LB0, int Lcrit, const Decay& decay)
{
    double Lg = std::min(Lmax, static_cast<double>(std::max(LB0, Lcrit)));
    if (Lg <= kLowestDeexcitationGridTop)
        Lg = kLowestDeexcitationGridTop;
    m_N = static_cast<int>(Lg) + 5;
    for (int c = 0; c < kFirstStepChannelCount; ++c) {
        m_values[c].assign(static_cast<std::size_t>(m_N) + 1, 0.0);
        m_maximum[c] = 0.0;
        m_minimum[c] = 1.0;
    }
    UserHooks& hooks = Hooks();
    hooks.progressStart("Calculation of Compound De-excitation channels", {300, 200});
    for (int L = 0; L <= m_N; ++L) {
        hooks.progressMessage(StringPrintf("it remains %d points", m_N - L));
        hooks.progressSetPercent(L * 100 / m_N);
        double p[kFirstStepChannelCount] = {0.0, 0.0, 0.0};
        if (L < LB0) {
            const FirstStepDecayRecord r = decay(L);
            if (r.total > 0.0) {
                p[kFirstStepEvaporation] = r.evaporation / r.total;
                p[kFirstStepFission] = r.fission / r.total;
                p[kFirstStepBreakup] = r.breakup / r.total;
            }
        } else if (m_maximum[kFirstStepBreakup] > 0.5) {   // no fission barrier left: the hot ones break up
            p[kFirstStepBreakup] = 1.0;
        } else {
            p[kFirstStepFission] = 1.0;
        }
        for (int c = 0; c < kFirstStepChannelCount; ++c) {
            const double value = std::max(p[c], 0.0);
            m_values[c][static_cast<std::size_t>(L)] = value;
            m_maximum[c] = std::max(m_maximum[c], value);
            if (value > 0.0)
                m_minimum[c] = std::min(m_minimum[c], value);
        }
    }
    hooks.progressMessage("");
    hooks.progressStop();
    m_present = true;
    m_changed = false;
    ++m_computations;
}

PartialCrossSections CalculatePartialCrossSections(const s_option& option, const FusionReactionView& reaction,
                                                   int LB0, const DeexcitationChannels& channels)
{
    PartialCrossSections out;
    const double d = FusionDiffusenessInUse(option.Fusion_Diffuseness);
    const double Lmax = reaction.Lmax();
    out.Ltop = std::max(Lmax, kSmallestPartialLtop) + 4.0 * d;
    const int last = static_cast<int>(out.Ltop);
    for (auto& values : out.perL)
        values.assign(static_cast<std::size_t>(std::max(last, 0)) + 1, 0.0);
    out.shown.fill(true);

    const double k = std::max(reaction.k_perfm, kPartialSmallestWaveNumber);
    const double Y = kPartialWave_mb / (k * k);
    const int Lcrit = reaction.Lcrit, Ldirect = reaction.Ldirect;
    const int Lb = std::min({Lcrit, LB0, Ldirect});
    const bool fastFission = option.Fusion_UseVanishing != 0 && Lcrit > LB0 && Ldirect > LB0;

    for (int L = 0; L <= out.Ltop; ++L) {
        double v[kPartialClassCount] = {};
        const double s = (2.0 * L + 1.0) * Y;
        const double T = option.Fusion_BarrierShape == 1 ? reaction.transmission(L) : 1.0;
        double captured = 0.0, uncaptured = 0.0;
        if (Lmax > 0.0) {
            const double f = limitStep(L, Lmax, d);
            v[kInteraction] = s * f;
            v[kElastic] = s * (1.0 - f);
            captured = v[kInteraction] * T;
            uncaptured = v[kInteraction] * (1.0 - T);
        } else if (option.Fusion_BarrierShape != 0) {
            v[kInteraction] = captured = s * T;
            v[kElastic] = s * (1.0 - T);
        } else {
            v[kElastic] = s;
        }
        out.largest = std::max({out.largest, v[kInteraction], v[kElastic]});

        const double g = limitStep(L, Lb, d);
        const double inner = captured * g, outer = captured * (1.0 - g);
        const double P = option.Fusion_P_CN != 0 ? reaction.compoundFormation(L) : 1.0;
        v[kCompound] = inner * P;
        v[kQuasiFission] = inner * (1.0 - P);
        if (L <= channels.N() && !channels.NeedsCompute())
            for (int c = 0; c < kFirstStepChannelCount; ++c)
                out.channels[c] += channels.at(c, L) * v[kCompound];

        const double h = fastFission ? limitStep(L, Lcrit, d) : 0.0;
        v[kFastFission] = outer * h;
        v[kCapture] = v[kFastFission] + v[kCompound] + v[kQuasiFission];
        const double rest = outer * (1.0 - h);
        const double q = limitStep(L, Ldirect, d);
        if (Ldirect > Lcrit)
            v[kDeepInelastic] = rest * q;
        else
            v[kDirectQE] = rest * q;
        v[kDirectQE] += uncaptured + rest * (1.0 - q);

        for (int c = 0; c < kPartialClassCount; ++c) {
            out.perL[c][static_cast<std::size_t>(L)] = v[c];
            out.sums[c] += v[c];
        }
    }
    for (int c = kCapture; c < kPartialClassCount; ++c)
        if (out.sums[c] < kEmptyPartialClass_mb)
            out.shown[c] = false;
    out.shown[kCapture] = false;   // the capture total is neither drawn nor reported

    const double capture = out.sums[kCapture], compound = out.sums[kCompound];
    if (capture > 1e-6 && capture < 1.0)
        out.lowerLimit = 0.01 * capture;
    else if (compound > 1e-7 && compound < 1.0)
        out.lowerLimit = 0.01 * compound;
    return out;
}

} // namespace zefo
