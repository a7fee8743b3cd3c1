// The range question of runs over many nuclei: the proposals, the accepted and refused answers with what
// they leave in the run values, the typed cross section and the cancel, with scripted message boxes.
#include "calculators/RangeChoice.h"

#include "nucdata/CSfile.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

constexpr int kProjectileZ = 36, kProjectileN = 50;   // 86Kr

struct RangeChoiceTest : ::testing::Test {
    test::InstalledSession session;   // element names of the nuclei
    int runState = 1;
    bool breakRequest = false;
    int remembered = 1;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};

    RangeChoice choice(bool unattended = false, bool valuesOpen = false)
    {
        return RangeChoice(RangeRunValues{runState, breakRequest, unattended, remembered, valuesOpen}, kProjectileZ,
                           kProjectileN);
    }
};

} // namespace

TEST_F(RangeChoiceTest, ProposedLowestZComesFromTheRememberedOneWithinTheProjectile)
{
    struct Row { const char* what; int remembered, nucleusZ, currentZ, proposed; };
    const Row rows[] = {
        {"remembered below the nucleus", 5, 20, 30, 5},
        {"lowered to the nucleus", 25, 20, 30, 20},
        {"nothing remembered: the smaller of current and nucleus", 0, 20, 12, 12},
        {"above the projectile: the smaller of current and nucleus", 40, 50, 30, 30},
        {"negative remembered, nucleus below the current", -3, 8, 30, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        remembered = row.remembered;
        RangeChoice c = choice();
        EXPECT_EQ(c.ProposeLowestZ(row.nucleusZ, row.currentZ), row.proposed);
        EXPECT_EQ(c.ProposedZ(), row.proposed);
        EXPECT_EQ(remembered, row.proposed);
    }
    // The limit of the secondary reactions: Z and N each held to the projectile's.
    RangeChoice c = choice();
    c.ProposeLimit(Celement(40, 45, 40, 0));
    EXPECT_EQ(c.ProposedZ(), kProjectileZ);
    EXPECT_EQ(c.ProposedN(), 45);
    c.ProposeLimit(Celement(20, 60, 20, 0));
    EXPECT_EQ(c.ProposedZ(), 20);
    EXPECT_EQ(c.ProposedN(), kProjectileN);
}

TEST_F(RangeChoiceTest, CalculateAcceptsZWithinOneToTheProjectileAndEndsTheSweepsAsking)
{
    struct Row { const char* what; int mode; const char* text; int runBefore; int lowestZ; int runAfter; };
    const Row rows[] = {
        {"all nuclei ignores the cell", 0, "garbage", 2, 1, 3},
        {"down to Z", 1, "12", 2, 12, 3},
        {"truncated", 1, "12.9", 1, 12, 1},
        {"the projectile's Z", 1, "36", 3, 36, 3},
        {"above the projectile", 1, "37", 2, 0, 2},
        {"zero", 1, "0", 2, 0, 2},
        {"not a number reads 0", 1, "abc", 2, 0, 2},
        {"eleven characters are read", 1, "000000000012", 2, 1, 3},
        {"huge", 1, "1e300", 2, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        runState = row.runBefore;
        remembered = 7;
        hooks.messages.clear();
        const std::optional<int> Z = choice().CalculateLowestZ(row.mode, row.text);
        EXPECT_EQ(Z.value_or(0), row.lowestZ);
        EXPECT_EQ(runState, row.runAfter);
        if (!Z) {
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].caption, "Error!");
            EXPECT_EQ(hooks.messages[0].text, "Illegal value has been input!");
            EXPECT_EQ(hooks.messages[0].style, MB_ICONSTOP);
            EXPECT_EQ(remembered, 7);
        } else {
            EXPECT_TRUE(hooks.messages.empty());
            EXPECT_EQ(remembered, row.mode == 0 ? 7 : row.lowestZ);
        }
    }
}

TEST_F(RangeChoiceTest, SecondaryReactionLimitByMode)
{
    struct Row { int mode; const char* text; bool accepted; int Z, N; };
    const Row rows[] = {{0, "20", true, 1, 0}, {1, "20", true, 20, 40}, {2, "20", true, 20, 0},
                        {1, "37", false, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        runState = 2;
        RangeChoice c = choice();
        c.ProposeLimit(Celement(30, 40, 30, 0));
        const std::optional<Celement> limit = c.CalculateLimit(row.mode, row.text);
        ASSERT_EQ(limit.has_value(), row.accepted);
        EXPECT_EQ(runState, row.accepted ? 3 : 2);
        if (limit) {
            EXPECT_EQ(limit->GetZ(), row.Z);
            EXPECT_EQ(limit->GetN(), row.N);
            EXPECT_EQ(limit->GetQ(), row.Z);
        }
    }
}

TEST_F(RangeChoiceTest, TypedCrossSectionIsStoredAndBreaksTheRun)
{
    Options& options = session.state().options;
    CSfile file;
    const Celement nucleus(30, 40, 30, 0);
    options.option.Mechanism_Reaction = 1;
    options.option.Display_CrossSection_FitFile = 0;
    struct Row { const char* text; bool stored; };
    for (const Row row : {Row{"0", false}, Row{"-2", false}, Row{"x", false}, Row{"1.5e2", true}}) {
        SCOPED_TRACE(row.text);
        runState = 2;
        breakRequest = false;
        hooks.messages.clear();
        EXPECT_EQ(choice().InputCrossSection(row.text, nucleus, options, file), row.stored);
        EXPECT_EQ(breakRequest, row.stored);
        EXPECT_EQ(runState, row.stored ? 0 : 2);
        if (!row.stored) {
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].caption, "Attention!");
            EXPECT_EQ(hooks.messages[0].text, "Cross section\n\rinput value\n\ris invalid");
            EXPECT_EQ(file.Count(), 0);
        }
    }
    EXPECT_DOUBLE_EQ(file.CrossSectionOf(nucleus, 1), 150.0);
    EXPECT_EQ(options.option.Display_CrossSection_FitFile, 1);
}

TEST_F(RangeChoiceTest, CancelBreaksTheRunAndStopsASweep)
{
    struct Row { int before, after; };
    for (const Row row : {Row{2, 0}, Row{1, 1}, Row{3, 3}, Row{0, 0}}) {
        SCOPED_TRACE(row.before);
        runState = row.before;
        breakRequest = false;
        choice().Cancel();
        EXPECT_TRUE(breakRequest);
        EXPECT_EQ(runState, row.after);
    }
}

TEST_F(RangeChoiceTest, WhenTheQuestionAnswersItself)
{
    EXPECT_EQ(choice().TimerPeriod_ms(), 5000);
    EXPECT_EQ(choice(true).TimerPeriod_ms(), 1);
    for (const int state : {0, 1, 2, 3}) {
        runState = state;
        EXPECT_EQ(choice().AcceptsAtOnce(), state == 0 || state == 3) << state;
    }
    EXPECT_TRUE(choice().TypedInputAllowed());
    EXPECT_FALSE(choice(false, true).TypedInputAllowed());
}
