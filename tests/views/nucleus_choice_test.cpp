// The question for a nucleus: how a dialog's end, its pick answer and the chart's pick lead to another
// round or to the answer.
#include "views/nucleus_choice.h"

#include "nucdata/Creglage.h"
#include "platform/user_hooks.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;

namespace {

// One end of the dialog: its modal result and whether it asked for the pick; then what the pick gave.
struct Round {
    int result;
    bool pick;
    bool picked;
};

struct Outcome {
    int answer;
    int dialogs;
    int picks;
};

Outcome ask(const ChooseRules& rules, const std::vector<Round>& rounds, Creglage& nucleus, bool chargeStatesOn = false)
{
    NucleusChoice choice;
    choice.nucleus = &nucleus;
    int dialogs = 0, picks = 0;
    const int answer = RunChooseLoop(
        choice, rules, chargeStatesOn,
        [&](NucleusChoice& c) {
            EXPECT_EQ(c.answer, 0) << "each round starts without an answer";
            const Round& r = rounds.at(static_cast<std::size_t>(dialogs++));
            if (r.pick)
                c.answer = NucleusChoice::kPickOnChart;
            return r.result;
        },
        [&] {
            const Round& r = rounds.at(static_cast<std::size_t>(picks++));
            if (r.picked)
                nucleus.SetNucleusFullyStripped(50, 82, 50);
            return r.picked ? 1 : 0;
        });
    return {answer, dialogs, picks};
}

constexpr ChooseRules kWhenPicked{true, true, ChooseRules::ChargeStates::Keep};
constexpr ChooseRules kAlways{true, false, ChooseRules::ChargeStates::Keep};
constexpr ChooseRules kOnce{false, false, ChooseRules::ChargeStates::Keep};

} // namespace

TEST(RunChooseLoop, PicksAndRoundsUntilAnEnd)
{
    struct Row {
        const char* what;
        ChooseRules rules;
        std::vector<Round> rounds;
        Outcome expected;
    };
    const Row rows[] = {
        {"OK at once", kWhenPicked, {{IDOK, false, false}}, {1, 1, 0}},
        {"cancelled", kWhenPicked, {{IDCANCEL, false, false}}, {0, 1, 0}},
        // The pick answer comes with a modal result of its own (the dialog closed): it is not OK.
        {"pick, right button on the chart: failure", kWhenPicked, {{IDCANCEL, true, false}}, {0, 1, 1}},
        {"pick, a nucleus picked, then OK", kWhenPicked, {{IDCANCEL, true, true}, {IDOK, false, false}}, {1, 2, 1}},
        {"a cancelled pick opens again where every pick does",
         kAlways,
         {{IDCANCEL, true, false}, {IDCANCEL, true, true}, {IDOK, false, false}},
         {1, 3, 2}},
        {"one pick without reopening", kOnce, {{IDCANCEL, true, true}}, {0, 1, 1}},
        {"OK wins over a pick answer", kWhenPicked, {{IDOK, true, true}}, {1, 1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedSession state;
        Creglage nucleus(state.state().options.option, 18, 26, 18);
        const Outcome got = ask(row.rules, row.rounds, nucleus);
        EXPECT_EQ(got.answer, row.expected.answer);
        EXPECT_EQ(got.dialogs, row.expected.dialogs);
        EXPECT_EQ(got.picks, row.expected.picks);
    }
}

TEST(RunChooseLoop, APickedNucleusTakesTheOptionsChargeStatesAsTheQuestionWants)
{
    struct Row {
        const char* what;
        ChooseRules::ChargeStates rule;
        bool chargeStatesOn;
        int expected;   // charge state at the first rigidity block
    };
    // 132Sn picked; the options ask for 2 electrons at the first block: 48+.
    const Row rows[] = {
        {"kept", ChooseRules::ChargeStates::Keep, true, 50},
        {"from the options while charge states are on", ChooseRules::ChargeStates::FromOptionsWhenOn, true, 48},
        {"kept while charge states are off", ChooseRules::ChargeStates::FromOptionsWhenOn, false, 50},
        {"from the options always", ChooseRules::ChargeStates::FromOptions, false, 48},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedSession state;
        state.state().options.option.blockChargeOffsets = {2};
        Creglage nucleus(state.state().options.option, 18, 26, 18);
        const Outcome got =
            ask(ChooseRules{true, false, row.rule}, {{IDCANCEL, true, true}, {IDOK, false, false}}, nucleus,
                row.chargeStatesOn);
        EXPECT_EQ(got.answer, 1);
        EXPECT_EQ(nucleus.GetZ(), 50);
        EXPECT_EQ(nucleus.GetChargeState(0), row.expected);
    }
}
