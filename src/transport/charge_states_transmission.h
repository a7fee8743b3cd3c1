#pragma once
// The transmission of a fragment summed over its charge states. Materials between the magnetic elements of
// the line change the ion's charge, and each rigidity block (a block with its own rigidity setting) passes
// the one charge state that matches its setting. The fragment's transmission is therefore a sum over every
// combination of charge states at the N rigidity blocks, each weighted by its probability. The combinations
// are enumerated recursively, level a being the a-th rigidity block; improbable branches are pruned by the
// [ChargeSuppression] thresholds, and a combination lost early in the line makes the run skip the following
// ones that repeat its losing prefix. Every surviving combination is transported once through the line
// (transport/FragmentTransport.h), which stores the transmitted ones in the store of calculated fragments.
//
// Long runs show progress and poll the break key through the user hooks; ESC sets the stop flag, every open
// level then returns and no further mechanism is started. Energies in MeV/u.
#include "transport/ChargeStateOptimization.h"

#include <vector>

namespace zefo {

class BLOCK;
class Ccalc;
class Creglage;
struct CalculationContext;

// What a call of CalculateChargeStatesTransmission did.
enum class ChargeStatesOutcome {
    kNotRun,             // mode 2
    kNotShown,           // a nucleus of unknown status, or unbound / unknown ones while they are not shown
    kAlreadyCalculated,  // the store holds the fragment with the current mechanism
    kNotProduced,        // no production cross section: zero results, transported once
    kCalculated,
    kStopped,            // the user stopped the run (the stop flag is set)
};

// The work arrays and fixed inputs of one charge-state run.
struct ChargeStatesRun {
    // levels: the number of rigidity blocks N (at least 1); Z of the fragment.
    ChargeStatesRun(int levels, int Z, int startLevel);

    double* row(int a) { return rows.data() + static_cast<std::size_t>(a) * static_cast<std::size_t>(Z); }

    int levels = 1;
    int Z = 1;
    // Row a: the charge-state fractions in front of rigidity block a, entry t for charge Z - t.
    std::vector<double> rows;
    // The fraction of the charge chosen at each level (0 when pruned).
    std::vector<double> chosen;
    // The last counted material block in front of each rigidity block (the stripper or target at level 0),
    // or null.
    std::vector<BLOCK*> blocks;
    ChargeStateOptimization record;

    int mechanism = 0;
    // A charge is followed when the weight of its combination reaches totalThreshold and its own fraction
    // individualThreshold: the beam's thresholds for the beam, the fragment's otherwise.
    double totalThreshold = 1e-5;
    double individualThreshold = 1e-3;
    bool optimise = true;         // skip combinations that repeat a remembered losing prefix
    // Non-equilibrium charge states (rate-equation model with "EquilibriumMode" 1 for a heavy enough ion):
    // each material starts from the charge the ion brings along instead of an equilibrium distribution.
    bool nonEquilibrium = false;
    int incomingCharge = 1;       // the charge entering the first material in that mode
};

// One level of the recursion: level a of the fragment entering the section behind start with energy E and
// the probability weight of the charges chosen so far. A leaf (a >= N, N > 0) transports the combination.
// Returns the ratio of transmitted to reached combinations (percent), -1 when the fragment stops in a
// material of the section, -2 after a user break. progress: level 0 reports its share of charges done.
// The context gives the line, the fraction table, the stop flag and what the transport reads.
double ChargeStatesTransmissionStep(const CalculationContext& context, int a, Ccalc& fragment, double E,
                                    BLOCK* start, double weight, ChargeStatesRun& run, bool progress);

// Calculates the fragment (a nucleus with its charge states and beam flag) for the context's production
// mechanism, over all combinations of charge states when [Display] "ChargeState" is 1, else with one
// transport. flag set: a forced recalculation (also each further variant of an abrasion-fission group).
// Without flag (and outside an envelope calculation) a fragment already stored for the mechanism is not
// calculated again, and an abrasion-fission mechanism (4, 5, 6) starts a group that calculates every
// enabled variant in turn ([AbrasionFission] "HML"), each with a context of its own mechanism: the state's
// mechanism status says which were calculated. With the optimisation debugging switch on and no report
// waiting, the run leaves its counters in the state's report. Everything read (options, line) and written
// (store, state) is the context's; the options are only read (the session marks the document changed and
// switches the one-run debugging off: views/calculation_commands.h).
ChargeStatesOutcome CalculateChargeStatesTransmission(const CalculationContext& context,
                                                      const Creglage& fragment, int mode, int flag);
// The same for the context's setting fragment.
ChargeStatesOutcome CalculateChargeStatesTransmission(const CalculationContext& context, int mode, int flag);

} // namespace zefo
