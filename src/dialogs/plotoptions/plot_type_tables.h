#pragma once
// The tables behind the plot-type dialogs: per plot type the quantity held constant along the chain, the
// values its limits may take and the abscissa that replaces one the type forbids; the abscissa names.
#include <array>

namespace zefo {

struct PlotVariable {
    int radio;               // control id of the type's radio
    const char* radioText;
    const char* name;        // the quantity held constant, as the limit labels show it
    int lowest, highest;     // what the limit cells accept
    int defaultFunctionOf;   // replaces an abscissa the type forbids
};

inline constexpr int kPlotTypes = 9;
inline constexpr int kConstantChainTypes = 5;   // types 0..4 are chains; 5..8 summaries with a fixed abscissa

inline constexpr std::array<PlotVariable, kPlotTypes> PlotVariableTable{{
    {7053, "Isotopes,  Z=const", "Z", 1, 330, 1},
    {7054, "Isobars,  A=const", "A", 1, 330, 0},
    {7055, "Isotones, N=const", "N", 0, 330, 0},
    {7056, "Isospin, N-Z =const", "(N-Z)", -100, 330, 0},
    {7057, "N-2Z=const", "(N-2Z)", -200, 330, 0},
    {7058, "<N>/ Z", "Z", 1, 330, 0},
    {7059, "sum(CS);  Z=const", "Z", 1, 330, 0},
    {7060, "sum(CS);  A=const", "A", 1, 330, 1},
    {7061, "sum(CS);  N=const", "N", 0, 330, 2},
}};

inline constexpr int kFunctionsOf = 5;
inline constexpr std::array<const char*, kFunctionsOf> FunctionOfTexts{
    "Z (protons)", "A (nucleons)", "N (neutrons)", "N-Z (isospin)", "N-2Z"};

// The plot type's row; a type outside 0..8 takes the row of type 0.
inline const PlotVariable& PlotVariableOf(int plotType)
{
    return PlotVariableTable[plotType >= 0 && plotType < kPlotTypes ? static_cast<std::size_t>(plotType) : 0];
}

// Templates that offer all nine plot types; the others offer the five chains.
inline bool OffersAllPlotTypes(int resource)
{
    return resource == 18823 || resource == 18824 || (resource >= 18826 && resource <= 18831);
}

} // namespace zefo
