/*
 * Keeps records of produced fragments, each a nucleus with its mechanism and rate, in an owning
 * list that can be searched and summed.
 */
#include "transport/P2calc.h"

#include "options/Options.h"

namespace zefo {

// Z 14 with N from the element's mean atomic mass.
P2calc::P2calc(const Options& options)
    : Creglage(options.option, Celement(14, -1, 0, 1)), transfer(options.secondaryTarget, false)
{
}

P2calc::P2calc(const Creglage& fragment, int mechanism_, int n_, const s_ST_option& options)
    : Creglage(fragment), mechanism(mechanism_), n(n_), transfer(options, false)
{
}

P2calc& P2calc::Assign(const P2calc& other)
{
    *this = other;
    return *this;
}

bool P2calc::Equals(const P2calc& a, const P2calc& b)
{
    if (!a.SameNucleus(b) || a.mechanism != b.mechanism)
        return false;
    // When a.n is 0 or less, nucleus and mechanism alone decide.
    return a.n <= 0 || a.SameChargeStateTable(b, a.n);
}

P2calc& P2calcArray::Add(const P2calc& record)
{
    // Each record has its own allocation, so the returned reference stays valid when the vector
    // grows.
    m_records.push_back(std::make_unique<P2calc>(record));
    return *m_records.back();
}

P2calc* P2calcArray::Find(const P2calc& record)
{
    // The first match in order of insertion wins; Add does not check for duplicates.
    for (const auto& stored : m_records)
        if (P2calc::Equals(*stored, record))
            return stored.get();
    return nullptr;
}

double P2calcArray::SumRates(bool all) const
{
    double sum = 0.0;
    // Without all, records whose produced value is 0 or less are left out.
    for (const auto& stored : m_records)
        if (all || stored->produced > 0)
            sum += stored->rate;
    return sum;
}

} // namespace zefo
