/*
 * Decides which decays of a nucleus are open, predicts a grid status from them and tells whether
 * the stored status disagrees. GatherDecayInput reads the data into a plain struct, and
 * AnalyseDecay works on that struct and three limits alone. Order matters inside the analysis:
 * half-lives come first, then energies open or close channels, then slow and weak channels are
 * pruned, and the conflict and predicted status read what is left. The bound flag starts from the
 * decay code and can afterwards fall to false but not rise again. The chart searches walk nucleus
 * by nucleus and share the conflict test.
 */
#include "radioactivity/decay_analysis.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/decay_kinds.h"
#include "nucdata/decay_modes.h"
#include "nucdata/half_lives.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"

#include <algorithm>

namespace zefo {

namespace {

// The marker is compared exactly, so a negative Q value or separation energy such as -3.2 still
// counts as known data.
constexpr double kAnalysisMissing = -777.0;
bool analysisKnown(double value) { return value != kAnalysisMissing; }

// Codes of the decay description that leave the nucleus unbound at once: a neutron or two, or a proton,
// two protons or an alpha particle above the barrier.
bool unboundAtOnceCode(int code)
{
    // The first test takes a whole range of codes, so it relies on the neutron and proton unbound
    // codes being contiguous; the alpha code lies outside that range and needs its own test.
    return (code >= kDecayNeutronUnbound && code <= kDecayTwoProtonUnbound) || code == kDecayAlphaUnbound;
}

std::string analysisHalfLifeText(const char* format, double value) { return StringPrintf(format, value); }

} // namespace

int DecayAnalysisResult::activeChannels() const
{
    // The value depends on when it is called: AnalyseDecay uses it after pruning, when at most two
    // channels are still active.
    return static_cast<int>(std::count_if(channels.begin(), channels.end(),
                                          [](const DecayChannelState& c) { return c.active; }));
}

DecayThresholds DecayThresholdsOf(const Options& options)
{
    DecayThresholds limits;
    limits.unbound_s = options.option.Display_HalflifeThresholdUnbound;
    limits.stable_s = options.option.Display_HalflifeThresholdStable;
    limits.branchRatio_percent = options.option.Display_DecayBranchRatio;
    return limits;
}

DecayAnalysisInput GatherDecayInput(const Options& options, NuclearData& data, int Z, int N)
{
    DecayAnalysisInput in;
    in.Z = Z;
    in.N = N;
    in.gridStatus = IsotopeStatusAt(data, Z, N);
    const Celement nucleus(Z, N, Z, 0);
    in.decayCode = DecayModeText(data, nucleus, nullptr, nullptr);
    // The same test sets the initial bound flag in AnalyseDecay. Both must agree, because the beta
    // and alpha half-lives are left missing here exactly for the nuclei that start unbound there.
    const bool bound = !unboundAtOnceCode(in.decayCode);

    double error = 0.0;
    in.experimental_s = NuclearHalfLifeOrDecay(options, data, nucleus, kHalfLifeDatabase, false, error);
    if (bound) {
        in.beta_s = NuclearHalfLifeOrDecay(options, data, nucleus, kHalfLifeBeta, false, error);
        // The fallback Q values are fetched only when the table has no beta half-life;
        // AnalyseDecay uses them to choose the cell text, not to open a channel.
        if (!analysisKnown(in.beta_s)) {
            in.defaultQBetaMinus = NuclearProperty(options, data, nucleus, kPropertyQBetaMinus, error, 0, false);
            in.defaultQBetaPlus = NuclearProperty(options, data, nucleus, kPropertyQBetaPlus, error, 0, false);
        }
        in.alpha_s = NuclearHalfLifeOrDecay(options, data, nucleus, kHalfLifeAlpha, false, error);
        if (!analysisKnown(in.alpha_s))
            in.defaultQAlpha = NuclearProperty(options, data, nucleus, kPropertyQAlpha, error, 0, false);
    }
    in.proton_s = NuclearHalfLifeOrDecay(options, data, nucleus, kHalfLifeProton, false, error);
    in.fission_s = NuclearHalfLifeOrDecay(options, data, nucleus, kHalfLifeFission, false, error);

    // The energies that open and close channels use the code of the current mass object, or 0
    // without one, while the fallback Q values above always pass 0. The two sets can therefore
    // differ for the same nucleus.
    const int code = data.mass ? data.mass->Code() : 0;
    const auto property = [&](int kind) { return NuclearProperty(options, data, nucleus, kind, error, code, false); };
    in.qBetaMinus = property(kPropertyQBetaMinus);
    in.qBetaPlus = property(kPropertyQBetaPlus);
    // A lone proton has no proton to separate, so its S1p stays missing and its row gets no
    // picture. The two-proton system is treated likewise for S2p, but AnalyseDecay then marks it
    // unbound explicitly.
    in.s1p = (Z == 1 && N == 0) ? kAnalysisMissing : property(kPropertySp);
    in.s2p = (Z == 2 && N == 0) ? kAnalysisMissing : property(kPropertyS2p);
    in.qAlpha = property(kPropertyQAlpha);
    in.s1n = property(kPropertySn);
    in.s2n = property(kPropertyS2n);
    return in;
}

DecayAnalysisResult AnalyseDecay(const DecayAnalysisInput& in, const DecayThresholds& limits)
{
    DecayAnalysisResult r;
    const double t_u = limits.unbound_s;
    const double t_s = limits.stable_s;
    r.bound = !unboundAtOnceCode(in.decayCode);
    auto& texts = r.halfLifeTexts;
    texts.fill(" ");

    // Experimental half-life.
    const double t_exp = in.experimental_s;
    // The cut at 9e19 sits just under the 1e20 that stands for stable, so the marker is recognised
    // without an exact comparison. Negative values mean no measurement.
    if (t_exp > 9e19)
        texts[0] = "stable";
    else if (t_exp >= 0.0)
        texts[0] = analysisHalfLifeText("%.2e", t_exp);
    else
        texts[0] = r.bound ? " " : "unbound";

    // Beta decay: the table, else a stand-in half-life just below "stable".
    double t_beta = kAnalysisMissing;
    double t_alpha = kAnalysisMissing;
    if (r.bound) {
        t_beta = in.beta_s;
        if (analysisKnown(t_beta)) {
            texts[1] = analysisHalfLifeText("%.2e", t_beta);
        } else {
            t_beta = t_s * 0.5;
            if (in.defaultQBetaMinus > 0.0 || in.defaultQBetaPlus > 0.0)
                texts[1] = "* 1e-4 *";
        }
        // Alpha decay: the model, else the stand-in when Q-alpha is large, else no decay.
        t_alpha = in.alpha_s;
        if (analysisKnown(t_alpha)) {
            texts[2] = analysisHalfLifeText("%.2e", t_alpha);
        } else {
            t_alpha = t_s * 0.5;
            if (in.defaultQAlpha > 6.0)
                texts[2] = "* 1e-5 *";
            else
                t_alpha = 1e20;
        }
    }
    // Proton emission.
    const double t_p = in.proton_s;
    if (t_p < 0.0 && in.Z > 2)
        texts[3] = "xp-unbound";
    else if (t_p > 9e19 || in.Z <= 2)
        texts[3] = " ";
    else
        texts[3] = analysisHalfLifeText("%.1e", t_p);
    // Spontaneous fission.
    double t_f = in.fission_s;
    // A missing fission half-life becomes 1e20, so it reads as no fission rather than as an
    // extremely fast decay.
    if (t_f < 0.0)
        t_f = 1e20;
    else if (t_f <= 9e19)
        texts[4] = analysisHalfLifeText("%.1e", t_f);

    // The energies of the mass model in use open or close the channels.
    const double energies[7] = {in.qBetaMinus, in.qBetaPlus, in.s1p, in.s2p, in.qAlpha, in.s1n, in.s2n};
    // The energy cells follow the order of this array, which is not that of the picture rows:
    // there the neutron rows come before alpha. Do not index one with the other.
    for (int i = 0; i < 7; ++i)
        r.energyTexts[i] = analysisKnown(energies[i]) ? StringPrintf("%.4f", energies[i]) : std::string(" ");
    auto& pic = r.pictures;
    pic.fill(ChannelPicture::None);
    // Sets channel and picture together. The S1p and S2p rows both feed the single proton channel,
    // with the same half-life, so opening both still counts as one channel.
    auto open = [&](int channel, int row, double halfLife_s) {
        r.channels[channel] = {true, halfLife_s};
        pic[row] = ChannelPicture::Open;
    };
    if (analysisKnown(in.qBetaMinus)) {
        if (in.qBetaMinus > 0.0)
            open(kAnalysedBetaMinus, kRowBetaMinus, t_beta);
        else
            pic[kRowBetaMinus] = ChannelPicture::Closed;
    }
    if (analysisKnown(in.qBetaPlus)) {
        if (in.qBetaPlus > 0.0)
            open(kAnalysedBetaPlus, kRowBetaPlus, t_beta);
        else
            pic[kRowBetaPlus] = ChannelPicture::Closed;
    }
    // Neutron rows get a picture only: there is no neutron channel, and the bound flag learns of
    // neutron emission through the decay code.
    for (int row : {kRowS1n, kRowS2n}) {
        const double s = row == kRowS1n ? in.s1n : in.s2n;
        if (analysisKnown(s))
            pic[row] = s > 0.0 ? ChannelPicture::Closed : ChannelPicture::Forbidden;
    }
    if (analysisKnown(in.s1p)) {
        if (in.s1p > 0.0) {
            // A negative S1p does not by itself unbind the nucleus: the barrier may hold the
            // proton long enough. With a limit of 1e-9 s, a half-life of 1e-6 s opens the channel,
            // while 1e-12 s, or the negative missing value, makes the nucleus unbound.
            pic[kRowS1p] = ChannelPicture::Closed;
        } else if (in.decayCode != kDecayProtonUnbound && t_p >= t_u) {
            open(kAnalysedProton, kRowS1p, t_p);
        } else {
            pic[kRowS1p] = ChannelPicture::Forbidden;
            r.bound = false;
        }
    }
    // This has to precede the test for a known S2p, since GatherDecayInput leaves that energy
    // missing for Z = 2, N = 0.
    if (in.Z == 2 && in.N == 0) {
        pic[kRowS2p] = ChannelPicture::Forbidden;
        r.bound = false;
    } else if (analysisKnown(in.s2p)) {
        if (in.s2p > 0.0) {
            pic[kRowS2p] = ChannelPicture::Closed;
        } else if (in.decayCode != kDecayTwoProtonUnbound && t_p >= t_u) {
            open(kAnalysedProton, kRowS2p, t_p);
        } else {
            pic[kRowS2p] = ChannelPicture::Forbidden;
            r.bound = false;
        }
    }
    if (analysisKnown(in.qAlpha)) {
        if (in.qAlpha < 0.0) {
            // Three outcomes follow for a non-negative Q: too short a half-life unbinds the
            // nucleus, one above the stable limit closes the row, and one in between opens the
            // channel.
            pic[kRowAlpha] = ChannelPicture::Closed;
        } else if (in.decayCode != kDecayAlphaUnbound && t_alpha >= t_u) {
            if (t_alpha > t_s)
                pic[kRowAlpha] = ChannelPicture::Closed;
            else
                open(kAnalysedAlpha, kRowAlpha, t_alpha);
        } else {
            pic[kRowAlpha] = ChannelPicture::Forbidden;
            r.bound = false;
        }
    }
    if (t_f > t_s)
        pic[kRowFission] = ChannelPicture::Closed;
    else
        open(kAnalysedFission, kRowFission, t_f);

    // Beta competition: with both beta decays open, a clearly smaller Q loses.
    auto& ch = r.channels;
    // Both beta channels carry the same half-life, so only the Q values can separate them. Q- =
    // 0.5 and Q+ = 3.0 drops beta-, as 2.4 < 3.0; Q- = 2.0 and Q+ = 1.0 drops beta+, as 2.0 > 1.9;
    // Q- = 1.5 and Q+ = 1.0 keeps both. The pictures stay open either way.
    if (ch[kAnalysedBetaMinus].active && ch[kAnalysedBetaPlus].active) {
        if (in.qBetaMinus + 1.9 < in.qBetaPlus)
            ch[kAnalysedBetaMinus].active = false;
        else if (in.qBetaMinus > in.qBetaPlus + 0.9)
            ch[kAnalysedBetaPlus].active = false;
    }

    // Shortest half-life; a channel slower than "stable" (or any channel of a nucleus measured stable)
    // closes.
    double t_min = t_s;
    // Must stay equal to the number of active channels, since the pruning loop and the conflict
    // test for a stable status rely on it.
    int counted = 0;
    for (auto& c : ch) {
        if (!c.active)
            continue;
        if (t_exp > t_s || c.halfLife_s > t_s) {
            c.active = false;
        } else {
            t_min = std::min(t_min, c.halfLife_s);
            ++counted;
        }
    }
    // The slowest half-life a branch may have: with a shortest of 2 s and a ratio of 5 %, it is 40
    // s. The floor of 1e-5 prevents a division by zero when the ratio is set to 0.
    const double t_max = t_min * 100.0 / std::max(limits.branchRatio_percent, 1e-5);

    // Branches: drop those weaker than the branch ratio allows, and keep at most the two fastest.
    if (counted > 1) {
        // Each pass first removes the branches beyond the limit, then the slowest survivor if more
        // than two remain. Three channels of 1, 5 and 15 s with a limit of 20 s end as 1 and 5 s.
        do {
            int longest = -1;
            for (int i = 0; i < kAnalysedChannelCount; ++i) {
                if (!ch[i].active)
                    continue;
                if (ch[i].halfLife_s > t_max) {
                    ch[i].active = false;
                    --counted;
                } else if (longest < 0 || ch[i].halfLife_s > ch[longest].halfLife_s) {
                    longest = i;
                }
            }
            if (counted > 2 && longest >= 0) {
                ch[longest].active = false;
                --counted;
            }
        } while (counted > 2);
    }

    // What the grid says.
    const int s = in.gridStatus;
    for (int i = 0; i < kAnalysedChannelCount; ++i)
        r.database[i] = IsDecayModeOfKind(s, i);

    // Conflict between the grid and the analysis.
    if (s == kStatusDoesntexist || s == kStatusUnbound) {
        // A bound nucleus that the grid denies is a conflict, except for a proton emitter whose
        // half-life lies under the unbound limit: there the grid's view is accepted.
        r.conflict = r.bound && ((in.decayCode != kDecayProtonEmitter && in.decayCode != kDecayTwoProtonEmitter)
                                 || t_p >= t_u);
    } else if (s == kStatusUnknown) {
        // An unknown status makes no claim about decay modes, so only an unbound result
        // contradicts it.
        r.conflict = !r.bound;
    } else if (!r.bound) {
        r.conflict = true;
    } else if (s == kStatusStable) {
        r.conflict = counted > 0;
    } else {
        // Any difference counts, whether a channel is open but not in the grid's class or named by
        // the class but not open.
        for (int i = 0; i < kAnalysedChannelCount; ++i)
            r.conflict = r.conflict || ch[i].active != r.database[i];
    }

    // Predicted status.
    r.predictedStatus = kStatusStable;
    // The bound flag is tested first because channels may still be active on an unbound nucleus. A
    // bound one without active channels keeps the stable status set above.
    if (!r.bound) {
        r.predictedStatus = kStatusDoesntexist;
    } else if (r.activeChannels() == 1) {
        // Indexed by channel, so the entries must keep the order of DecayChannelIndex.
        static constexpr int kSingle[kAnalysedChannelCount] = {kStatusBetam, kStatusBetap, kStatusProton, kStatusAlpha,
                                                       kStatusSpontaneous_fission};
        for (int i = 0; i < kAnalysedChannelCount; ++i)
            if (ch[i].active)
                r.predictedStatus = kSingle[i];
    } else if (r.activeChannels() == 2) {
        // Exactly two channels are active here, so at most one pair can match and the order of the
        // tests does not matter.
        const auto both = [&](int a, int b) { return ch[a].active && ch[b].active; };
        if (both(kAnalysedAlpha, kAnalysedBetaPlus))
            r.predictedStatus = kStatusAlpha_Betap;
        else if (both(kAnalysedProton, kAnalysedBetaPlus))
            r.predictedStatus = kStatusProton_Betap;
        else if (both(kAnalysedProton, kAnalysedAlpha))
            r.predictedStatus = kStatusProton_Alpha;
        else if (both(kAnalysedBetaPlus, kAnalysedBetaMinus))
            r.predictedStatus = kStatusBetap_Betam;
        else if (both(kAnalysedAlpha, kAnalysedBetaMinus))
            r.predictedStatus = kStatusAlpha_Betam;
        else if (both(kAnalysedFission, kAnalysedAlpha))
            r.predictedStatus = kStatusSF_Alpha;
        else if (both(kAnalysedFission, kAnalysedBetaPlus))
            r.predictedStatus = kStatusSF_Betap;
        else if (both(kAnalysedFission, kAnalysedBetaMinus))
            r.predictedStatus = kStatusSF_Betam;
    }
    return r;
}

DecayAnalysisResult DecayAnalysis::Analyse(int Z, int N) const
{
    // The limits are read anew on each call, so a changed setting applies to the next analysis.
    return AnalyseDecay(GatherDecayInput(m_options, m_data, Z, N), DecayThresholdsOf(m_options));
}

bool DecayAnalysis::HasConflict(int Z, int N) const
{
    // A nucleus unbound at once by its decay description stays unbound through the analysis; then only
    // the grid's class decides: "Doesn't exist!" and "Unbound" agree, every other class conflicts.
    const int code = DecayModeText(m_data, Celement(Z, N, Z, 0), nullptr, nullptr);
    if (unboundAtOnceCode(code)) {
        const int s = IsotopeStatusAt(m_data, Z, N);
        return s != kStatusDoesntexist && s != kStatusUnbound;
    }
    return Analyse(Z, N).conflict;
}

ConflictStep DecayAnalysis::NextConflict(int Z, int N) const
{
    constexpr int kMaxZ = NuclideStatusGrids::kMaxZ, kMaxN = NuclideStatusGrids::kMaxN;
    // The step comes before the test, so the starting nucleus is never reported and a found result
    // can be passed back in to continue. From (5, 500) the first nucleus tested is (6, 0).
    while (!(Z >= kMaxZ && N >= kMaxN)) {
        if (N >= kMaxN) {
            ++Z;
            N = 0;
        } else {
            ++N;
        }
        if (HasConflict(Z, N))
            return {Z, N, true};
    }
    return {Z, N, false};
}

ConflictStep DecayAnalysis::PrevConflict(int Z, int N) const
{
    constexpr int kMaxN = NuclideStatusGrids::kMaxN;
    // Mirrors the forward search, stopping at (1, 0) so that row Z = 0 is not entered: from (6, 0)
    // the first nucleus tested is (5, 500).
    while (!(Z <= 1 && N <= 0)) {
        if (N <= 0) {
            --Z;
            N = kMaxN;
        } else {
            --N;
        }
        if (HasConflict(Z, N))
            return {Z, N, true};
    }
    return {Z, N, false};
}

} // namespace zefo
