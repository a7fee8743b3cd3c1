#pragma once
// What the plot-type dialogs remember for the program's run (never written to a file): the choices last
// confirmed with OK, and the switches of the individual dialogs. The dimension of the plot is kept apart
// (Options::plotDimension), since the plot commands read it as their answer.
#include <array>

namespace zefo {

// The choices of the chain part shared by the whole family.
struct s_plot_memory {
    int plotType = 0;     // last plot type confirmed
    int functionOf = 0;   // last abscissa confirmed
    int lower = -777;     // last lower limit; -777: Z of the current fragment
    int upper = 1000;     // last upper limit; 1000: Z of the current fragment
    int selection = 0;    // 0 all, 1 odd, 2 even values of the constant quantity
    int method = 0;       // last method, column or characteristic index
    bool operator==(const s_plot_memory&) const = default;
};

// The switches of the individual dialogs, each with its value at program start.
struct PlotTypeDialogMemory {
    s_plot_memory chain;
    // Odd-even corrections of the systematics dialogs (one pair for both).
    int neutronCorrection = 0;
    int protonCorrection = 0;
    int transmissionColumn = 3;        // the result column of the transmission characteristics
    int momentumCharacteristic = 0;    // the convolution-model characteristic
    // The fusion set-ups.
    int energyDependence = 0;
    int residualFunction = 1;
    int oneBarn = 0;
    int abrasionRegion = 3;            // abrasion-fission: 0 low, 1 middle, 2 high, 3 all
    // The database comparison, per data kind 0..4 (masses, barriers, half-lives, alpha, fission), and
    // the colour-scale source of its maps (0 internal values, 1 the outside ISO and ISOLIST files).
    std::array<int, 5> dataSetDifference{0, 0, 0, 0, 0};
    std::array<int, 5> dataSetFirst{0, 0, 0, 0, 0};
    std::array<int, 5> dataSetSecond{2, 2, 1, 1, 1};
    std::array<int, 5> dataSetCheck{1, 0, 0, 0, 0};
    std::array<int, 5> dataSetDecayFilter{0, 0, 0, 0, 0};
    int colourSource = 0;
    bool operator==(const PlotTypeDialogMemory&) const = default;
};

} // namespace zefo
