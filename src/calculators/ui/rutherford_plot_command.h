#pragma once
// The kinematics calculator's button 7981: for a two-body reaction the differential cross-section
// converter on the calculator's kinematics, for an elastic scattering the Rutherford scattering plot
// (calculators/rutherford_scattering_plot.h) in a plot window of its own, a child of the calculator.
#include <functional>

class QWidget;

namespace zefo {

class KinematicsCalculatorModel;
class ReactionCinematiqueDistribution;
class Session;
class TGraph;

// The plot window for the kinematics at the energy E (MeV/u) at the reaction place; null when the user
// stopped the computation.
TGraph* PlotRutherfordScattering(QWidget* parent, Session& session, ReactionCinematiqueDistribution& kinematics,
                                 double E);

// What the button does for the calculator's reaction: the converter (opened by openConverter, given the
// kinematics) for a two-body reaction; nothing when the projectile stops in the target; else the plot.
// Returns the plot window, or null when none was made.
TGraph* CmRutherfordPlot(QWidget* parent, Session& session, KinematicsCalculatorModel& calculator,
                         const std::function<void(ReactionCinematiqueDistribution&)>& openConverter);

}   // namespace zefo
