#include "transport/FragmentTransport.h"

#include "transport/Ccalc.h"
#include "transport/CalculationState.h"
#include "transport/energy_distributions.h"

namespace zefo {

namespace {

// The state's transport while no line transport is installed: no fragment is carried through the line,
// but the production step through target and stripper is computed.
class EmptyTransport final : public FragmentTransport {
public:
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 0; }
    TransportStepEnergies TransportStep(const Creglage& fragment, int strip) override
    {
        return ProductionStepEnergies(fragment, strip != 0);
    }
};

} // namespace

double FragmentTransport::TransportFragment(Ccalc&, ObmenStruct*, distrFour*, int, int, int) { return 0.0; }

FragmentTransport& Transport()
{
    if (!CurrentCalculationState().transport)
        CurrentCalculationState().transport = std::make_unique<EmptyTransport>();
    return *CurrentCalculationState().transport;
}

std::unique_ptr<FragmentTransport> InstallFragmentTransport(std::unique_ptr<FragmentTransport> transport)
{
    std::unique_ptr<FragmentTransport> previous = std::move(CurrentCalculationState().transport);
    CurrentCalculationState().transport = transport ? std::move(transport) : std::make_unique<EmptyTransport>();
    return previous;
}

int TransportFragmentWithOwnSettings(Ccalc& fragment, int reset)
{
    return Transport().TransportFragmentWithOwnSettings(fragment, reset);
}

double TransportFragment(Ccalc& fragment, ObmenStruct* plot, distrFour* stopAt, int stopIndex, int full,
                         int reset)
{
    return Transport().TransportFragment(fragment, plot, stopAt, stopIndex, full, reset);
}

TransportStepEnergies Ccalc::TransportStep(const Creglage& fragment, int strip)
{
    return Transport().TransportStep(fragment, strip);
}

} // namespace zefo
