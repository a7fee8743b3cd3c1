#pragma once
// Doubles of the cross-section model and of the line transport, for the calculations that call them: they
// answer from the test's rules and record what they were asked and in which state.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/Ccalc.h"
#include "reactions/epax/EPAX.h"
#include "session/Session.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

#include <functional>
#include <memory>
#include <vector>

namespace zefo::test {

// The cross-section model: answer(Z, A, model) with the production mechanism in force at the call.
class FakeCrossSectionModel : public EPAX {
public:
    using EPAX::EPAX;

    struct Call {
        int Z, A, model;
        bool followMechanism;
        int mechanism;         // [Mechanism] "Reaction" during the call, or the mechanism asked for
        int targetMaterialZ;   // the target block's material during the call
        double targetThickness_mgcm2;
    };

    std::function<double(int Z, int A, int model, int mechanism)> answer =
        [](int, int, int, int) { return 1.0; };
    std::vector<Call> calls;

    double CrossSection(int Z, int A, int model, bool followMechanism) override
    {
        const Session& g = Global();
        const Compound& target = CurrentBeamLine().TargetBlock()->Material();
        calls.push_back({Z, A, model, followMechanism, g.options.option.Mechanism_Reaction, target.GetElementZ(0),
                         target.GetThicknessUnit3()});
        return answer(Z, A, model, g.options.option.Mechanism_Reaction);
    }
    // A calculation of another mechanism than the options' (a group variant) names it.
    double CrossSectionForMechanism(int Z, int A, int model, int mechanism) override
    {
        const Compound& target = CurrentBeamLine().TargetBlock()->Material();
        calls.push_back({Z, A, model, true, mechanism, target.GetElementZ(0), target.GetThicknessUnit3()});
        return answer(Z, A, model, mechanism);
    }
};

// Puts a fake model into the state in force and returns it (owned by the state); its inputs are those of
// the state's options and reaction partners.
inline FakeCrossSectionModel& InstallFakeCrossSectionModel()
{
    Session& g = Global();
    auto model = std::make_unique<FakeCrossSectionModel>(CrossSectionFlagsReading(g.options, g.nuclear));
    FakeCrossSectionModel& fake = *model;
    g.calculation.crossSectionModel = std::move(model);
    return fake;
}

// The line transport: outcome(fragment) decides, as the transport would, the fragment's values and
// whether it got through (> 0); a fragment that got through is stored like the real transport stores it.
// Without a rule every fragment gets through with rate 1 pps.
class RecordingTransport : public FragmentTransport {
public:
    struct Call {
        std::vector<int> charges;   // per rigidity block
        std::vector<double> values; // the result values as the transport got them
        int mechanism;              // the production mechanism of the call's context
        int reset;
        int secondaryReactions;     // the secondary-reaction switch of the call's context
    };
    struct StepCall {
        int mechanism;
        int velocityMethod;
        int strip;
    };

    double energy_MeVu = 100.0;   // the middle energy the production step gives
    std::function<int(Ccalc&)> outcome;
    std::vector<Call> calls;
    std::vector<StepCall> stepCalls;

    int TransportFragmentWithOwnSettings(const CalculationContext& context, Ccalc& fragment,
                                         int reset) override
    {
        calls.push_back({fragment.ChargeStates(),
                         std::vector<double>(fragment.Values(), fragment.Values() + fragment.GetValueCount()),
                         context.mechanism, reset, context.secondaryReactions});
        int rc = 1;
        if (outcome)
            rc = outcome(fragment);
        else
            fragment.SetValue(Ccalc::kProductionRate, 1.0);
        if (rc > 0)
            StoreCalculatedFragment(context, fragment);
        return rc;
    }
    int TransportFragmentWithOwnSettings(Ccalc& fragment, int reset) override
    {
        return TransportFragmentWithOwnSettings(CurrentCalculationContext(), fragment, reset);
    }

    TransportStepEnergies TransportStep(const CalculationContext& context, const Creglage&,
                                        int strip) override
    {
        stepCalls.push_back({context.mechanism, context.options.option.Velocity_Method, strip});
        return {energy_MeVu, energy_MeVu, energy_MeVu, energy_MeVu};
    }
    TransportStepEnergies TransportStep(const Creglage& fragment, int strip) override
    {
        return TransportStep(CurrentCalculationContext(), fragment, strip);
    }
};

inline RecordingTransport& InstallRecordingTransport()
{
    auto transport = std::make_unique<RecordingTransport>();
    RecordingTransport& recording = *transport;
    InstallFragmentTransport(std::move(transport));
    return recording;
}

} // namespace zefo::test
