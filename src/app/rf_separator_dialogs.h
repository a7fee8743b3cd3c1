#pragma once
// The RF separator dialog (18514) and the parameters of its optimisation (9200) in the dialog registry.
// The separator dialog opens the parameters through the registry and runs the scan through the main
// window's command 19059 with the block as the scanned one.
#include "dialogs/optics/ui/TDOB.h"

#include <functional>

namespace zefo {

class DialogRegistry;
class Session;

void RegisterRfSeparatorDialogs(DialogRegistry& registry,
                                std::function<TDOB::DialogOpener(Session&)> blockDialogs);

} // namespace zefo
