#pragma once
// What the debug view of the distributions after a block asks before it runs, kept for the program's run
// (no file holds it). The distribution command reads it after its dialog closed; the calculation reads the
// flag of the extra plots.
#include <algorithm>

namespace zefo {

struct DebugPlotMode {
    static constexpr int kFissionAbscissa = 6;

    // The quantity on the abscissa: 0 P (MeV/c), 1 E (MeV/u), 2 X (mm), 3 Y (mm), 4 X angle (mrad),
    // 5 Y angle (mrad), 6 the fission view.
    int abscissa = 0;
    int d4Class = 0;              // the class of the D4 distributions: 0 current, 1 previous
    int generateDeltaPlots = 1;   // 1: the dP, dX and dY plots follow the debug plots
    bool operator==(const DebugPlotMode&) const = default;

    // The stored values as a dialog shows them: out of range they are taken as the nearest end.
    int ClampedAbscissa() const { return std::clamp(abscissa, 0, kFissionAbscissa); }
    int ClampedClass() const { return std::clamp(d4Class, 0, 1); }
};

} // namespace zefo
