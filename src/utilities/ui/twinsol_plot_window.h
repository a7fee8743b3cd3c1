#pragma once
// Puts a two-solenoid plot record (the solenoid scheme, the six-plot "Twin Sol" window or the scan's
// window) on a plot window: each plot's place, curves, ranges, titles, markers and line pairs, and the
// window's labels; then shows it (maximised when the record says so).
namespace zefo {

class TGraph;
struct TwinsolPlotWindow;

void ShowTwinsolPlotWindow(TGraph& graph, const TwinsolPlotWindow& window);

} // namespace zefo
