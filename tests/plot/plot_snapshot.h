#pragma once
// What a plot shows, taken before a load that must fail, to see that the failure left the plot as it was.
#include "numerics/distribution2.h"
#include "plot/TMyPlot.h"

#include <string>
#include <tuple>
#include <vector>

namespace zefo::test {

struct PlotSnapshot {
    int kind = 0, valueBlock = 0, curveMode = 0, legendMode = 0;
    bool colored = false, levelTables = false, peaksModified = false;
    std::vector<std::tuple<std::string, std::string, double, double, double, bool>> peaks;
    std::vector<std::tuple<std::string, int, std::vector<double>>> dataSets;
    std::vector<std::int16_t> counts;
    std::tuple<int, int, double, double, double, double> block;
    std::string peakFileName;
    double zMinimumLog = 0.0, zMinimumLin = 0.0, xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;

    explicit PlotSnapshot(const TMyPlot& p)
        : kind(p.kind), valueBlock(p.valueBlock), curveMode(p.curveMode), legendMode(p.legendMode),
          colored(p.colored), levelTables(p.levelTablesAllocated()), peaksModified(p.peaksModified),
          counts(p.spectrumBuffers.counts),
          block(p.spectrumBlock.nx, p.spectrumBlock.ny, p.spectrumBlock.xMin, p.spectrumBlock.xMax,
                p.spectrumBlock.yMin, p.spectrumBlock.yMax),
          peakFileName(p.peakFileName), zMinimumLog(p.zMinimumLog), zMinimumLin(p.zMinimumLin), xMin(p.xMin),
          xMax(p.xMax), yMin(p.yMin), yMax(p.yMax)
    {
        for (const PlotPeak& k : p.peaks)
            peaks.emplace_back(k.longName, k.shortName, k.value, k.xMean, k.yMean, k.good);
        for (const PlotDataSet& s : p.dataSets) {
            std::vector<double> values;
            for (int i = 0; s.data && i <= s.data->GetNumberOfBins(); ++i)
                values.push_back(s.data->GetBin(i));
            dataSets.emplace_back(s.name, s.data ? s.data->GetNumberOfBins() : -1, values);
        }
    }
    bool operator==(const PlotSnapshot&) const = default;
};

} // namespace zefo::test
