/*
 * Puts one nucleus question to the user, going back and forth between dialog and chart until an
 * answer settles it.
 */
#include "views/nucleus_choice.h"

#include "nucdata/Creglage.h"
#include "platform/user_hooks.h"

namespace zefo {

int RunChooseLoop(NucleusChoice& choice, const ChooseRules& rules, bool chargeStatesOn,
                  const std::function<int(NucleusChoice&)>& runDialog, const std::function<int()>& pickOnChart)
{
    for (;;) {
        // Cleared each round, or a pick answer left from the last one would turn a plain cancel
        // into another trip to the chart.
        choice.answer = 0;
        if (runDialog(choice) == IDOK)
            return 1;
        if (choice.answer != NucleusChoice::kPickOnChart)
            return 0;
        const bool picked = pickOnChart() == 1;
        // With reopenOnlyWhenPicked unset, a cancelled pick still reopens the dialog.
        if (!rules.reopen || (rules.reopenOnlyWhenPicked && !picked))
            return 0;
        const bool fromOptions = rules.chargeStates == ChooseRules::ChargeStates::FromOptions
                                 || (rules.chargeStates == ChooseRules::ChargeStates::FromOptionsWhenOn && chargeStatesOn);
        if (fromOptions && choice.nucleus)
            choice.nucleus->SetChargeStatesFromOptions();
    }
}

} // namespace zefo
