#pragma once
// Asking the user for a nucleus. A choose-nucleus dialog edits a nucleus in place and ends with OK, with a
// cancel, or with the answer that the user wants to pick the nucleus on the chart of nuclides instead; the
// main window then lets the chart take a click and, as each question wants, opens the dialog again on the
// picked nucleus.
#include <any>
#include <array>
#include <functional>
#include <string>

namespace zefo {

class Creglage;

// What a choose-nucleus dialog is opened with, and what it answers besides its modal result. A modeless
// dialog reads it only while it is being made.
struct NucleusChoice {
    static constexpr int kPickOnChart = 2;   // the answer: pick the nucleus on the chart

    Creglage* nucleus = nullptr;   // the nucleus the dialog edits in place (not owned)
    std::string caption;
    int mode = 0;                  // the dialog's mode (0: its chart button answers kPickOnChart)
    int answer = 0;                // set by the dialog: kPickOnChart, or left 0
    int blockIndex = 0;            // the block a Monte Carlo dialog starts at
    // The optimal-target question's switches (in and out): secondary reactions, energy-dependent cross
    // sections, charge-state optimisation (-777 given: that box is disabled).
    std::array<int, 3> switches{};
    // A record of the caller's that the dialog edits besides the nucleus, as a pointer (the scan
    // question's settings); empty for the others.
    std::any record;
};

// How a question goes on after the pick.
struct ChooseRules {
    enum class ChargeStates {
        Keep,                // the picked nucleus keeps the charge states the pick gave it
        FromOptionsWhenOn,   // from the options' charge offsets, when charge states are calculated
        FromOptions,         // from the options' charge offsets, always
    };
    bool reopen = true;                  // the dialog opens again after the pick
    bool reopenOnlyWhenPicked = false;   // ... only when the pick took a nucleus; a cancelled pick fails
    ChargeStates chargeStates = ChargeStates::Keep;
};

// Runs the question until it ends with something other than the pick answer: 1 when it ended with OK
// (the chosen nucleus is in choice.nucleus), else 0. runDialog shows the dialog and returns its modal
// result; pickOnChart lets the chart take a click into choice.nucleus and returns 1 when it took one.
// chargeStatesOn: [Display] "ChargeState" is 1.
int RunChooseLoop(NucleusChoice& choice, const ChooseRules& rules, bool chargeStatesOn,
                  const std::function<int(NucleusChoice&)>& runDialog, const std::function<int()>& pickOnChart);

} // namespace zefo
