#pragma once
// What the search for the best combination of charge states (selection/charge_state_optimisation.h) asks
// of the physics and of the transport: charge-state fractions behind a layer, the energy behind a layer,
// the energy behind the target and stripper, retuning the line to the setting fragment, one transport of a
// trial combination with its own settings, and emptying the store of calculated fragments. The search
// itself only enumerates and keeps the best; tests give it services whose answers they choose.
//
// The services also name the state the search works on (options, line set-up, calculation state), so that
// the search reads no program-wide accessor of its own.
//
// Energies in MeV/u, thicknesses in mg/cm2 along the beam; fraction tables are indexed by Z - Q.
#include "nucdata/charge_states.h"
#include "transport/CalculationContext.h"

namespace zefo {

class Ccalc;
class Celement;
class Compound;
class Creglage;
struct CalculationState;
struct LineSetup;
struct Options;

class ChargeSearchServices {
public:
    ChargeSearchServices(Options& options, LineSetup& setup, CalculationState& calculation)
        : m_options(options), m_setup(setup), m_calculation(calculation)
    {
    }
    virtual ~ChargeSearchServices() = default;
    ChargeSearchServices(const ChargeSearchServices&) = delete;
    ChargeSearchServices& operator=(const ChargeSearchServices&) = delete;

    Options& options() { return m_options; }
    LineSetup& setup() { return m_setup; }
    CalculationState& calculation() { return m_calculation; }

    // The middle energy of the fragment behind the target and the stripper; 0 or less when it does not
    // get there.
    virtual double EnergyBehindStripper(const Creglage& fragment) = 0;
    // The charge-state distribution of the ion behind the layer. table holds the distribution the ion
    // enters with (read by the non-equilibrium model) and receives the one it leaves with.
    // forceEquilibrium: an equilibrium distribution whatever [Mechanism] "EquilibriumMode" says.
    virtual void FractionsAfterLayer(const Celement& ion, double E, const Compound& layer, bool forceEquilibrium,
                                     ChargeStateArray& table) = 0;
    // The charge states of ions out of an ion source, into table.
    virtual void IsolFractions(const Celement& ion, ChargeStateArray& table) = 0;
    // The energy behind thickness t of the layer (a negative t gives the energy in front of it); 0 or less
    // when the ion stops in it.
    virtual double EnergyAfterLayer(const Celement& ion, double E, const Compound& layer, double t) = 0;
    // Tunes the rigidity blocks to the setting fragment (1 on success, a negative code otherwise).
    virtual int RetuneLine() = 0;
    // One transport of the fragment through the line with its own charge states and result values; 1 when
    // it got through (its entry 0 is then its rate, pps), else 0.
    virtual int TransportWithOwnSettings(Ccalc& fragment, int reset) = 0;
    // Empties the store of calculated fragments.
    virtual void ClearStore() = 0;

private:
    Options& m_options;
    LineSetup& m_setup;
    CalculationState& m_calculation;
};

// The program's services in a calculation context: the charge-state and range models of nucdata, the
// transport in force (transport/FragmentTransport.h), the reference momenta and the store of calculated
// fragments of the context. options: the context's options, which the search changes while it runs.
class LineChargeSearchServices final : public ChargeSearchServices {
public:
    LineChargeSearchServices(Options& options, const CalculationContext& context);

    double EnergyBehindStripper(const Creglage& fragment) override;
    void FractionsAfterLayer(const Celement& ion, double E, const Compound& layer, bool forceEquilibrium,
                             ChargeStateArray& table) override;
    void IsolFractions(const Celement& ion, ChargeStateArray& table) override;
    double EnergyAfterLayer(const Celement& ion, double E, const Compound& layer, double t) override;
    int RetuneLine() override;
    int TransportWithOwnSettings(Ccalc& fragment, int reset) override;
    void ClearStore() override;

private:
    CalculationContext m_context;
};

} // namespace zefo
