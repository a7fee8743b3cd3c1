/*
 * Runs one fragment through the beam line by way of a replaceable transport object held in the
 * calculation state. The free functions at the end are the way in: the two whole-line calls first
 * take a TransportEntry on the state, then pass the work to the object that TransportOf returns.
 * LineTransport does the work through the transport driver. Its run with own settings may lend the
 * setting fragment's place to the transported ion, and puts it back before the result is stored.
 */
#include "transport/FragmentTransport.h"

#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/line_sweeps.h"
#include "nucdata/Creglage.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/energy_distributions.h"
#include "transport/fragment_transport_driver.h"

#include <optional>

namespace zefo {

namespace {

// Puts the setting fragment back and recomputes the line on every way out, after the line was set up for
// another ion (solenoid optics depend on the ion).
class SettingFragmentGuard {
public:
    // Without a setting fragment m_setting stays null, and neither the constructor nor the
    // destructor touches the line.
    SettingFragmentGuard(LineSetup& setup, BeamLine& line, const Creglage& ion) : m_line(line)
    {
        if (!setup.settingFragment)
            return;
        m_setting = setup.settingFragment.get();
        // The copy has to be taken before Assign overwrites the ion in place. The setting fragment
        // object itself stays the same, so pointers to it remain valid.
        m_saved.emplace(*m_setting);
        m_setting->Assign(ion);
        RecalculateBeamLine(m_line);
    }
    ~SettingFragmentGuard()
    {
        if (!m_setting)
            return;
        m_setting->Assign(*m_saved);
        RecalculateBeamLine(m_line);
    }
    SettingFragmentGuard(const SettingFragmentGuard&) = delete;
    SettingFragmentGuard& operator=(const SettingFragmentGuard&) = delete;

private:
    BeamLine& m_line;
    Creglage* m_setting = nullptr;
    std::optional<Creglage> m_saved;
};

// Marks the transport as running for a scope; entered() is false when it already ran (a nested call).
class TransportEntry {
public:
    // The initializer reads the flag before the body sets it, so m_entered holds the state found
    // on arrival: true for the outermost call, false for a nested one.
    explicit TransportEntry(CalculationState& state) : m_state(state), m_entered(!state.TransportRunning)
    {
        m_state.TransportRunning = true;
    }
    ~TransportEntry()
    {
        // A nested entry leaves the flag alone. Clearing it there would let a further call in
        // while the outer run is still under way.
        if (m_entered)
            m_state.TransportRunning = false;
    }
    TransportEntry(const TransportEntry&) = delete;
    TransportEntry& operator=(const TransportEntry&) = delete;
    bool entered() const { return m_entered; }

private:
    CalculationState& m_state;
    const bool m_entered;
};

} // namespace

// The base forms with a context drop it and call the virtual form without one, so a derived class
// that overrides just the short forms is still reached through these calls.
int FragmentTransport::TransportFragmentWithOwnSettings(const CalculationContext&, Ccalc& fragment, int reset)
{
    return this->TransportFragmentWithOwnSettings(fragment, reset);
}

TransportStepEnergies FragmentTransport::TransportStep(const CalculationContext&, const Creglage& fragment,
                                                       int strip)
{
    return TransportStep(fragment, strip);
}

double FragmentTransport::TransportFragment(const CalculationContext&, Ccalc& fragment, ObmenStruct* plot,
                                            distrFour* stopAt, int stopIndex, int full, int reset)
{
    return this->TransportFragment(fragment, plot, stopAt, stopIndex, full, reset);
}

double FragmentTransport::TransportFragment(Ccalc&, ObmenStruct*, distrFour*, int, int, int) { return 0.0; }

int LineTransport::TransportFragmentWithOwnSettings(const CalculationContext& context, Ccalc& fragment,
                                                    int reset)
{
    TransportDriverContext driver(context);
    double transmission = 0.0;
    {
        // The guard lives in this inner scope so that the setting fragment is back and the line
        // recomputed before the fragment is stored below. The optional leaves it unbuilt for a
        // line without a solenoid, which saves two recalculations.
        std::optional<SettingFragmentGuard> solenoid;
        if (driver.line.HasSolenoidBlock(false))
            solenoid.emplace(context.setup, driver.line, fragment);
        transmission = zefo::TransportFragment(driver, fragment, nullptr, nullptr, 0, 1, reset);
    }
    if (transmission == 0.0)
        return 0;
    StoreCalculatedFragment(context, fragment);
    return transmission > 0.0 ? 1 : 0;
}

TransportStepEnergies LineTransport::TransportStep(const CalculationContext& context,
                                                   const Creglage& fragment, int strip)
{
    return ProductionStepEnergies(context, fragment, strip != 0);
}

double LineTransport::TransportFragment(const CalculationContext& context, Ccalc& fragment, ObmenStruct* plot,
                                        distrFour* stopAt, int stopIndex, int full, int reset)
{
    TransportDriverContext driver(context);
    return zefo::TransportFragment(driver, fragment, plot, stopAt, stopIndex, full, reset);
}

// The reference holds until InstallFragmentTransport replaces the object, so fetch it again after
// an installation.
FragmentTransport& TransportOf(CalculationState& state)
{
    if (!state.transport)
        state.transport = std::make_unique<LineTransport>();
    return *state.transport;
}

std::unique_ptr<FragmentTransport> InstallFragmentTransport(CalculationState& state,
                                                            std::unique_ptr<FragmentTransport> transport)
{
    // The old transport is moved out before the slot is refilled and passes to the caller, who can
    // install it again later. It is null if none had been made yet.
    std::unique_ptr<FragmentTransport> previous = std::move(state.transport);
    state.transport = transport ? std::move(transport) : std::make_unique<LineTransport>();
    return previous;
}

int TransportFragmentWithOwnSettings(const CalculationContext& context, Ccalc& fragment, int reset)
{
    // The entry needs a name: an unnamed temporary would end with its own statement and clear the
    // flag before the transport runs.
    const TransportEntry entry(context.state);
    if (!entry.entered())
        return 0;
    return TransportOf(context.state).TransportFragmentWithOwnSettings(context, fragment, reset);
}

double TransportFragment(const CalculationContext& context, Ccalc& fragment, ObmenStruct* plot,
                         distrFour* stopAt, int stopIndex, int full, int reset)
{
    const TransportEntry entry(context.state);
    // A refused nested call gives the same 0 as a fragment that does not get through, so the
    // caller cannot tell the two apart by the result.
    if (!entry.entered())
        return 0.0;
    FragmentTransport& transport = TransportOf(context.state);
    return transport.TransportFragment(context, fragment, plot, stopAt, stopIndex, full, reset);
}

// No TransportEntry is taken here, so this step can also be asked for while a whole-line transport
// of the same state is running.
TransportStepEnergies TransportStep(const CalculationContext& context, const Creglage& fragment, int strip)
{
    return TransportOf(context.state).TransportStep(context, fragment, strip);
}

} // namespace zefo
