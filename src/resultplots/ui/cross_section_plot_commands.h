#pragma once
// The main window's cross-section plot: the set-up dialog of the current production mechanism fills the
// chain records (options/plot_chain_records.h), then a plot window, shown at once with its progress bar,
// receives the cross sections along the chosen chains (resultplots/cross_section_chains.h), or the whole
// selection as a nuclide map. The fusion set-ups can hand over to the fusion excitation functions, which
// write the residue's excitation function into the user's "CrossSections" folder on request.
//
// ESC stops: a stop inside the abrasion-ablation model only gives up that curve, any other stop removes
// the half-built window. The fission-calculation mode and the Coulomb-fission cache pair that the command
// changes for its run are put back on every way out.
#include <functional>
#include <vector>

class QWidget;

namespace zefo {

struct ChainCurve;
class CrossSectionChainModels;
class TMyPlot;
struct CrossSectionChainRequest;
class FusionExcitationModels;
class Session;
class TGraph;
struct s_plot_energies;

// Dialog resources of the set-ups.
inline constexpr int kPlotCSnewDlg = 18823;
inline constexpr int kFusionPlotDlg = 18824;
inline constexpr int kFissionPlotDlg = 18826;
inline constexpr int kAbrasionFissionPlotDlg = 18828;
inline constexpr int kFusFissionPlotDlg = 18830;

struct CrossSectionPlotServices {
    // Runs the set-up dialog (resource) of the mechanism modally; IDOK once the records are filled.
    std::function<int(int resource, int mechanism)> setup;
    // The models; null: the program's.
    CrossSectionChainModels* chainModels = nullptr;
    FusionExcitationModels* fusionModels = nullptr;
};

// The curves of weight above 0 into the plot as data sets, each with its error distribution.
void AttachChainCurves(TMyPlot& plot, const std::vector<ChainCurve>& curves);

// The nuclei at (x[i], y[i]) into the plot as chart cells one unit wide holding value[i]; positiveOnly
// leaves out cells whose value is not above 0.
void AttachChartCells(TMyPlot& plot, const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<double>& value, bool positiveOnly);

// The chains of the records the set-up dialogs filled, the user's file when it is shown with the plots
// and holds items of the mechanism, and the display switches in force.
CrossSectionChainRequest ChainRequestInForce(Session& session, int mechanism, int methods);

// The window made, or null: two-body reaction, no set-up for the mechanism, a cancelled set-up, a
// hand-over to the excitation functions, or a stop. mode 1 presets the fusion set-up for the energy
// dependence of the residue.
TGraph* PlotCrossSections(QWidget* parent, Session& session, int mode, const CrossSectionPlotServices& services);

// The excitation functions of the fusion of the beam with the target's main element and, with
// residueSwitch 1, of the current fragment as residue. fileSwitch > 0 (with the residue) also writes the
// residue's excitation function; a failed write is reported and the plot still shows. The window made.
TGraph* PlotFusionExcitationFunctions(QWidget* parent, Session& session, int residueSwitch,
                                      const s_plot_energies& energies, int oneBarn, int X, int fileSwitch,
                                      FusionExcitationModels* models = nullptr);

} // namespace zefo
