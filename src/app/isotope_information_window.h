#pragma once
// Opening the information window of a nucleus: the chart (right click: full, double click: information
// only) and the Monte Carlo main dialog open it here, with its buttons wired to the program's dialogs.
class QWidget;

namespace zefo {

class Celement;
class DialogRegistry;
class Session;
class TShowCalc;

// Composes the text of the nucleus (mode 0 full, 1 information only) and shows it in a new modeless
// window, a child of parent that deletes itself when closed. The dialog buttons open their dialogs
// through the registry as children of the window; "Transm.Analysis" opens the rate dialog on the window's
// first setting; the others first make the nucleus the current fragment with every charge state Z.
TShowCalc* OpenIsotopeInformation(QWidget* parent, Session& session, DialogRegistry& registry,
                                  const Celement& nucleus, int mode);

} // namespace zefo
