// The decay analysis of one nucleus on made-up inputs (every branch of the channel rules), and on the
// installed data with a planted conflict in the status grid.
#include "nucdata/nuclear_data_in_force.h"
#include "radioactivity/decay_analysis.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclide_status_grids.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace zefo;

namespace {

// A bound nucleus (decay description: beta- open) whose separation energies are all positive, alpha decay
// closed, every half-life but beta's out of reach.
DecayAnalysisInput analysedBoundNucleus()
{
    DecayAnalysisInput in;
    in.Z = 50;
    in.N = 80;
    in.decayCode = 9;
    in.gridStatus = kStatusBetam;
    in.beta_s = 10.0;
    in.alpha_s = 1e20;
    in.proton_s = 1e20;
    in.fission_s = 1e20;
    in.qBetaMinus = 2.0;
    in.qBetaPlus = -1.0;
    in.s1p = 6.0;
    in.s2p = 12.0;
    in.qAlpha = -2.0;
    in.s1n = 8.0;
    in.s2n = 16.0;
    return in;
}

std::string openChannelLetters(const DecayAnalysisResult& r)
{
    static const char kLetters[] = "-+paf";
    std::string text;
    for (int i = 0; i < kAnalysedChannelCount; ++i)
        if (r.channels[i].active)
            text += kLetters[i];
    return text;
}

struct AnalysisRow {
    const char* what;
    std::function<void(DecayAnalysisInput&)> change;
    const char* open;   // open after the analysis: '-' beta-, '+' beta+, 'p', 'a', 'f'
    int predicted;
    bool conflict;
};

} // namespace

TEST(AnalyseDecay, ChannelsPredictedStatusAndConflict)
{
    const AnalysisRow rows[] = {
        {"beta- only, grid agrees", [](auto&) {}, "-", kStatusBetam, false},
        {"both betas, Qb- = Qec + 0.5 keeps both",
         [](auto& in) { in.qBetaMinus = 2.5; in.qBetaPlus = 2.0; in.gridStatus = kStatusBetap_Betam; }, "-+",
         kStatusBetap_Betam, false},
        {"Qb- = Qec + 1.0 closes beta+, grid still says both",
         [](auto& in) { in.qBetaMinus = 3.0; in.qBetaPlus = 2.0; in.gridStatus = kStatusBetap_Betam; }, "-",
         kStatusBetam, true},
        {"Qb- + 1.9 < Qec closes beta-",
         [](auto& in) { in.qBetaMinus = 0.5; in.qBetaPlus = 3.0; in.gridStatus = kStatusBetap; }, "+",
         kStatusBetap, false},
        {"alpha 1 s against beta 1000 s: beyond 100/b = 20, only the shorter stays",
         [](auto& in) { in.qAlpha = 5.0; in.alpha_s = 1.0; in.beta_s = 1000.0; in.gridStatus = kStatusAlpha; },
         "a", kStatusAlpha, false},
        {"alpha 1 s against beta 10 s: within the factor, both stay",
         [](auto& in) { in.qAlpha = 5.0; in.alpha_s = 1.0; in.gridStatus = kStatusAlpha; }, "-a",
         kStatusAlpha_Betam, true},
        {"three channels keep the two fastest",
         [](auto& in) { in.qAlpha = 5.0; in.alpha_s = 1.0; in.beta_s = 3.0; in.fission_s = 5.0;
                        in.gridStatus = kStatusAlpha_Betam; }, "-a", kStatusAlpha_Betam, false},
        {"measured above t_s: nothing counts, stable",
         [](auto& in) { in.experimental_s = 1e15; in.gridStatus = kStatusStable; }, "", kStatusStable, false},
        {"measured stable but the grid says beta-",
         [](auto& in) { in.experimental_s = 1e15; }, "", kStatusStable, true},
        {"grid stable while a channel counts", [](auto& in) { in.gridStatus = kStatusStable; }, "-",
         kStatusBetam, true},
        {"bound, grid says it does not exist", [](auto& in) { in.gridStatus = kStatusDoesntexist; }, "-",
         kStatusBetam, true},
        {"bound, grid says unbound", [](auto& in) { in.gridStatus = kStatusUnbound; }, "-", kStatusBetam, true},
        {"proton emitter below t_u is no nucleus: no conflict with 'Doesn't exist!'",
         [](auto& in) { in.decayCode = 5; in.s1p = -0.5; in.proton_s = 1e-12; in.gridStatus = kStatusDoesntexist; },
         "-", kStatusDoesntexist, false},
        {"proton emitter above t_u is a conflict with 'Doesn't exist!'",
         [](auto& in) { in.decayCode = 5; in.s1p = -0.5; in.proton_s = 1e-3; in.qBetaMinus = -1.0;
                        in.gridStatus = kStatusDoesntexist; }, "p", kStatusProton, true},
        {"proton unbound above the barrier never opens the channel",
         [](auto& in) { in.decayCode = 3; in.s1p = -0.5; in.proton_s = 1e-3; in.gridStatus = kStatusDoesntexist; },
         "-", kStatusDoesntexist, false},
        {"grid unknown, nucleus bound", [](auto& in) { in.gridStatus = kStatusUnknown; }, "-", kStatusBetam, false},
        {"grid unknown, neutron unbound",
         [](auto& in) { in.decayCode = 1; in.s1n = -0.3; in.qBetaMinus = -1.0; in.gridStatus = kStatusUnknown; }, "", kStatusDoesntexist,
         true},
        {"grid beta-, neutron unbound", [](auto& in) { in.decayCode = 1; in.s1n = -0.3; in.qBetaMinus = -1.0; }, "", kStatusDoesntexist,
         true},
        {"alpha slower than t_s stays closed",
         [](auto& in) { in.qAlpha = 1.0; in.alpha_s = 1e16; }, "-", kStatusBetam, false},
        {"alpha unbound above the barrier makes the nucleus unbound",
         [](auto& in) { in.decayCode = 7; in.qAlpha = 9.0; in.alpha_s = 1e-22; in.gridStatus = kStatusDoesntexist; },
         "-", kStatusDoesntexist, false},
        {"missing beta half-life stands in at t_s / 2",
         [](auto& in) { in.beta_s = -777; in.defaultQBetaMinus = 2.0; }, "-", kStatusBetam, false},
    };
    for (const AnalysisRow& row : rows) {
        SCOPED_TRACE(row.what);
        DecayAnalysisInput in = analysedBoundNucleus();
        row.change(in);
        const DecayAnalysisResult r = AnalyseDecay(in, DecayThresholds{});
        EXPECT_EQ(openChannelLetters(r), row.open);
        EXPECT_EQ(r.predictedStatus, row.predicted);
        EXPECT_EQ(r.conflict, row.conflict);
    }
}

TEST(AnalyseDecay, BranchRatioSetsTheFactorBetweenKeptChannels)
{
    DecayAnalysisInput in = analysedBoundNucleus();
    in.qAlpha = 5.0;
    in.alpha_s = 1.0;
    in.beta_s = 30.0;
    DecayThresholds limits;
    limits.branchRatio_percent = 5.0;   // keeps up to 20 times the shortest
    EXPECT_EQ(openChannelLetters(AnalyseDecay(in, limits)), "a");
    limits.branchRatio_percent = 2.0;   // keeps up to 50 times
    EXPECT_EQ(openChannelLetters(AnalyseDecay(in, limits)), "-a");
    limits.branchRatio_percent = 0.0;   // no division by zero: 1e-5 % at least
    EXPECT_EQ(openChannelLetters(AnalyseDecay(in, limits)), "-a");
}

TEST(AnalyseDecay, CellTextsAndPictures)
{
    DecayAnalysisInput in = analysedBoundNucleus();
    in.experimental_s = 12.5;
    in.beta_s = -777;
    in.defaultQBetaMinus = 2.0;
    in.alpha_s = -777;
    in.defaultQAlpha = 7.0;
    in.proton_s = -777;
    in.fission_s = 3.0e3;
    in.s2n = -777;
    in.s1n = -0.25;
    DecayAnalysisResult r = AnalyseDecay(in, DecayThresholds{});
    EXPECT_EQ(r.halfLifeTexts[0], "1.25e+01");
    EXPECT_EQ(r.halfLifeTexts[1], "* 1e-4 *");
    EXPECT_EQ(r.halfLifeTexts[2], "* 1e-5 *");
    EXPECT_EQ(r.halfLifeTexts[3], "xp-unbound");
    EXPECT_EQ(r.halfLifeTexts[4], "3.0e+03");
    EXPECT_EQ(r.energyTexts[0], "2.0000");
    EXPECT_EQ(r.energyTexts[5], "-0.2500");
    EXPECT_EQ(r.energyTexts[6], " ");
    EXPECT_EQ(r.pictures[kRowBetaMinus], ChannelPicture::Open);
    EXPECT_EQ(r.pictures[kRowBetaPlus], ChannelPicture::Closed);
    EXPECT_EQ(r.pictures[kRowS1n], ChannelPicture::Forbidden);
    EXPECT_EQ(r.pictures[kRowS2n], ChannelPicture::None);
    EXPECT_EQ(r.pictures[kRowAlpha], ChannelPicture::Closed);
    EXPECT_EQ(r.pictures[kRowFission], ChannelPicture::Open);

    in.experimental_s = 1e20;
    in.defaultQAlpha = 3.0;   // no stand-in: alpha decay counts as absent
    r = AnalyseDecay(in, DecayThresholds{});
    EXPECT_EQ(r.halfLifeTexts[0], "stable");
    EXPECT_EQ(r.halfLifeTexts[2], " ");
    in.decayCode = 1;
    in.experimental_s = -777;
    r = AnalyseDecay(in, DecayThresholds{});
    EXPECT_EQ(r.halfLifeTexts[0], "unbound");
    EXPECT_EQ(r.halfLifeTexts[1], " ");   // no beta decay of an unbound nucleus
}

TEST(AnalyseDecay, HeliumTwoHasNoTwoProtonSeparation)
{
    DecayAnalysisInput in = analysedBoundNucleus();
    in.Z = 2;
    in.N = 0;
    in.s2p = -777;
    const DecayAnalysisResult r = AnalyseDecay(in, DecayThresholds{});
    EXPECT_EQ(r.pictures[kRowS2p], ChannelPicture::Forbidden);
    EXPECT_FALSE(r.bound);
    EXPECT_EQ(r.predictedStatus, kStatusDoesntexist);
}

class DecayAnalysisOnData : public ::testing::Test {
protected:
    Session& state() { return session.state(); }
    test::InstalledSession session;
};

TEST_F(DecayAnalysisOnData, LeadTwoHundredEightIsStableAndAgrees)
{
    const DecayAnalysis analysis(state().options, state().nuclear);
    const DecayAnalysisResult r = analysis.Analyse(82, 126);
    EXPECT_TRUE(r.bound);
    EXPECT_EQ(r.predictedStatus, kStatusStable);
    EXPECT_FALSE(r.conflict);
    EXPECT_EQ(r.halfLifeTexts[0], "stable");
}

TEST_F(DecayAnalysisOnData, NextAndPrevFindThePlantedConflictInOneCall)
{
    Celement lead(82, 126, 82, 0);
    SetIsotopeStatus(state().nuclear, lead, kStatusDoesntexist);   // a bound nucleus the grid calls absent
    const DecayAnalysis analysis(state().options, state().nuclear);
    ASSERT_TRUE(analysis.Analyse(82, 126).conflict);

    // The first conflict after (82, 100), cell by cell with the full analysis.
    int expected = 101;
    while (expected < 126 && !analysis.Analyse(82, expected).conflict)
        ++expected;
    const ConflictStep next = analysis.NextConflict(82, 100);
    EXPECT_TRUE(next.found);
    EXPECT_EQ(next.Z, 82);
    EXPECT_EQ(next.N, expected);

    int before = 125;
    while (before > 100 && !analysis.Analyse(82, before).conflict)
        --before;
    const ConflictStep prev = analysis.PrevConflict(82, 126);
    if (before > 100) {
        EXPECT_EQ(prev.N, before);
    } else {
        EXPECT_TRUE(prev.Z < 82 || prev.N <= 100);
    }
}

TEST_F(DecayAnalysisOnData, SearchStopsAtTheEndsOfTheChart)
{
    // The corner cells get the status the analysis predicts, so the search runs off the end.
    const DecayAnalysis analysis(state().options, state().nuclear);
    for (const auto& [Z, N] : {std::pair{200, 500}, std::pair{1, 0}})
        SetIsotopeStatus(state().nuclear, Celement(Z, N, Z, 0), analysis.Analyse(Z, N).predictedStatus);
    ASSERT_FALSE(analysis.HasConflict(200, 500));
    const ConflictStep end = analysis.NextConflict(200, 499);
    EXPECT_FALSE(end.found);
    EXPECT_EQ(end.Z, 200);
    EXPECT_EQ(end.N, 500);
    ASSERT_FALSE(analysis.HasConflict(1, 0));
    const ConflictStep start = analysis.PrevConflict(1, 1);
    EXPECT_FALSE(start.found);
    EXPECT_EQ(start.Z, 1);
    EXPECT_EQ(start.N, 0);
}

TEST_F(DecayAnalysisOnData, ShortcutAgreesWithTheFullAnalysis)
{
    // HasConflict skips the half-lives of nuclei unbound at once; along a row across both drip lines and
    // with every class in the grid, it must answer as the full analysis.
    const DecayAnalysis analysis(state().options, state().nuclear);
    for (int status : {kStatusDoesntexist, kStatusStable, kStatusBetam, kStatusUnbound, kStatusUnknown}) {
        for (int N = 0; N <= 60; N += 3) {
            SetIsotopeStatus(state().nuclear, Celement(20, N, 20, 0), status);
            SCOPED_TRACE(testing::Message() << "status " << status << " N " << N);
            EXPECT_EQ(analysis.HasConflict(20, N), analysis.Analyse(20, N).conflict);
        }
    }
}
