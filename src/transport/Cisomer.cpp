#include "transport/Cisomer.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/times_of_flight.h"
#include "transport/s_gamma_detector.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "nucdata/isotope_database.h"
#include "numerics/distribution.h"
#include "platform/DBF.h"
#include "nucdata/NuclearData.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"

#include <memory>

namespace zefo {

Cisomer::Cisomer(DBF* table, s_gamma_detector& detector, const Celement& nucleus, int firstRecord, int count,
                 double flightTime_ns)
    : Celement(nucleus), m_firstRecord(firstRecord)
{
    if (count < 1 || count > kMaxStates)
        return;
    m_count = count;
    m_states.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_states.emplace_back(table, detector, firstRecord + i, flightTime_ns);
}

double Cisomer::SumOfStateValues() const
{
    double sum = 0.0;
    for (const one_isomer_state& state : m_states)
        sum += state.GetProduct();
    return sum;
}

int AddFragmentIsomers(const CalculationContext& context, const Ccalc& fragment)
{
    if (fragment.GetValue(Ccalc::kRateAllReactions) <= 0.0)
        return -1;
    DBF* table = context.nuclear.isomerTable.get();
    if (!table || !table->open)
        return -2;
    CalculatedFragmentStore& store = CalculatedFragments(context.state);
    const int stored = FindStoredIsomer(store, fragment);
    if (stored >= 0)
        return stored;
    int state = 1;   // positions the table on the nucleus's first record
    const int count = FindIsomerRecords(context.nuclear, fragment, state);
    if (count < 1)
        return -3;
    const int firstRecord = table->recordNumber;
    if (store.IsomerTop() + 1 >= CalculatedFragmentStore::kIsomerCapacity)
        return -4;
    BeamLine& line = context.line();
    double length_m = 0.0;
    const double flightTime_ns =
        FlightTimeBetweenBlocks(fragment, line.TargetBlock(), line.LastBlockOfLine(), length_m);
    store.isomers.push_back(std::make_unique<Cisomer>(table, GlobalGammaDetector(context.state), fragment,
                                                      firstRecord, count, flightTime_ns));
    return store.IsomerTop();
}

int AddNucleusIsomers(const CalculationContext& context, const Creglage& nucleus)
{
    const CalculatedFragmentStore& store = CalculatedFragments(context.state);
    const int strongest = FindCalculatedFragment(store, nucleus, 4, 0, context.beam());
    return strongest < 0 ? -5 : AddFragmentIsomers(context, store.Entry(strongest));
}

double IsomerReferenceLine(CalculationState& state)
{
    if (CalculatedFragments(state).rateSum < 1e-99)
        return 0.0;
    s_gamma_detector& detector = GlobalGammaDetector(state);
    const double level = detector.GammaPerFragment * 0.00025 * detector.gate * 1e-6;
    distribution line(0.0, 4000.0, 500);   // keV
    for (int i = 0; i <= line.GetNumberOfBins(); ++i)
        line.SetBin(i, level * GammaDetectorEfficiency(detector, line.GetX(i)));
    return line.IntegralSimpson();
}

} // namespace zefo
