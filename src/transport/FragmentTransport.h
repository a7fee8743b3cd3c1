#pragma once
// The transport of one fragment through the line, as the calculations outside the transport ask for it:
// the whole line with the fragment's own charge states (the charge-state sum calls it once per
// combination) and the energy-loss step through target and stripper that gives the energy at which the
// fragment leaves them. A calculation state holds the line transport (LineTransport) unless a caller
// installs another one (tests put stand-ins there).
//
// Units: energies per nucleon in MeV/u.

#include "base/in_force_mark.h"
#include <memory>

namespace zefo {

class Ccalc;
class Creglage;
class distrFour;
struct CalculationContext;
struct CalculationState;
struct ObmenStruct;

// What the production step gives for a fragment: its lowest, highest and middle energy behind the target
// (and behind the stripper when asked), and the energy of a fragment made in the middle of the target.
// A middle energy of 0 or less means that the fragment does not get through.
struct TransportStepEnergies {
    double lowest_MeVu = 0.0;
    double highest_MeVu = 0.0;
    double middle_MeVu = 0.0;
    double midTarget_MeVu = 0.0;
};

class FragmentTransport {
public:
    virtual ~FragmentTransport() = default;

    // Transports the fragment through the whole line with its charge states and result values; reset
    // clears the values first. 1 when the total transmission is positive (the fragment is then stored in
    // the store of calculated fragments), else 0.
    virtual int TransportFragmentWithOwnSettings(const CalculationContext& context, Ccalc& fragment,
                                                 int reset);
    // The energy-loss step through the target (and with strip through the stripper too) for the
    // fragment's production.
    virtual TransportStepEnergies TransportStep(const CalculationContext& context, const Creglage& fragment,
                                                int strip);
    // Carries the fragment through every enabled block and leaves each block's plane distributions
    // (positions before and after the slits, angles) and momentum distributions for it. plot: a snapshot
    // record or null; stopAt: a distribution set naming the block at which to stop, or null; full keeps
    // the results in the fragment (else a trial run); reset clears its values first. Returns the total
    // transmission.
    virtual double TransportFragment(const CalculationContext& context, Ccalc& fragment, ObmenStruct* plot,
                                     distrFour* stopAt, int stopIndex, int full, int reset);

    // The same without the context, which the forms above call in the base: a stand-in that needs no
    // context overrides these. The base carries nothing: 0.
    virtual int TransportFragmentWithOwnSettings(Ccalc& fragment, int reset) = 0;
    virtual TransportStepEnergies TransportStep(const Creglage& fragment, int strip) = 0;
    virtual double TransportFragment(Ccalc& fragment, ObmenStruct* plot, distrFour* stopAt, int stopIndex,
                                     int full, int reset);
};

// The transport through the line of the context (transport/fragment_transport_driver.h). The whole-line
// run with the fragment's own settings puts the fragment in the place of the setting fragment while the
// line holds a solenoid (its optics depend on the ion) and restores it on every way out; a positive
// transmission stores the fragment in the store of calculated fragments. The forms without a context work
// on the session in force.
class LineTransport final : public FragmentTransport {
public:
    int TransportFragmentWithOwnSettings(const CalculationContext& context, Ccalc& fragment,
                                         int reset) override;
    TransportStepEnergies TransportStep(const CalculationContext& context, const Creglage& fragment,
                                        int strip) override;
    double TransportFragment(const CalculationContext& context, Ccalc& fragment, ObmenStruct* plot,
                             distrFour* stopAt, int stopIndex, int full, int reset) override;

    ZEFO_IN_FORCE int TransportFragmentWithOwnSettings(Ccalc& fragment, int reset) override;
    ZEFO_IN_FORCE TransportStepEnergies TransportStep(const Creglage& fragment, int strip) override;
    ZEFO_IN_FORCE double TransportFragment(Ccalc& fragment, ObmenStruct* plot, distrFour* stopAt, int stopIndex,
                                           int full, int reset) override;
};

// The transport of the state; the line transport (made there on first use) unless another was installed.
FragmentTransport& TransportOf(CalculationState& state);
// Installs a transport in the state and returns the one it replaces; null puts the line transport back.
std::unique_ptr<FragmentTransport> InstallFragmentTransport(CalculationState& state,
                                                            std::unique_ptr<FragmentTransport> transport);

// Through the transport of the context's state. A call made while a transport of that state is running
// (from a nested event loop) changes nothing and returns 0.
int TransportFragmentWithOwnSettings(const CalculationContext& context, Ccalc& fragment, int reset);
double TransportFragment(const CalculationContext& context, Ccalc& fragment, ObmenStruct* plot,
                         distrFour* stopAt, int stopIndex, int full, int reset);
// The energy-loss step of the transport of the context's state.
TransportStepEnergies TransportStep(const CalculationContext& context, const Creglage& fragment, int strip);

} // namespace zefo
