#pragma once
// The main window's distribution commands: distributions after a block (the fixed items of the
// distribution popups and the dynamic ids the frame forwards), and the Brho and wedge selection plots,
// which find the block the plot options name. The window is shown at once with its progress bar; the
// fragments are transported under it (ESC stops and destroys the half-built window), then the plots get
// their frames, curves, titles and bands. The window keeps copies of the curves.
#include <functional>

class QWidget;

namespace zefo {

class DistributionCommandSteps;
class Session;
class TGraph;

// Opens a registered dialog modally (the plot options 1025, the debug plot mode 18760); IDOK or IDCANCEL.
using RegisteredDialogOpener = std::function<int(int resource)>;

// The window made, or null when there was nothing to plot, the user stopped, or the id names no block.
TGraph* RunDistributionAfterBlock(QWidget* parent, Session& session, int id, DistributionCommandSteps& steps,
                                  const RegisteredDialogOpener& openDialog);
// 18883 (wedge false) and 18884 (wedge true).
TGraph* RunSelectionPlot(QWidget* parent, Session& session, bool wedge, DistributionCommandSteps& steps,
                         const RegisteredDialogOpener& openDialog);

} // namespace zefo
