#pragma once
// The fission-barrier dialog's two plot windows (resultplots/fission_barrier_plots.h draws them): the
// barriers at L = 0 along chains of nuclei after the plot-type question of the fission barriers, and the
// barriers and ground-state energies of one nucleus against angular momentum. Both read the
// [FissionBarrier] settings as they are at the moment, unconfirmed ones included.
#include <functional>

class QWidget;

namespace zefo {

class Celement;
class Session;
class TGraph;

inline constexpr int kBarrierPlotTypeDialog = 18333;   // the plot-type question of the nuclear-data maps
inline constexpr int kBarrierPlotTypeKind = 1;   // the plot-type question's data-set kind of the barriers

// Asks the plot-type question of data-set kind 1 (the records' extrapolation word set to -777 first, so the
// question offers no extrapolation); IDOK once the records hold the answer.
using BarrierPlotQuestion = std::function<int(int dataKind)>;

// The window made with parent, or null: the question not confirmed, or the user stopped.
TGraph* PlotBarrierChains(QWidget* parent, Session& session, const BarrierPlotQuestion& ask);

// The window "<nucleus> fission barrier properties" up to the larger of the vanishing angular momenta
// (hbar) + 10.
TGraph* PlotBarrierVersusL(QWidget* parent, Session& session, const Celement& nucleus, double zivevVanishingL,
                           double rotatingVanishingL);

} // namespace zefo
