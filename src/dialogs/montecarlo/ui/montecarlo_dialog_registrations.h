#pragma once
// The Monte Carlo dialogs in the program's registry: the transmission dialog on the caller's nucleus, its
// input-rays file and isotope list, the two-body fragment plot on the request's reaction and the fragment
// information of the target's kinematics matrix.
#include <functional>

class QWidget;

namespace zefo {

class Celement;
class DialogRegistry;
class Session;

// Opens the information window of a nucleus (the program's isotope information window), with parent as its
// parent.
using ShowNucleusInformation = std::function<void(QWidget* parent, Session& session, const Celement& nucleus)>;

// showInformation: what the transmission dialog's "Distribution" result opens on the current fragment.
void RegisterMonteCarloDialogs(DialogRegistry& registry, ShowNucleusInformation showInformation);

} // namespace zefo
