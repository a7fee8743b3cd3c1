#include "session/Session.h"

#include "base/installed.h"
#include "base/made_on_first_use.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "nucdata/CSfile.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/TabChargeBase.h"
#include "nucdata/straggling_shapes.h"
#include "session/ChartFonts.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/physline_calculation.h"
#include "transport/reference_momenta.h"

namespace zefo {

Session::Session() = default;
Session::~Session() = default;

Session& Global() { return Installed<Session>::get(); }

Session* InstallSession(Session* session)
{
    Installed<Options>::install(session ? &session->options : nullptr);
    Installed<NumericServices>::install(session ? &session->numerics : nullptr);
    Installed<NuclearData>::install(session ? &session->nuclear : nullptr);
    Installed<LineSetup>::install(session ? &session->lineSetup : nullptr);
    Installed<CalculationState>::install(session ? &session->calculation : nullptr);
    return Installed<Session>::install(session);
}

void InitPhysicsTables(Session& s)
{
    LineSetup& setup = s.lineSetup;
    BeamLine& line = CurrentBeamLine(setup);   // made with its permanent blocks when there is none
    line.SetReferenceMomentumCalculation(ReferenceMomentumAfterStripper);
    line.SetPhysLineCalculation(CalculatePhysLineForFragment);
    line.SetFragmentTransportCalculation([](const Creglage& fragment) {
        Ccalc calculated(fragment);
        TransportFragment(calculated, nullptr, nullptr, 0, 0, 0);
    });
    if (!setup.calcBlock)
        setup.calcBlock = std::make_unique<CalcBlock>(line);
    MadeOnFirstUse(s.nuclear.crossSectionFile);
    // The reaction partners of the nuclear data and the reaction models are the line set-up's.
    s.nuclear.reactionPartners = [&setup]() {
        ReactionPartners partners;
        partners.beam = setup.projectile.get();
        partners.compoundNucleus = setup.fusion.get();
        if (BLOCK_Cible* target = setup.line ? setup.line->TargetBlock() : nullptr) {
            Compound& material = target->Material();
            partners.target = &material;
            partners.targetNucleus = Celement(material.GetElementZ(0), material.IngredientN(0), 0, 0);
        } else if (setup.fusion) {
            partners.targetNucleus = setup.fusion->GetTarget();
        }
        return partners;
    };
    // Start-up beam: 48Ca fully stripped, 140 MeV/u, 1.0 pnA.
    setup.projectile = std::make_unique<Cproj>(20, 28, 20, 140.0, 1.0, 1);
    setup.settingFragment = std::make_unique<Creglage>(20, 28, 20);
    // The fusion system of the start-up line, whose target block is beryllium.
    setup.fusion = std::make_unique<C_fusion_compound>(*setup.projectile, Compound(4, 0.0, 0));
    // The range tables: 100 empty slots (ion Z -1).
    s.nuclear.rangeTables = std::make_unique<RangeTableCache>();
    s.nuclear.chargeStateCache = std::make_unique<TabChargeBase>();
    // The energy straggling: 64 steps over a layer, the Moyal and polynomial samplers.
    s.options.option.energyStragglingSteps = 64;
    BuildMoyalSampler();
    BuildPolynomialSampler();
}

void InitPhysicsTables() { InitPhysicsTables(Global()); }

ScopedSession::ScopedSession() : m_state(std::make_unique<Session>()), m_previous(InstallSession(m_state.get()))
{
    InitPhysicsTables(*m_state);
}

ScopedSession::~ScopedSession()
{
    // The contexts of the outer session (if any) come back with it.
    InstallSession(m_previous);
}

} // namespace zefo
