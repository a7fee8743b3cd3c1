#pragma once
// Mass-derived properties of nuclei (separation energies, Q values, mass excess, binding energy, stability
// indicators, odd-even staggering and pairing estimates) along chains of nuclei or over the chart of
// nuclides, from the mass tables or the mass formulas, one data set at a time, all five, or the
// difference of two with its root-mean-square.
#include "resultplots/nuclide_chain_maps.h"

#include <array>
#include <string>

namespace zefo {

// Where the data sets come from: the user's mass-excess file (its name labels the user table) and the
// mass formula that extends the tables to nuclei they lack.
struct PropertyDataSources {
    std::string userMassFile;
    int formulaIndex = 0;
    ChartColourFiles files;   // the colour board of maps coloured by the ISO files
};

// The five data sets: the database table, the user table and the three mass formulas; index 5 takes all.
inline constexpr int kPropertyDataSets = 5;
struct PropertyDataSet {
    int code = 0;          // mass source code of NuclearProperty; below 1000 a table
    std::string label;
};
// With extrapolate set the tables' codes name the formula that fills their gaps (" + LDM<index>").
std::array<PropertyDataSet, kPropertyDataSets> PropertyDataSetList(const PropertyDataSources& sources,
                                                                   bool extrapolate);

// Title of property kind 0..30 ("S~1n~", ..., "EMPTY" for the half-lives of kind 7); "" outside.
const char* PropertyMapTitle(int kind);
// The formula a kind's plot explains in its label 2, or "" for the kinds without one.
std::string PropertyFootnote(int kind);

// The curves or map of property kind over the request's chains. "All methods" (first = 5) draws the five
// data sets on the lower chain; one data set of a table (or all) in curves carries its uncertainties.
ChainMapPlot PropertyChains(int kind, const ChainMapRequest& request, const PropertyDataSources& sources,
                            const ChainMapProgress& progress = {});
// The window title: the kind's title, "  (difference between models)" added in the difference mode.
std::string PropertyChainsTitle(int kind, const ChainMapRequest& request);

} // namespace zefo
