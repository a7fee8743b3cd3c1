#pragma once
// What the cross-section plot-type dialogs leave for the plot commands that draw cross sections, yields
// and properties along chains of nuclides: the chain kind and its stretch, the range of chain values with
// the method and switches, and the energies of the fusion and fission set-ups. The records outlive one
// command: a dialog opens with the choice made last time.
#include <array>
#include <string>

namespace zefo {

// The chain: its plot type (0 isotopes Z = const, 1 isobars A = const, 2 isotones N = const, 3 N-Z =
// const, 4 N-2Z = const, 5 <N>/Z, 6..8 sums of cross sections at Z, A, N = const), the coordinate the
// chain runs over (0 Z, 1 A, 2 N, 3 N-Z, 4 N-2Z) and the first and last running value of the chain
// being drawn.
struct s_plot_chain {
    int plotType = 0;
    int functionOf = 2;
    int first = 0;
    int last = 0;
    bool operator==(const s_plot_chain&) const = default;
};

// The range of chain values and the switches of the plot-type dialogs, by word:
//  0, 1 lower and upper chain value; 2 method index (the number of methods: "All methods");
//  3 selection (0 all, 1 odd, 2 even); 4 mode (Coulomb fission: 1 differential; abrasion-fission: region
//  0 low, 1 middle, 2 high, 3 all); 5, 6 used by the systematics plots; 7 cross-section stage (0 final,
//  positive: initial, before light-particle emission); fusion set-ups: 8 energy dependence, 9 the 1-barn
//  switch, 10 the residue switch, 11 the x variable (0..4), 12 the excitation-function file switch.
struct s_plot_range {
    static constexpr int kLower = 0, kUpper = 1, kMethod = 2, kSelection = 3, kMode = 4, kStage = 7;
    static constexpr int kEnergyDependence = 8, kOneBarn = 9, kResidue = 10, kXVariable = 11, kFile = 12;
    std::array<int, 13> word{};
    int& operator[](int i) { return word[static_cast<std::size_t>(i)]; }
    int operator[](int i) const { return word[static_cast<std::size_t>(i)]; }
    bool operator==(const s_plot_range&) const = default;
};

// Energies handed to the fusion and fission set-ups: 0, 1 given (fusion: lower and upper limit of the x
// variable; Coulomb fission: excitation energy, MeV, and the user's differential cross section, mb/MeV);
// 2..4 results of the Coulomb-fission dialog (electromagnetic fission cross section, mb; mean excitation
// energy, MeV; fission barrier, MeV).
struct s_plot_energies {
    std::array<double, 5> value{};
    double& operator[](int i) { return value[static_cast<std::size_t>(i)]; }
    double operator[](int i) const { return value[static_cast<std::size_t>(i)]; }
    bool operator==(const s_plot_energies&) const = default;
};

// The cross-section plot's memory between calls: the Coulomb-fission differential flag, the stage flag,
// and the differential cross section (mb/MeV) and excitation energy (MeV) the Coulomb-fission set-up
// starts from.
struct CrossSectionPlotMemory {
    int coulombDifferential = 0;
    int stage = 0;
    double differentialCS = 1.0;
    double differentialExcitation = 20.0;
    bool operator==(const CrossSectionPlotMemory&) const = default;
};

// What the fusion set-up keeps for the excitation functions besides the range record: the "Show fission
// && breakup channels" switch and the excitation-function file name (under the user's "CrossSections"
// folder). The number of grid intervals is the [Plot] "NP_fusion_plot" setting.
struct FusionPlotSettings {
    bool showFissionBreakup = false;
    std::string fileName = "excitation_function.txt";
    bool operator==(const FusionPlotSettings&) const = default;
};

} // namespace zefo
