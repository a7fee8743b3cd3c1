#pragma once
// The windows of the two-body and fission fragment tools: the TKE scan's two-plot window and the fragment
// scatter plot (the dialog, then a simulation window whose events come from the two-body kinematics).
#include <functional>

class QWidget;

namespace zefo {

class ReactionCinematique;
class ReactionCinematiqueDistribution;
class TGraph;
class distribution;
struct FragmentCalculatorData;
struct FragmentPlotWindowTexts;
struct FissionTkeScanResult;
class Session;

// Runs the TKE scan over the fragment charges of the record's entrance system in a new plot window, child
// of parent; progress in its bar, ESC stops after the current split and keeps the splits done. A nucleus
// with nothing to split is refused with a message and no window. Returns the window, or null.
TGraph* ShowFissionTkeScan(QWidget* parent, Session& session, const ReactionCinematique& kinematics);
// The "TKE plot" of the fragment plot dialog: ShowFissionTkeScan on the session (not owned).
std::function<void(QWidget* parent, const ReactionCinematique& kinematics)>
FissionTkeScanOn(Session& session);
// The two plots of a finished scan in graph.
void ShowFissionTkeCurves(TGraph& graph, const FissionTkeScanResult& result);

// The kinematics calculator's scatter plot: nothing without a complete reaction; otherwise the dialog on a
// copy of the reaction and, after OK, the simulation window (kind 26), started at once. Returns the
// window, or null.
TGraph* FragmentPlotMonteCarlo(const FragmentCalculatorData& calculator, QWidget* parent, Session& session);

// The simulation window (kind 26) of the scatter plot on reaction (copied) at beamEnergy (MeV/u) with the
// session's fragment-plot settings, the ejectile's centre-of-mass angle distribution (null: isotropic; not
// kept) and the texts; shown maximised and started at once, as the user's first click would start it.
TGraph* ShowFragmentSimulation(QWidget* parent, Session& session, const ReactionCinematiqueDistribution& reaction,
                               double beamEnergy, const distribution* angleDistribution,
                               const FragmentPlotWindowTexts& texts);

} // namespace zefo
