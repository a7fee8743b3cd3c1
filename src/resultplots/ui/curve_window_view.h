#pragma once
// A described window of curves (resultplots/curve_window.h) drawn into a plot window.

namespace zefo {

struct CurveWindow;
class TGraph;

// Makes the window's plots: frames, curves, titles, marker lines and locked drawing methods, then its
// labels. The window's title, size and showing stay with the caller.
void ShowCurveWindow(TGraph& graph, const CurveWindow& window);

} // namespace zefo
