#pragma once
// One result quantity of the calculated fragments along chains of nuclides, or as a nuclide map: rates,
// cross sections, energies, transmissions per block, looked up in the store of calculated fragments. Nothing
// is calculated anew: a nucleus the store does not hold stays at 0, a nucleus outside the tables is not
// drawn.
#include "options/plot_chain_records.h"
#include "resultplots/cross_section_chains.h"

#include <functional>
#include <string>
#include <vector>

namespace zefo {

class CalcBlock;
class CalculatedFragmentStore;
class Ccalc;

inline constexpr int kQuantityIsotopeTransmission = 2;   // computed over every reaction of the nucleus
inline constexpr int kQuantityIonTransmission = 6;
inline constexpr const char* kIsotopeTransmissionTitle = "Global ISOTOPE transmission for all reactions [%]";
inline constexpr const char* kIonTransmissionTitle = "Total  ION  transmission for selected reaction [%]";

// "[%d] " and the column's title: the two fixed titles, or "<block> - <text>".
std::string QuantityTitle(const CalcBlock& columns, int quantity);
// The map's unit of a column: "pps", "mb", "MeV/u" or "%".
const char* QuantityUnit(int quantity);

// The transmission of the isotope over every reaction that made it: the stored rates behind the line over
// the production rates of all the nucleus's entries, in percent; -777 when nothing was produced.
double IsotopeTransmissionOverReactions(const CalculatedFragmentStore& store, const Celement& nucleus);

struct TransmissionRequest {
    s_plot_chain chain;
    s_plot_range range;          // word 2: the quantity (the result column)
    int mechanism = 0;           // the current production mechanism
    bool twoDimensional = false;
    bool percent = false;        // the column's values are fractions shown in percent
};

struct TransmissionPlot {
    std::vector<ChainCurve> curves;   // chains with stored nuclei only
    double valueMin = 1e45, valueMax = -1e45;
    double coordinateMin = 1000.0, coordinateMax = -1000.0;
    ChainMap map;
    ChainPlotFrame frame;
};

// The store entry that a nucleus's bin shows: look-up in the store with the options' charge states.
using StoredFragmentLookup = std::function<const Ccalc*(const Celement& nucleus, int mode)>;
// The store in force (FindCalculatedFragment with the options' charge states and the current mechanism).
const Ccalc* StoredFragmentInForce(const Celement& nucleus, int mode, int mechanism);

// The chains of the request over the store's entries: quantity 2 and 3 from every mechanism, the others
// from the current one. progress gets 100 x chain / chains.
TransmissionPlot TransmissionCharacteristicsChains(const TransmissionRequest& request,
                                                   const CalculatedFragmentStore& store,
                                                   const StoredFragmentLookup& lookup,
                                                   const std::function<void(int)>& progress = {});

} // namespace zefo
