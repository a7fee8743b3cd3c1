#pragma once
// Half-lives of nuclei along chains or over the chart of nuclides: the partial half-lives of one decay
// mode, or a compiled half-life (measured, or the shortest of the decay models), with the natural
// abundance of stable nuclei and the notes of the isotope table in the cells. The facility chart is the
// same map with the unknown nuclei marked that a facility's rates would make within a run.
#include "resultplots/nuclide_chain_maps.h"

#include <array>
#include <string>

namespace zefo {

struct s_plot_chain;
struct s_plot_range;

// The data sets: partial half-lives (NuclearHalfLifeOrDecay kinds 0..3) and compiled ones
// (HalfLifeOfNucleus sources 0..3). Index 4 of either list takes all four.
inline constexpr int kHalfLifeDataSets = 4;
extern const std::array<const char*, kHalfLifeDataSets> kPartialHalfLifeLabels;
extern const std::array<const char*, kHalfLifeDataSets> kCompiledHalfLifeLabels;

// Values of a longer half-life are shown as this, the half-life of stable nuclei (s).
inline constexpr double kStableHalfLife_s = 1e20;

// The question the chart starts with: isotones N = 0..130 over Z, the compiled half-lives of source 2,
// nuclei of known status only, no decay-mode filter, coloured by the ISO files. The facility chart draws
// it as a map.
ChainMapRequest HalfLifeChartDefaults();

// The request in the words of the plot-type records (the half-life question: word 4 the compilation list,
// 5 and 6 the indices in the two lists, 7 the check box, 8 the decay-mode filter, 9 the ISO files) and
// back.
ChainMapRequest ChainMapRequestFromRecords(const s_plot_chain& chain, const s_plot_range& range, int dimension);
void StoreChainMapRequest(const ChainMapRequest& request, s_plot_chain& chain, s_plot_range& range,
                          int& dimension);

// The facility: days of running and the events a nucleus needs to count as made.
struct FacilityRun {
    double days = 1.0;
    int events = 1;
};

// "T~1/2~ (sec)", with "  (compilation)" for the compiled half-lives.
std::string HalfLifeChartTitle(const ChainMapRequest& request);

// The half-life chart or curves of the request. facility set: the labels of the facility chart (whose
// map stops at Z = 93). progress and chainsFound as in BuildChainMap.
ChainMapPlot HalfLifeChart(const ChainMapRequest& request, const ChartColourFiles& files, const FacilityRun* facility,
                           const ChainMapProgress& progress, const std::function<void(int)>& chainsFound = {});

} // namespace zefo
