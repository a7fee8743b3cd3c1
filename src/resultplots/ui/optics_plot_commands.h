#pragma once
// The main window's plots of ion-optical quantities along the line: 18885 "Envelope plot" (one fragment,
// chosen with its charge states and transported once with envelope recording), 18882 "First order matrix
// elements : Plot" (after the element choice) and 18880 / 18879 the beam half-widths of the primary
// (mode 1) or the optimisation beam (mode 2). Each builds one plot window from the curves of
// resultplots/optics_along_line.h and leaves it open.
#include <functional>
#include <string>

class QWidget;

namespace zefo {

class Session;
class TGraph;

// The questions the commands ask through the main window.
struct OpticsPlotSteps {
    // The fragment with its charge states into the current fragment; 1 when chosen, else 0.
    std::function<int(const std::string& caption)> chooseNucleus;
    // The matrix-element choice (TMatrixEnvelopeDlg); 1 for "Plot", else 0.
    std::function<int()> chooseMatrixElements;
};

// The window made (shown and active), or null when the question was cancelled.
TGraph* RunEnvelopePlot(QWidget* parent, Session& session, const OpticsPlotSteps& steps);
TGraph* RunFirstOrderMatrixPlot(QWidget* parent, Session& session, const OpticsPlotSteps& steps);
TGraph* RunBeamSigmaPlot(QWidget* parent, Session& session, int mode);

} // namespace zefo
