#pragma once
// Registers the beam-line editor (29548), its array operations (29551), fast optics editing (29550) and
// the per-block charge states of an ion (29549, opened by the choose-nucleus dialogs with charge states,
// which are its parent).
namespace zefo {

class DialogRegistry;

void RegisterLineEditorDialogs(DialogRegistry& registry);

} // namespace zefo
