#pragma once
// The fusion dialog's potential-map window: the total potential V(R, L) and its step derivative as cell
// maps (graph kind 25) with 17-step linear colour scales, the window's gauge advancing once per row of L.
class QWidget;

namespace zefo {

class TGraph;
struct CalculationState;
struct WindowFlags;
struct FusionPlotReaction;
struct Options;

TGraph* ShowPotentialMapWindow(QWidget* parent, Options& options, CalculationState& state,
                               WindowFlags& windows,
                               const FusionPlotReaction& reaction);

} // namespace zefo
