#pragma once
// The two range questions in the program's registry: 11460 before an evaporation run (opened with an
// EvaporationRangeRequest in the choice's record) and 21460 before the secondary reactions (on the choice's
// nucleus, the limit). AskEvaporationRangeByDialog is the main window's answer to the user hooks'
// evaporation range question.
#include "platform/user_hooks.h"

class QWidget;

namespace zefo {

class DialogRegistry;
class Session;

// What 11460 edits: the kind and the lowest Z of the caller (not owned).
struct EvaporationRangeRequest {
    EvaporationRangeFragment fragment;
    int* kind = nullptr;
    int* lastZ = nullptr;
};

void RegisterRangeDialogs(DialogRegistry& registry);

// Opens 11460 for the fragment, parented to parent; IDOK or IDCANCEL.
int AskEvaporationRangeByDialog(DialogRegistry& registry, Session& session, QWidget* parent,
                                const EvaporationRangeFragment& fragment, int& kind, int& lastZ);

} // namespace zefo
