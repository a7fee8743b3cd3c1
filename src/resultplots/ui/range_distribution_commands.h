#pragma once
// The main window's range distributions: the user picks a matter block, the calculated fragments are made
// sure of, and a plot window, shown at once with its progress bar, receives the implantation profiles of
// the fragments in that block's material (ESC stops and removes the half-built window). The window keeps
// its own copies of the profiles.
#include <functional>

class QWidget;

namespace zefo {

class BLOCK;
class DistributionCommandSteps;
class Session;
class TGraph;

// Asks for the matter block (the "Materials" dialog): IDOK with the block set, anything else ends.
using MaterialBlockChooser = std::function<int(BLOCK*& chosen)>;

// The window made, or null when the user cancelled, nothing was calculated or the user stopped.
TGraph* RunRangeDistributions(QWidget* parent, Session& session, DistributionCommandSteps& steps,
                              const MaterialBlockChooser& chooseBlock);

} // namespace zefo
