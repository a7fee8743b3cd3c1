// The fusion reaction split by angular momentum on a fake entrance channel whose limits are set by hand:
// where each class of the cross section goes, what the sums show, and the first-step grid of the compound
// nucleus with its cache.
#include "dialogs/mechanism/FusionPartialCrossSections.h"

#include "options/s_option.h"
#include "platform/user_hooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace zefo;

namespace {

// An entrance channel with known limits: T(L) and P_CN(L) fall smoothly with L.
FusionReactionView fakeReaction(double Lmax, int Lcrit, int Ldirect, double k = 1.0)
{
    FusionReactionView r;
    r.Lgrazing = Lmax;
    r.LmaxRint = Lmax - 1.0;
    r.Lcrit = Lcrit;
    r.Ldirect = Ldirect;
    r.k_perfm = k;
    r.transmission = [](int L) { return 1.0 / (1.0 + std::exp((L - 20.0) / 2.0)); };
    r.compoundFormation = [](int L) { return 0.5 / (1.0 + L / 10.0); };
    return r;
}

s_option settings(int barrierShape, int pcn, int useVanishing, double d)
{
    s_option o;
    o.Fusion_BarrierShape = barrierShape;
    o.Fusion_P_CN = pcn;
    o.Fusion_UseVanishing = useVanishing;
    o.Fusion_Diffuseness = d;
    return o;
}

// A compound nucleus that only evaporates.
FirstStepDecayRecord evaporatesOnly(int) { return {1.0, 1.0, 0.0, 0.0}; }

double sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

} // namespace

// Lmax 0 with the classical barrier: every partial wave is elastic. 17 partial waves (Ltop = 12 + 4), so
// the sum is 17^2 pi / k^2 x 10 mb.
TEST(FusionPartialCrossSections, WithoutInteractionEverythingIsElastic)
{
    const DeexcitationChannels none;
    const PartialCrossSections cs = CalculatePartialCrossSections(settings(0, 0, 0, 1.0), fakeReaction(0.0, 0, 0), 0,
                                                                  none);
    EXPECT_DOUBLE_EQ(cs.Ltop, 16.0);
    EXPECT_NEAR(cs.sums[kElastic], 289 * 31.4159265, 1e-6 * 9079.2);
    EXPECT_NEAR(cs.sums[kElastic], 9079.20, 0.01);
    for (int c = 0; c < kPartialClassCount; ++c) {
        SCOPED_TRACE(kPartialClassNames[c]);
        EXPECT_EQ(cs.shown[c], c == kInteraction || c == kElastic);
        if (c != kElastic) {
            EXPECT_EQ(cs.sums[c], 0.0);
        }
    }
    EXPECT_EQ(cs.lowerLimit, 0.0);
}

// Whatever the settings, every interacting partial wave ends in exactly one of compound, quasi-fission,
// fast fission, deep inelastic and direct+QE, and interaction plus elastic is the whole partial wave.
// Fast fission needs the barrier to vanish below both L critical and L direct; deep inelastic needs
// L direct above L critical.
TEST(FusionPartialCrossSections, ClassesShareEachPartialWave)
{
    struct Row {
        const char* what;
        int barrierShape, pcn, useVanishing, LB0, Lcrit, Ldirect;
        bool fastFission, deepInelastic;
    };
    const Row rows[] = {
        {"barrier vanishes below L critical and L direct", 1, 1, 1, 15, 25, 30, true, true},
        {"vanishing with L_B0 above L critical: no fast fission", 1, 1, 1, 28, 25, 30, false, true},
        {"vanishing switched off", 1, 0, 0, 15, 25, 30, false, true},
        {"L direct not above L critical: all in Direct+QE", 0, 1, 1, 15, 25, 25, true, false},
        {"L direct below L critical", 1, 0, 1, 15, 25, 20, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const FusionReactionView reaction = fakeReaction(35.0, row.Lcrit, row.Ldirect);
        const PartialCrossSections cs = CalculatePartialCrossSections(
            settings(row.barrierShape, row.pcn, row.useVanishing, 1.5), reaction, row.LB0, DeexcitationChannels{});
        for (int L = 0; L <= static_cast<int>(cs.Ltop); ++L) {
            const auto at = [&](int c) { return cs.perL[c][static_cast<std::size_t>(L)]; };
            const double s = (2 * L + 1) * 31.4159265358979;
            EXPECT_NEAR(at(kInteraction) + at(kElastic), s, 1e-9 * s) << L;
            EXPECT_NEAR(at(kCompound) + at(kQuasiFission) + at(kFastFission) + at(kDeepInelastic) + at(kDirectQE),
                        at(kInteraction), 1e-9 * s) << L;
            EXPECT_NEAR(at(kCapture), at(kCompound) + at(kQuasiFission) + at(kFastFission), 1e-9 * s) << L;
            if (!row.fastFission) {
                EXPECT_EQ(at(kFastFission), 0.0) << L;
            }
            if (!row.deepInelastic) {
                EXPECT_EQ(at(kDeepInelastic), 0.0) << L;
            }
            if (row.pcn == 0) {
                EXPECT_EQ(at(kQuasiFission), 0.0) << L;
            }
        }
        EXPECT_EQ(cs.shown[kFastFission], row.fastFission);
        EXPECT_EQ(cs.shown[kDeepInelastic], row.deepInelastic);
        EXPECT_EQ(cs.shown[kQuasiFission], row.pcn == 1);
        EXPECT_FALSE(cs.shown[kCapture]) << "the capture total is never shown";
        EXPECT_TRUE(cs.shown[kInteraction]);
        EXPECT_GT(cs.largest, cs.perL[kInteraction][10]);
    }
}

// A diffuseness of 0 is the sharp cut-off: every partial wave below a limit is wholly inside it, every one
// above wholly outside, and one exactly at an integer limit (L_B0 here) is shared half and half, as the
// Fermi step of any positive diffuseness shares it. So d = 0 gives what a vanishing d gives, with no NaN
// at L = L_B0 (where (L - L_B0) / d was 0 / 0), and the interaction is the sharp sum over L <= Lmax:
// 41^2 pi / k^2 x 10 mb for Lmax = 40.3.
TEST(FusionPartialCrossSections, ZeroDiffusenessIsTheSharpCutOff)
{
    const FusionReactionView reaction = fakeReaction(40.3, 30, 45);
    const PartialCrossSections sharp =
        CalculatePartialCrossSections(settings(1, 1, 1, 0.0), reaction, 25, DeexcitationChannels{});
    const PartialCrossSections narrow =
        CalculatePartialCrossSections(settings(1, 1, 1, 1e-9), reaction, 25, DeexcitationChannels{});
    EXPECT_DOUBLE_EQ(sharp.Ltop, 40.3);
    for (int c = 0; c < kPartialClassCount; ++c) {
        SCOPED_TRACE(kPartialClassNames[c]);
        EXPECT_TRUE(std::isfinite(sharp.sums[c]));
        EXPECT_EQ(sharp.sums[c], narrow.sums[c]);
        EXPECT_EQ(sharp.shown[c], narrow.shown[c]);
        for (std::size_t L = 0; L < sharp.perL[c].size(); ++L)
            EXPECT_EQ(sharp.perL[c][L], narrow.perL[c][L]) << L;
    }
    EXPECT_NEAR(sharp.sums[kInteraction], 1681 * 31.4159265358979, 1e-6);
    EXPECT_TRUE(sharp.shown[kCompound]);
    EXPECT_GT(sharp.sums[kCompound], 0.0);
    // Half of the partial wave at L_B0 = 25 goes to the compound class, half beyond it.
    const double captured25 = 51 * 31.4159265358979 * reaction.transmission(25);
    EXPECT_NEAR(sharp.perL[kCompound][25] + sharp.perL[kQuasiFission][25], captured25 / 2.0, 1e-9 * captured25);
}

// The diffuseness the computation takes from the option: what a file may hold never reaches it as a NaN, a
// negative width or a smoothing over millions of partial waves.
TEST(FusionPartialCrossSections, DiffusenessInUse)
{
    struct Row { double option, used; };
    const Row rows[] = {{1.0, 1.0}, {0.0, 0.0}, {-2.0, 0.0}, {std::nan(""), 0.0}, {50.0, 50.0}, {1e9, 50.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        EXPECT_EQ(FusionDiffusenessInUse(row.option), row.used);
        const PartialCrossSections cs =
            CalculatePartialCrossSections(settings(1, 1, 1, row.option), fakeReaction(35.0, 25, 30), 20, {});
        EXPECT_DOUBLE_EQ(cs.Ltop, 35.0 + 4.0 * row.used);
        for (int c = 0; c < kPartialClassCount; ++c)
            EXPECT_TRUE(std::isfinite(cs.sums[c])) << kPartialClassNames[c];
    }
}

// The plot's lower limit: a percent of a capture (else compound) total between 1e-6 and 1 mb; a large
// capture keeps the axis linear.
TEST(FusionPartialCrossSections, LowerPlotLimitFollowsSmallTotals)
{
    const s_option o = settings(1, 0, 0, 1.0);
    const PartialCrossSections large = CalculatePartialCrossSections(o, fakeReaction(35.0, 25, 30), 40, {});
    EXPECT_GT(large.sums[kCapture], 1.0);
    EXPECT_EQ(large.lowerLimit, 0.0);
    const PartialCrossSections small = CalculatePartialCrossSections(o, fakeReaction(35.0, 25, 30, 300.0), 40, {});
    ASSERT_GT(small.sums[kCapture], 1e-6);
    ASSERT_LT(small.sums[kCapture], 1.0);
    EXPECT_DOUBLE_EQ(small.lowerLimit, 0.01 * small.sums[kCapture]);
}

// The grid's top: min(Lmax, max(L_B0, L critical)), at least 5, plus 5.
TEST(DeexcitationChannels, GridSizeAndGauge)
{
    struct Row { double Lmax; int LB0, Lcrit, N; };
    const Row rows[] = {{3.0, 2, 2, 10}, {30.0, 8, 12, 17}, {20.7, 40, 12, 25}, {5.5, 5, 1, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.N);
        ScriptedUserHooks hooks;
        ScopedUserHooks installed(hooks);
        DeexcitationChannels grid;
        grid.Compute(row.Lmax, row.LB0, row.Lcrit, &evaporatesOnly);
        EXPECT_EQ(grid.N(), row.N);
        EXPECT_EQ(grid.values(kFirstStepEvaporation).size(), static_cast<std::size_t>(row.N) + 1);
        ASSERT_EQ(hooks.progressCaptions.size(), 1u);
        EXPECT_EQ(hooks.progressCaptions[0], "Calculation of Compound De-excitation channels");
        // 0 % at the start, then one step per L.
        EXPECT_EQ(hooks.progressPercents.size(), static_cast<std::size_t>(row.N) + 2);
        EXPECT_EQ(hooks.progressPercents.back(), 100);
        EXPECT_EQ(hooks.progressMessages.front(), "it remains " + std::to_string(row.N) + " points");
        EXPECT_EQ(hooks.progressStops, 1);
    }
}

// Below L_B0 the shares of the decay; from L_B0 on pure fission, or pure break-up once a break-up share
// above 0.5 was met. A decay with no open channel gives zeros; the minima are the smallest positive shares.
TEST(DeexcitationChannels, SharesBelowAndBeyondTheVanishingBarrier)
{
    struct Row { const char* what; double breakupAt3; int channelBeyond; };
    const Row rows[] = {
        {"break-up never above 0.5: fission", 0.4, kFirstStepFission},
        {"break-up 0.6 once: break-up", 0.6, kFirstStepBreakup},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int calls = 0;
        const auto decay = [&](int L) -> FirstStepDecayRecord {
            ++calls;
            if (L == 0)
                return {};   // nothing open
            if (L == 3)
                return {2.0, 2.0 * (1.0 - row.breakupAt3), 0.0, 2.0 * row.breakupAt3};
            return {4.0, 3.0, 1.0, 0.0};
        };
        DeexcitationChannels grid;
        grid.Compute(20.0, 6, 6, decay);
        EXPECT_EQ(calls, 6) << "no decay is computed where the barrier has vanished";
        for (int c = 0; c < kFirstStepChannelCount; ++c)
            EXPECT_EQ(grid.at(c, 0), 0.0);
        EXPECT_DOUBLE_EQ(grid.at(kFirstStepFission, 1), 0.25);
        EXPECT_DOUBLE_EQ(grid.at(kFirstStepBreakup, 3), row.breakupAt3);
        for (int L = 6; L <= grid.N(); ++L) {
            for (int c = 0; c < kFirstStepChannelCount; ++c)
                EXPECT_EQ(grid.at(c, L), c == row.channelBeyond ? 1.0 : 0.0) << L;
        }
        EXPECT_DOUBLE_EQ(grid.minimum(kFirstStepFission), 0.25);
        EXPECT_DOUBLE_EQ(grid.minimum(kFirstStepBreakup), row.breakupAt3);
        EXPECT_DOUBLE_EQ(grid.maximum(kFirstStepEvaporation), 0.75);
    }
}

// The channel cross sections collect the compound cross section only up to the grid's N; the grid is kept
// until invalidated.
TEST(DeexcitationChannels, ChannelCrossSectionsStopAtTheGridTop)
{
    DeexcitationChannels grid;
    EXPECT_TRUE(grid.NeedsCompute());
    const FusionReactionView reaction = fakeReaction(30.0, 8, 12);
    grid.Compute(reaction.Lmax(), 8, 8, &evaporatesOnly);
    EXPECT_FALSE(grid.NeedsCompute());
    ASSERT_EQ(grid.N(), 13);
    const PartialCrossSections cs = CalculatePartialCrossSections(settings(1, 0, 1, 3.0), reaction, 8, grid);
    ASSERT_GT(cs.Ltop, grid.N());
    double uptoN = 0.0;
    for (int L = 0; L <= grid.N(); ++L)
        uptoN += cs.perL[kCompound][static_cast<std::size_t>(L)];
    const double channels = cs.channels[0] + cs.channels[1] + cs.channels[2];
    EXPECT_NEAR(channels, uptoN, 1e-9 * uptoN);
    EXPECT_LT(channels, 0.999 * cs.sums[kCompound]);
    EXPECT_NEAR(cs.sums[kCompound], sum(cs.perL[kCompound]), 1e-9 * uptoN);
    grid.Invalidate();
    EXPECT_TRUE(grid.NeedsCompute());
    EXPECT_EQ(grid.computations(), 1);
}
