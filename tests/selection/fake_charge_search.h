#pragma once
// Services of the charge-state search with answers the test chooses (selection/charge_state_optimisation.h).
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "selection/charge_search_services.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace zefo::test {

// Services with chosen answers. Every layer gives the same distribution (entry u: u electrons); a layer
// costs 0.01 MeV/u per mg/cm2; a combination's rate comes from the test's rule and a transmitted one is
// stored as the real transport stores it. Retuning writes the combination into the blocks and changes
// their rigidities, as the real one does, so that the test sees whether the search puts them back.
class FakeServices : public ChargeSearchServices {
public:
    struct Leaf {
        std::vector<int> charges;
        std::vector<double> values;   // as the transport got them
        bool searchRunning;
        int chargeStateOption;
    };
    struct FractionCall {
        bool forceEquilibrium;
        int incomingElectrons;   // where the incoming table holds its largest entry
    };

    explicit FakeServices(Session& s) : ChargeSearchServices(s.options, s.lineSetup, s.calculation) {}

    std::vector<double> fractions{0.6, 0.3, 0.1};
    double energy_MeVu = 100.0;
    double stopIn_mgcm2 = -1.0;   // a layer this thick stops the ion
    std::function<double(const Ccalc&)> rate = [](const Ccalc&) { return 1.0; };
    std::vector<Leaf> leaves;
    std::vector<FractionCall> fractionCalls;
    bool recording = true;   // false: nothing is written down or stored (for the allocation count)

    double EnergyBehindStripper(const Creglage&) override { return energy_MeVu; }
    void FractionsAfterLayer(const Celement& ion, double, const Compound&, bool force, ChargeStateArray& table) override
    {
        const int Z = ion.GetZ();
        if (recording)
            fractionCalls.push_back(
                {force, static_cast<int>(std::max_element(table.begin(), table.begin() + Z) - table.begin())});
        std::fill(table.begin(), table.end(), 0.0);
        for (int u = 0; u < Z && u < static_cast<int>(fractions.size()); ++u)
            table[static_cast<std::size_t>(u)] = fractions[static_cast<std::size_t>(u)];
    }
    void IsolFractions(const Celement&, ChargeStateArray& table) override
    {
        std::fill(table.begin(), table.end(), 0.0);
        table[0] = 1.0;
    }
    double EnergyAfterLayer(const Celement&, double E, const Compound&, double t) override
    {
        if (stopIn_mgcm2 > 0.0 && std::abs(t - stopIn_mgcm2) < 1e-9)
            return 0.0;
        return E - 0.01 * t;
    }
    int RetuneLine() override
    {
        ApplyChargeStatesToBlocks();
        int i = 0;
        for (BLOCK* b = CurrentBeamLine().head(); b; b = b->GetNext())
            if (b->IsOpticalElement())
                static_cast<BLOCK_Optic*>(b)->SetRigidity(10.0 + ++i);
        return 1;
    }
    int TransportWithOwnSettings(Ccalc& fragment, int) override
    {
        if (recording)
            leaves.push_back({fragment.ChargeStates(),
                              std::vector<double>(fragment.Values(), fragment.Values() + fragment.GetValueCount()),
                              calculation().ChargeStateSearchRunning, options().option.Display_ChargeState});
        const double r = rate(fragment);
        if (r <= 0.0)
            return 0;
        fragment.SetValue(Ccalc::kProductionRate, r);
        if (recording)
            StoreCalculatedFragment(fragment);
        return 1;
    }
    void ClearStore() override { ClearCalculatedFragments(); }
};

// 100 pps at 5+ / 4+, less for every charge away from it (the second level counts twice, so no two
// combinations tie).
inline double peakedRate(const Ccalc& f)
{
    const int d0 = f.GetChargeState(0) - 5, d1 = f.GetChargeState(1) - 4;
    return 100.0 - d0 * d0 - 2.0 * d1 * d1;
}

} // namespace zefo::test
