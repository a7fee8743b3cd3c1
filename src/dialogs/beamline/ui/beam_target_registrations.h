#pragma once
// Registers the beam, optimisation-beam, target, stripper, fusion-target and absorbed-dose dialogs.
namespace zefo {

class DialogRegistry;

void RegisterBeamAndTargetDialogs(DialogRegistry& registry);

} // namespace zefo
