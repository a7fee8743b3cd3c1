#pragma once
// The registrations of the prefragment and evaporation settings dialogs (1044 and 22001), the excitation
// energy dialog (11600) and the AUTO-mode settings (13200): each gets the option records it edits, the
// nucleus it is opened on, and the fireballs and the reaction of the session.
class QWidget;

namespace zefo {

class DialogRegistry;
class Session;

void RegisterMechanismSettingsDialogs(DialogRegistry& registry);

// The fission-barrier settings (1744) on a fully stripped copy of the fusion compound nucleus (compound
// set) or of the projectile in the second fragment record, given back afterwards; the dialog's answer.
int RunFissionBarrierDialog(DialogRegistry& registry, Session& session, QWidget* parent, bool compound);

} // namespace zefo
