#pragma once
// Registers the wedge dialog (11033) on a wedge block, the wedge-angle dialog (16399), which the wedge
// dialog normally opens itself on its geometry record (through the registry it makes one of its own for
// the request's wedge), and the curved-profile (16397) and custom-shape (16396) dialogs that the wedge
// dialog opens through the registry.
namespace zefo {

class DialogRegistry;

void RegisterWedgeDialogs(DialogRegistry& registry);

} // namespace zefo
