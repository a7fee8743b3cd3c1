/*
 * Wires a session's parts together and puts one session in force for code that reaches its state
 * globally. InstallSession switches the session and five of its parts together, and ScopedSession
 * does this for its own lifetime.
 */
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
#include "session/global_state.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/physline_calculation.h"
#include "transport/reference_momenta.h"

namespace zefo {

// The line calculates with the session's own options (BeamLine::CalculationOptions).
Session::Session()
{
    // These pointers lead into this very object, so a Session must stay at its address while its
    // line is in use.
    lineSetup.options = &options;
    lineSetup.nuclear = &nuclear;
}
Session::~Session() = default;

Session& Global() { return Installed<Session>::get(); }

CalculationContext CalculationContextOf(Session& session)
{
    return {session.options, session.numerics, session.nuclear, session.lineSetup, session.calculation};
}

Session* InstallSession(Session* session)
{
    // A null session clears each part as well, so no part of an earlier session stays installed.
    Installed<Options>::install(session ? &session->options : nullptr);
    Installed<NumericServices>::install(session ? &session->numerics : nullptr);
    Installed<NuclearData>::install(session ? &session->nuclear : nullptr);
    Installed<LineSetup>::install(session ? &session->lineSetup : nullptr);
    Installed<CalculationState>::install(session ? &session->calculation : nullptr);
    return Installed<Session>::install(session);
}

// m_state must be declared before m_previous, because members are initialised in declaration order
// and the installation needs the new session.
ScopedSession::ScopedSession() : m_state(std::make_unique<Session>()), m_previous(InstallSession(m_state.get()))
{
    // Stage 1 with the permanent blocks only, then the working objects of a calculation.
    BuildGlobalState(*m_state, LineAtStart::PermanentBlocksOnly);
    InitPhysicsTables(*m_state);
}

ScopedSession::~ScopedSession()
{
    // The contexts of the outer session (if any) come back with it.
    InstallSession(m_previous);
}

} // namespace zefo
