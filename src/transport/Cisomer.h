#pragma once
// A stored fragment's nucleus with its isomeric gamma lines, one one_isomer_state per record of the isomer
// table, as the isomer gamma plots read them. The isomer table of the store (nucdata/
// CalculatedFragmentStore.h) holds one per stored nucleus with isomer records.
#include "nucdata/Celement.h"
#include "transport/one_isomer_state.h"

#include <vector>

namespace zefo {

class Ccalc;
class CalculatedFragmentStore;
class Creglage;
struct CalculationContext;
struct CalculationState;

class Cisomer : public Celement {
public:
    static constexpr int kMaxStates = 49;

    // States from records first, first + 1, ..., first + count - 1 of the isomer table, detected with the
    // detector, when count is 1..49; otherwise none (count 0).
    Cisomer(DBF* table, s_gamma_detector& detector, const Celement& nucleus, int firstRecord, int count,
            double flightTime_ns);

    // Detected gammas per implanted fragment, summed over the states.
    double SumOfStateValues() const;

    int GetFirstRecord() const { return m_firstRecord; }
    int GetCount() const { return m_count; }
    const one_isomer_state& State(int i) const { return m_states[static_cast<std::size_t>(i)]; }

private:
    std::vector<one_isomer_state> m_states;
    int m_firstRecord = 0;
    int m_count = 0;
};

// Adds the isomers of a stored fragment to the store's isomer table and returns their index there (the
// existing one when the nucleus is already in). Negative codes: -1 the fragment has no rate (entry 3 not
// above 0), -2 the isomer table is not open, -3 the nucleus has no isomer records, -4 the isomer table is
// full. The flight time is taken from the target block to the end of the line. The context gives the
// isomer table, the store, the line and the detector.
int AddFragmentIsomers(const CalculationContext& context, const Ccalc& fragment);
// The same for the strongest stored entry of the nucleus (the largest production rate, the first of
// equals), as the calculation of a nucleus leaves them; -5 when the store holds no entry of the nucleus.
int AddNucleusIsomers(const CalculationContext& context, const Creglage& nucleus);

// The reference line of the isomer gamma plots: the detected gammas of GammaPerFragment gammas per
// implanted fragment within the acquisition gate of the state's detector, integrated over 0..4000 keV; 0
// while the state's store holds no rate.
double IsomerReferenceLine(CalculationState& state);

} // namespace zefo
