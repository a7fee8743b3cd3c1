#pragma once
// A stand-in for the evaporation driver, for the tests of the nuclei and their cascade and for the
// benchmarks: it keeps the nuclei by key, admits every daughter with Z >= 1, seeds the prefragments of an
// abrasion run and cascades the nuclei in order of decreasing key, as the driver does, without tables,
// progress or admission rules. A reaction given without options or nuclear data runs with those installed
// (the tests' and benchmarks' session).
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "reactions/evaporation/EvaporationRun.h"
#include "reactions/prefragment/AbraAbla.h"

#include <climits>
#include <map>
#include <memory>

namespace zefo::test {

// The run settings of the options, with NP excitation points.
inline EvaporationRunSettings RunSettingsOf(const Options& options, int NP = 32)
{
    EvaporationRunSettings settings = EvaporationRunSettingsFrom(options);
    settings.decay.NP = NP;
    return settings;
}

// The reaction with the installed options and nuclear data where it has none.
inline EvaporationReaction WithInstalledContexts(EvaporationReaction reaction)
{
    if (!reaction.options)
        reaction.options = &CurrentOptions();
    if (!reaction.nuclear)
        reaction.nuclear = &CurrentNuclearData();
    return reaction;
}

class EvaporationRunDouble : public EvaporationRun {
public:
    EvaporationRunDouble(const EvaporationRunSettings& settings, const EvaporationReaction& reaction,
                         int mode,
                         int defaultShape)
        : EvaporationRun(settings, WithInstalledContexts(reaction), mode, defaultShape)
    {
    }

    AbraAbla* FindOrAdd(int Z, int N, bool add) override
    {
        if (Z < 0 || N < 0)
            return nullptr;
        if (const auto it = m_nuclei.find(Z * 1000 + N); it != m_nuclei.end())
            return it->second.get();
        if (!add || Z < 1 || refuseDaughters)
            return nullptr;
        return &Add(Z, N, 0.0, 0.0, 0.0, -1);
    }

    // Appends the nucleus (Z, N) with its initial data; an existing one is replaced.
    AbraAbla& Add(int Z, int N, double excitationLow, double excitationHigh, double initialCS, int shape)
    {
        auto nucleus = std::make_unique<AbraAbla>(this, Z, N, angularMomentum, nullptr, excitationLow,
                                                  excitationHigh, initialCS, shape);
        AbraAbla& added = *nucleus;
        m_nuclei[Z * 1000 + N] = std::move(nucleus);
        return added;
    }

    // The prefragments of an abrasion run of the projectile (Z, N): every cell from it down to lowestZ.
    void SeedPrefragments(int Z, int N, int lowestZ)
    {
        for (int z = Z; z >= lowestZ; --z)
            for (int n = N; n >= 1; --n)
                FindOrAdd(z, n, true);
    }

    // Cascades the nuclei not yet done in order of decreasing key; the run ends at a nucleus below lowestZ.
    void Run(int lowestZ = 0)
    {
        int key = INT_MAX;
        for (;;) {
            auto it = m_nuclei.lower_bound(key);
            if (it == m_nuclei.begin())
                break;
            --it;
            key = it->first;
            AbraAbla& nucleus = *it->second;
            if (nucleus.GetZ() < lowestZ)
                break;
            if (!nucleus.done)
                nucleus.Cascade();
        }
    }

    AbraAbla* Find(int Z, int N) { return FindOrAdd(Z, N, false); }
    const std::map<int, std::unique_ptr<AbraAbla>>& nuclei() const { return m_nuclei; }

    int angularMomentum = 0;        // hbar, of every nucleus
    bool refuseDaughters = false;   // the run admits no daughter (as an admission rule might)

private:
    std::map<int, std::unique_ptr<AbraAbla>> m_nuclei;
};

} // namespace zefo::test
