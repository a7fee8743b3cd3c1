#pragma once
// The window the plot benchmarks repaint: seven plots (two columns, the seventh over the whole width at
// the bottom) of three Gaussian curves of 200 points each, markers on the first plot.
#include "numerics/distribution2.h"
#include "plot/TMyPlot.h"

#include <cmath>
#include <vector>

namespace zefo::bench {

// The 21 curves, three per plot; they must outlive the plots they are attached to.
inline std::vector<distribution2> SevenPlotCurves()
{
    std::vector<distribution2> curves;
    curves.reserve(21);
    for (int p = 0; p < 7; ++p)
        for (int c = 0; c < 3; ++c) {
            distribution2& d = curves.emplace_back(-50.0, 50.0, 199, "mm", nullptr);
            const double centre = 10.0 * (c - 1), width = 8.0 + 2.0 * p;
            for (int i = 0; i <= 199; ++i) {
                const double x = d.GetGridX(i);
                d.SetBin(i, 1000.0 * std::exp(-0.5 * (x - centre) * (x - centre) / (width * width)) + 1.0);
            }
        }
    return curves;
}

// Frames plot p (0..6) of the window and attaches its three curves.
inline void SetUpSevenPlot(TMyPlot& plot, int p, const std::vector<distribution2>& curves)
{
    static const char* names[] = {"left", "centre", "right"};
    static const double weights[] = {1.0, 1.0, 1.0};
    const int top = 1000 - (p / 2) * 250, bottom = top - 250;
    const int left = p == 6 ? 0 : (p % 2) * 500, right = p == 6 ? 1000 : left + 500;
    plot.SetFrame(left, top, right, bottom, 1, -50.0, 50.0, 0.5, 1200.0, p % 2 == 1, true, false);
    const distribution2* sets[] = {&curves[3 * p], &curves[3 * p + 1], &curves[3 * p + 2]};
    plot.AttachDistributions2(3, sets, names, weights, 1, true, 2, false);
    plot.markers = p == 0;
    plot.SetAxisTitles("X, mm", "Counts");
}

} // namespace zefo::bench
