#pragma once
// The main window's charge-state plots: 18889 "Charge distributions" and 18904 "Average Ionic charge
// plot". The user chooses the material block and the fragment with its charge states; the fragment is
// transported through the line once, then the window is built with its progress bar and the curves of
// resultplots/charge_state_plots.h.
#include <functional>
#include <string>

class QWidget;

namespace zefo {

class BLOCK;
class Session;
class TGraph;

enum class ChargeStatePlotKind { Distributions, MeanCharge };

// The questions the commands ask through the main window.
struct ChargeStatePlotSteps {
    // The matter block to plot after (TInputAfterMaterialDlg); null when the user cancelled.
    std::function<BLOCK*()> chooseBlock;
    // The fragment with its charge states into the current fragment; 1 when chosen, 0 when cancelled.
    std::function<int(const std::string& caption)> chooseNucleus;
};

// The window made (shown; maximised for the distributions), or null when a question was cancelled.
TGraph* RunChargeStatePlot(ChargeStatePlotKind kind, QWidget* parent, Session& session,
                           const ChargeStatePlotSteps& steps);

} // namespace zefo
