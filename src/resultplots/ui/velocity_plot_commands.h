#pragma once
// The main window's "Velocity after reaction" plot: the velocity models side by side along a chain of
// nuclei chosen in the plot-type dialog (left) and for the setting fragment against energy (right). For
// the fission mechanisms the command hands over to the fission-fragment property plots.
#include <functional>

class QWidget;

namespace zefo {

class Session;
class TGraph;
class VelocityModelSet;

inline constexpr int kPlotTypeDlg = 18821;   // "Choose a Plot Type "
inline constexpr const char* kVelocityPlotTitle = "Fragment Velocity after the reaction";

struct VelocityPlotServices {
    // Runs the plot-type dialog modally; IDOK once the chain records are filled.
    std::function<int(int resource)> setup;
    // Called instead of the velocity plots for mechanisms 2..6.
    std::function<void()> fissionProperties;
    VelocityModelSet* models = nullptr;   // null: the program's
};

// The window made, or null (a fission mechanism, a cancelled dialog, no beam).
TGraph* RunVelocityAfterReaction(QWidget* parent, Session& session, const VelocityPlotServices& services);

} // namespace zefo
