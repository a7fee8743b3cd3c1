#include "selection/charge_search_services.h"

#include "nucdata/NuclearData.h"
#include "nucdata/range_energy.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/reference_momenta.h"

namespace zefo {

LineChargeSearchServices::LineChargeSearchServices(Options& options, const CalculationContext& context)
    : ChargeSearchServices(options, context.setup, context.state),
      m_context(context)
{
}

double LineChargeSearchServices::EnergyBehindStripper(const Creglage& fragment)
{
    return TransportStep(m_context, fragment, 1).middle_MeVu;
}

void LineChargeSearchServices::FractionsAfterLayer(const Celement& ion, double E, const Compound& layer,
                                                   bool forceEquilibrium, ChargeStateArray& table)
{
    table = ChargeStateFractions(m_context.options, m_context.nuclear, table, ion, E, layer, forceEquilibrium)
                .fractions;
}

void LineChargeSearchServices::IsolFractions(const Celement& ion, ChargeStateArray& table)
{
    // The ion-source distribution lives in the context's table; hand it over.
    IsolChargeStates(m_context.nuclear, ion);
    table = m_context.nuclear.ChargeStateFractionTable;
}

double LineChargeSearchServices::EnergyAfterLayer(const Celement& ion, double E, const Compound& layer, double t)
{
    return EnergyAfterMaterial(m_context.options, m_context.nuclear, ion, E, layer, t);
}

int LineChargeSearchServices::RetuneLine()
{
    return UpdateReferenceMomenta(m_context);
}

int LineChargeSearchServices::TransportWithOwnSettings(Ccalc& fragment, int reset)
{
    return TransportFragmentWithOwnSettings(m_context, fragment, reset);
}

void LineChargeSearchServices::ClearStore() { ClearCalculatedFragments(calculation()); }

} // namespace zefo
