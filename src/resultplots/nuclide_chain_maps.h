#pragma once
// Nuclear properties and half-lives along chains of nuclei (isotopes, isotones, isobars, lines of equal
// neutron excess), as one curve per chain or as a two-dimensional map over the chart of nuclides. The
// property maps, the decay-model half-life maps of the radioactivity calculators and the half-life chart
// share this machinery: which nuclei a chain holds, one data set per curve or the difference of two,
// the decay-mode filter, the map points and the labels. Each caller supplies its data sets as a value
// function; the result is the recipe of the plot window (curves or points, ranges, titles, labels).
#include "base/missing_value.h"
#include "nucdata/nuclide_chains.h"
#include "numerics/distribution.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class Celement;

// What the plot-type question answers.
struct ChainMapRequest {
    int chainKind = kChainZ;       // the coordinate held constant along a chain (0 Z .. 4 N-2Z)
    int positionKind = kChainN;    // the coordinate that runs along it
    NuclideRange range;            // chain values and their odd/even selection
    bool twoDimensional = false;
    bool difference = false;       // the difference of two data sets (half-lives: the compilation list)
    int first = 0;                 // data set; the "all" index gives one curve per data set
    int second = 0;                // the data set subtracted in the difference mode
    bool option = false;           // the check box: extrapolation, or every status admitted
    int decayFilter = 0;           // 0 none; k keeps the nuclei of status code k - 1
    bool externalBoard = false;    // a map coloured by the ISO and ISOLIST files
    bool operator==(const ChainMapRequest&) const = default;
};

// The colour files of a map with the external board (full paths; isoFile empty: the chart grid as it
// stands).
struct ChartColourFiles {
    std::string isoFile;
    std::string isolistFile;
};

// One data set's answer for a nucleus.
struct ChainValue {
    double value = kMissingValue;
    double error = kMissingValue;       // its uncertainty, -777 when unknown
    double secondary = kMissingValue;   // shown in the cell instead (natural abundance, %)
    std::string note;                   // a name for the cell, empty for none
};

// The most points a map holds; further ones are dropped.
inline constexpr int kMaxChainMapPoints = 19999;

// The plot as it is to be drawn.
struct ChainMapPlot {
    bool stopped = false;             // the user stopped: nothing is drawn
    bool map = false;                 // points over the chart, else curves
    int graphKind = 1;                // 1 curves, 25 map with its own colour scale, 35 with the ISO files
    std::string title;
    // Curves: one per chain (or data set), point j at position first + j; -777 where there is no value.
    std::vector<distribution> curves;
    std::vector<std::string> legends;
    std::vector<double> weights;
    // Uncertainty curves and the index of the curve each belongs to.
    std::vector<distribution> errorCurves;
    std::vector<int> errorOf;
    // Map points: x the chain value, y the position, half widths 0.5.
    std::vector<double> x, xHalf, y, yHalf, values, secondary;
    std::vector<std::string> names;   // per point, empty for none
    // Frame.
    double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
    bool yLog = false;
    int yRangeMode = 1;
    int curveMode = 0;                // the third display setting of the curves
    std::string xTitle, yTitle, units;
    std::array<std::string, 3> labels;
    bool cellTextMode = false;        // cells show their name or abundance
    bool positiveOnly = true;         // only positive values set the colour range
    std::string isoFile, isolistFile; // kind 35: the files the plot colours from (empty: none)
    // Difference mode: the root-mean-square difference and the number of nuclei compared.
    double sigma = 0.0;
    int compared = 0;
    bool mapFull = false;             // a map point was dropped for want of room
};

// The graph kind of a chain map: 1 curves, 25 a map with its own colour scale, 35 coloured by the files.
int ChainMapGraphKind(const ChainMapRequest& request);

// Short and long names of the chain coordinates 0..4 ("Z", "Protons (Z)", ...); "" outside.
const char* ChainShortName(int kind);
const char* ChainLongName(int kind);
// The name of decay-mode filter value 1..19 ("Doesn't exist!" .. "Beta+ and Beta+p decay"); "" outside.
const char* DecayFilterName(int filter);

// How a caller's map differs from the others.
struct ChainMapRules {
    int dataSetCount = 1;                 // curves of the "all" mode, one per data set
    bool allMode = false;                 // one curve per data set on the lower chain value
    std::vector<std::string> dataSetLabels;
    // The value of data set index for the nucleus.
    std::function<ChainValue(const Celement& nucleus, int dataSet)> value;
    // The difference mode subtracts the request's second data set from the first (the half-life chart
    // uses the flag to choose its list instead).
    bool subtractSecond = false;
    // How the stretch of a chain is found (ChainRangeOfKnownNuclides).
    int chainSource = kChainStatusGrid;
    bool include15 = true;
    bool skipAbsent = false;              // nuclei of status 0 and 15 give no value
    double cap = 0.0;                     // values above it are stored as it; 0: none
    // Uncertainty curves for these curve indices (empty: none).
    std::vector<int> errorCurves;
    // Curve-mode extremes: smallest value over positive values only, raised to at least floor (0: over
    // every value); largest value below 1e20 only (else every value, from 1e-45).
    bool positiveMinimum = false;
    double minimumFloor = 0.0;
    bool largestBelowStable = true;
    std::string curveDimension = "MeV";
    int mapRoom = kMaxChainMapPoints;     // the most points a map takes
};

// Progress 0..100 %; false asks to stop.
using ChainMapProgress = std::function<bool(int percent)>;

// Walks the chains of the request: curves (one per chain value under the selection, or one per data set
// on the lower value) or map points, with the difference, the filter, the extremes and label 1 (the
// chain description). chainsFound is told (i + 1) x 100 / count while the chains' stretches are found.
ChainMapPlot BuildChainMap(const ChainMapRequest& request, const ChainMapRules& rules,
                           const ChainMapProgress& progress, const std::function<void(int)>& chainsFound = {});

// Label 0: "<first>" or "<first>  and  <second>" in the difference mode.
std::string DataSetLabel(const std::string& first, const std::string& second, bool difference);
// Label 1: "Z=82", "Z=80-84 even", with ";     decay mode: <name>" for a filter.
std::string ChainDescription(const ChainMapRequest& request);
// The file name without its folders.
std::string FileNameOnly(const std::string& path);
// "The color scale board is based on \"<iso>\" & \"<isolist>\" files".
std::string ColourBoardText(const std::string& isoFile, const std::string& isolistFile);

} // namespace zefo
