#pragma once
// The best combination of charge states. A fragment leaves every stripper, degrader and gas of the line
// in a distribution of charge states, and each block with a rigidity of its own passes one of them. The
// search tries the combinations, one charge state per such block (a level), and keeps the one that gives
// the highest rate at the end of the line:
// - level by level, in line order, it takes the charge-state distribution behind the last layer in front
//   of the level's block that changes charge states (the stripper or the target at level 0) and follows a
//   charge state only while the branch's probability (the product over the levels) reaches the total
//   threshold and the charge state's own probability the individual one ([ChargeSuppression], the beam's
//   thresholds for the projectile itself);
// - with the charge-state model 3 or 4 in non-equilibrium mode for a heavy enough ion (step mode) the
//   distribution is carried layer by layer from the charge the ion brings along; otherwise it is the
//   equilibrium one of the level's last layer;
// - every surviving combination (a leaf) becomes the setting fragment, the line is retuned to it and it is
//   transported once; the store of calculated fragments is emptied after each leaf.
// The search polls the break key at every leaf: ESC ends it with the best combination found so far and
// raises the calculation state's stop flag. Whatever way it ends, the setting fragment, the charge-state
// option, the electron numbers of the charge-state settings and the settings and Z - Q of exactly the
// blocks it saved are put back, and the store of calculated fragments is left empty. A line without a
// block of its own rigidity behind the stripper gets one transport of the fragment as it stands.
#include <string>

namespace zefo {

class ChargeSearchServices;
class Creglage;
class Session;
class UserHooks;
struct CalculationContext;
struct LineSetup;
struct Options;

struct ChargeSearchResult {
    double best = 0.0;     // the best rate found (pps); 0 when no combination gave a rate
    int leaves = 0;        // combinations transported
    bool stopped = false;  // the user pressed ESC
};

// The search over the services' state. On a positive result the fragment holds the best combination;
// otherwise it is unchanged. showGauge: show the progress even in a quiet (batch) run.
ChargeSearchResult SearchBestChargeStates(Creglage& fragment, ChargeSearchServices& services, UserHooks& hooks,
                                          bool showGauge);

// The best rate of SearchBestChargeStates.
double OptimizeChargeStates(Creglage& fragment, ChargeSearchServices& services, UserHooks& hooks,
                            bool showGauge);
// The same with the program's services on the line and store of the context, and the program's hooks;
// options: the context's options, which the search changes while it runs.
double OptimizeChargeStates(Creglage& fragment, Options& options, const CalculationContext& context,
                            bool showGauge);

// The progress caption: "%s charge state optimization" with the nucleus (mass number and symbol).
std::string ChargeSearchCaption(const Creglage& fragment);

// The combination becomes the line's: with it as the setting fragment for a moment, its charge states go
// into the rigidity blocks and the electron numbers of the charge-state settings; then the setting
// fragment, given back, takes the charge states these settings now imply. The table of options and the
// set-up's line (made on first use) take the charge states.
void ApplyChargeStateCombination(Options& options, LineSetup& setup, const Creglage& combination);

// Switches the charge-state option on; the blocks are rebuilt when their bin count changes with it
// ([Distribution] "NPcharge_states"). False when it was on already.
bool TurnChargeStatesOn(Session& session);

} // namespace zefo
