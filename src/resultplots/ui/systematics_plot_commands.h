#pragma once
// The main window's Q-value systematics plots, the fragmentation cross sections against them
// (resultplots/systematics_chains.h) and the stored results along chains
// (resultplots/transmission_characteristics.h). The plot-type dialogs fill the chain records first; the systematics
// refuse the fission mechanisms, the cross sections against them take fragmentation only.
#include <functional>

class QWidget;

namespace zefo {

class CrossSectionChainModels;
class Session;
class TGraph;

inline constexpr int kPlotCS2QgDlg = 18332;
inline constexpr int kPlotCS_SystematicsDlg = 18334;

struct SystematicsPlotServices {
    // Runs the set-up dialog (resource) modally with its argument (the mode, or the mechanism); IDOK once
    // the records are filled.
    std::function<int(int resource, int argument)> setup;
    CrossSectionChainModels* chainModels = nullptr;   // null: the program's
};

// Commands 18905, 18906, 18907, 18903 (modes 0..3). The window made, or null.
TGraph* PlotCrossSectionSystematicsQ(QWidget* parent, Session& session, int mode,
                                     const SystematicsPlotServices& services);
// Commands 8905..8908 (modes 0..3, 2 drawn as 3). The window made, or null.
TGraph* PlotCrossSectionsVersus(QWidget* parent, Session& session, int mode, const SystematicsPlotServices& services);

// Command 36299: one result column of the stored fragments along chains or as a map (the set-up dialog
// TPlotCStransDlg, resource 18823, puts the column into the method word). The charge-state selection and
// the mechanism grouping are set for the look-ups and given back. The window made, or null on Cancel.
inline constexpr int kPlotCStransDlg = 18823;
TGraph* PlotTransmissionCharacteristics(QWidget* parent, Session& session, const SystematicsPlotServices& services);

} // namespace zefo
