#pragma once
// The document schema's bindings to a session: every context, and the objects of the whole run that the
// session holds (the beam offset, the Monte Carlo gates).
#include "settings/DocumentBindings.h"

namespace zefo {

class Session;

// Bindings of the session's state; texts: the writer's texts ("File", "Date", "Time", "BlockStructure").
DocumentBindings BindingsOf(Session& session, DocumentTexts& texts);

} // namespace zefo
