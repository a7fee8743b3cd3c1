#pragma once
// The registrations of the questions of the result plots (resultplots/ui): the settings of the
// target-and-wedge optimisation, the material block of the
// charge-state plots, the matter block of the range distributions, the matrix elements along the line, the
// optimal-target mode, the facility chart's run, the debug view, the fission-fragment excitation functions
// and the elapsed time of a calculation over many nuclei.
namespace zefo {

class DialogRegistry;

void RegisterResultPlotDialogs(DialogRegistry& registry);

} // namespace zefo
