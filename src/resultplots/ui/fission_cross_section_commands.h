#pragma once
// The plot commands of the projectile's electromagnetic excitation and Coulomb fission: the excitation at
// the beam energy (main-window command 19035), the electromagnetic and fission cross sections against the
// beam energy, the fission-fragment cross sections (mode 0 summary, 1 partial), the fragment excitation
// functions and the potential at the fission barrier. Each makes a plot window, child of parent, that
// stays open; a computation stopped with ESC closes it. The model forms take the physics from the caller
// (tests give fakes); the others from the session's beam, target block and settings.
class QWidget;

namespace zefo {

class EMExcitationModels;
class FissionPlotModels;
class Session;
class TGraph;

// The window made, or null: no beam yet, or stopped.
TGraph* PlotEMExcitation(QWidget* parent, Session& session);
TGraph* PlotEMExcitation(QWidget* parent, Session& session, EMExcitationModels& models);
TGraph* PlotEMCrossSectionsVsEnergy(QWidget* parent, Session& session);
TGraph* PlotEMCrossSectionsVsEnergy(QWidget* parent, Session& session, FissionPlotModels& models);
TGraph* PlotFissionFragmentCrossSections(QWidget* parent, Session& session, int mode);
TGraph* PlotFissionFragmentCrossSections(QWidget* parent, Session& session, int mode, FissionPlotModels& models);
// curveMode and isotopeCount as the fragment-excitation choice (options' calculator memory) holds them.
TGraph* PlotFissionFragmentExcitationFunctions(QWidget* parent, Session& session, int curveMode, int isotopeCount);
TGraph* PlotFissionFragmentExcitationFunctions(QWidget* parent, Session& session, int curveMode, int isotopeCount,
                                               FissionPlotModels& models);
// The fusion compound nucleus for the fusion mechanisms (1, 2), else the projectile.
TGraph* PlotFissionBarrierPotential(QWidget* parent, Session& session);
// The excitation functions of the abrasion-fission estimate with the projectile's fission barrier; null
// without a beam or an estimate.
TGraph* PlotFissionExcitationFunctions(QWidget* parent, Session& session);

} // namespace zefo
