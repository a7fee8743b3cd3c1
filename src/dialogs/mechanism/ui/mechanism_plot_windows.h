#pragma once
// The plot windows of the evaporation and excitation-energy dialogs: each draws a PlotWindowContents of
// dialogs/mechanism/plot_contents.h in a plot window (kind 1), one plot per panel.
class QWidget;

namespace zefo {

class Celement;
class Session;
class TGraph;
struct CalculationState;
struct WindowFlags;
struct ExcitationWorkingValues;
struct Options;
struct PlotWindowContents;

// The window these contents describe, shown maximised; the curves are copied into its plots.
TGraph* ShowPlotWindow(QWidget* parent, Options& options, CalculationState& state, WindowFlags& windows,
                       const PlotWindowContents& contents);

// Level density, level-density parameter and temperature of the nucleus (the settings of the session).
TGraph* ShowLevelDensityWindow(QWidget* parent, Session& session, const Celement& nucleus);
// Branching ratios and widths of the enabled decay channels of the nucleus.
TGraph* ShowDecayWidthWindow(QWidget* parent, Session& session, const Celement& nucleus);
// The four excitation-energy models of the prefragment of the nucleus with the dialog's working values.
TGraph* ShowExcitationEnergyWindow(QWidget* parent, Session& session, const Celement& nucleus,
                                   const ExcitationWorkingValues& working);

} // namespace zefo
