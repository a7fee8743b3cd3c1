#pragma once
// The main window's matter-plot commands (range, stopping power, equilibrium thickness, angular
// straggling): the set-up dialog on copies of the
// setting fragment and of the target's material, then a plot window, shown at once, in which the curves
// are computed under its progress bar and then plotted. The setting fragment and the target are never
// changed; the window keeps its own copies of the curves and lives on until the user closes it.
#include "resultplots/matter_plots.h"
#include "resultplots/ui/TURangePlotDlg.h"

class QWidget;

namespace zefo {

class Session;
class TGraph;

// The plot window made (a child of parent), or null when the dialog was cancelled.
TGraph* RunMatterPlot(MatterPlotKind kind, QWidget* parent, Session& session, const RangePlotEditors& editors);

} // namespace zefo
