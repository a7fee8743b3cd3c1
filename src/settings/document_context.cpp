/*
 * Binds a session's state and rebuilding steps into the context that the document reader works
 * through, leaving the window hooks empty, which the reader skips.
 */
#include "settings/document_context.h"

#include "session/Session.h"
#include "session/global_state.h"
#include "settings/document_bindings.h"

namespace zefo {

DocumentFileContext DocumentFileContextOf(Session& session)
{
    // The callbacks hold the session by reference, so it must outlive the context and its copies.
    return DocumentFileContext{
        .bindings = BindingsOf(session, session.documentTexts),
        .recomputeBlocks = [&session](int points) { RecomputeBlocks(session, points); },
        .remakeSecondaryReactions =
            [&session] {
                // Before the start-up made them there is nothing to remake.
                if (session.nuclear.SetupStage < 8)
                    return;
                // The reader asks for this only when the file changed the point count to 2 or
                // more.
                DestroyBaseSR(session, true);
                CreateBaseSR(session, true);
            },
        .refreshViews = {},
        .resolveGateComponents =
            [&session] {
                // A read deletes and recreates the user blocks, so this must run after it.
                for (o_gate& gate : session.monteCarloGates)
                    gate.Component().ResolveBlocks(session.lineSetup);
            },
        .makeProgress = {},
        .clock =
            [] {
                TimeStamp now;
                TakeTimeStamp(now);
                return now;
            },
        .refusedValues = {},
    };
}

} // namespace zefo
