#pragma once
// The plot windows of the convolution settings: the fragment's momentum distribution by the convolution
// against an asymmetric Gaussian, and one convolution quantity along nuclide chains (curves, or cells of a
// chart for a two-dimensional range). Both windows stay open on their own, with the dialog as parent.
#include <QWidget>

namespace zefo {

class TGraph;
struct AnalysisPlotSpec;
struct AnalysisRequest;
struct CalculationState;
struct WindowFlags;
struct MomentumPlotSpec;
struct NuclideStatusGrids;
struct Options;

TGraph* ShowMomentumPlotWindow(QWidget* parent, Options& options, CalculationState& state,
                               WindowFlags& windows,
                               const MomentumPlotSpec& plot);
// grids: the isotope status grids the chart cells are drawn on (null: no chart background).
TGraph* ShowAnalysisPlotWindow(QWidget* parent, Options& options, CalculationState& state,
                               WindowFlags& windows,
                               const NuclideStatusGrids* grids, const AnalysisPlotSpec& plot,
                               const AnalysisRequest& request);

} // namespace zefo
