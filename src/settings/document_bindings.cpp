#include "settings/document_bindings.h"

#include "session/Session.h"

namespace zefo {

DocumentBindings BindingsOf(Session& session, DocumentTexts& texts)
{
    DocumentBindings bindings{session.options, session.lineSetup, session.nuclear, session.calculation, texts};
    bindings.beamOffset = &session.lineSetup.beamOffset;
    bindings.monteCarloGates = &session.monteCarloGates;
    return bindings;
}

} // namespace zefo
