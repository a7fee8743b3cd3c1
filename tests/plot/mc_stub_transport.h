#pragma once
// A stand-in for the line's ray transport: rays sweep a lattice of points over the view's ranges, every
// lostEvery-th ray is lost before the second location, and each ray leaves numbered quantities at its
// locations, so tests can tell which ray a rays-file row holds.
#include "base/missing_value.h"
#include "montecarlo/MC_TransPlot.h"

#include <vector>

namespace zefo::test {

class StubRayTransport : public RayTransport {
public:
    double xLow = 0.0, xHigh = 10.0, yLow = 10.0, yHigh = 100.0;   // where the counted rays land
    int lostEvery = 0;          // 0: no ray is lost
    int prepareResult = 0;
    int readerEndAfter = -1;    // after this many rays the input "ends" (kRayInputEnd); -1 never
    int rays = 0;
    std::vector<const MC_TransPlot*> prepared;

    int Prepare(MC_TransPlot& entry) override
    {
        prepared.push_back(&entry);
        return prepareResult;
    }

    int Trace(MC_TransPlot& entry, double& x, double& y) override
    {
        if (readerEndAfter >= 0 && rays >= readerEndAfter)
            return kRayInputEnd;
        ++rays;
        for (int q = 0; q < kRayQuantityCount; ++q)
            entry.locations[0][static_cast<std::size_t>(q)] = rays + q / 100.0;
        if (lostEvery > 0 && rays % lostEvery == 0) {
            entry.locations[1][0] = kMissingValue;
            return -5;
        }
        for (int q = 0; q < kRayQuantityCount; ++q)
            entry.locations[1][static_cast<std::size_t>(q)] = -(rays + q / 100.0);
        // A 97 x 89 lattice swept in turn, inside the ranges.
        const int i = rays % 97, j = (rays / 97) % 89;
        x = xLow + (xHigh - xLow) * (i + 0.5) / 97.0;
        y = yLow + (yHigh - yLow) * (j + 0.5) / 89.0;
        return 0;
    }
};

} // namespace zefo::test
