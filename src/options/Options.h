#pragma once
// The user's choices as plain values: the option records, the program option values, the chart-cell
// styles, what a new material layer starts with, the paths, the bin count of the blocks' distributions and
// the selected production mechanisms. The session holds one; code below the session gets it (or the values
// it needs) as arguments and only reads it.
#include "options/LayerDefaults.h"
#include "options/ProgramOptionValues.h"
#include "options/calculator_memory.h"
#include "options/debug_plot_mode.h"
#include "options/fission_plot_memory.h"
#include "options/kinematics_plot_settings.h"
#include "options/monte_carlo_memory.h"
#include "options/s_RayFileData.h"
#include "options/s_ST_option.h"
#include "options/s_batch_options.h"
#include "options/s_datafit_options.h"
#include "options/s_datatw_options.h"
#include "options/s_foil_lifetime.h"
#include "options/s_ident_options.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "options/s_option.h"
#include "options/s_paths.h"
#include "options/s_plot_detectors.h"
#include "options/s_resolution_options.h"
#include "options/s_scheme_options.h"

#include <cstdint>
#include <string>

namespace zefo {

struct Options {
    static constexpr const char* kContextName = "option context";

    s_option option;
    ProgramOptionValues values;
    // [RDG_Ident] and [RDG_Value] of the settings file: the text styles of chart cells that every new plot
    // copies.
    s_ident_options identOptions = ProgramIdentOptionsDefaults();
    s_paths paths;
    LayerDefaults layerDefaults;           // what a new material layer starts with
    // The bin count of the blocks' distributions, and the count it starts with: also what a distribution
    // asked for with a negative count and the blocks of a line without options get.
    static constexpr int kDefaultDistributionPoints = 64;
    int CurrentDistributionPoints = kDefaultDistributionPoints;

    // The selected production mechanisms, one bit per mechanism index, and its saved copy
    // (options/mechanism_mask.h). Not stored in any file.
    std::uint32_t MechanismMask = 0;
    std::uint32_t SavedMechanismMask = 0;
    // The text size (window units of 1000 per height) and the line-width factor that new plot windows and
    // their plots start with; the plot windows' commands change them. Not stored in any file.
    int DefaultPlotTextSize = 35;
    int DefaultPlotLineWidthFactor = 2;
    // How the implantation profiles fold in the range straggling (resultplots/range_distributions.h: 0 one
    // Gaussian, else a width per point); set by the range optimiser's straggling buttons. Not in any file.
    int RangeStragglingMethod = 1;
    // The run number the next spectrum header takes (1..9999; the peak search's "Nrun").
    int SpectrumRunCounter = 0;

    // The records of the tools and windows ([Resolution], [Scheme] and the decay colours, [DataFit],
    // [DataTW], [Plots] detectors, [SecTarget], [RayFile]).
    s_resolution_options resolution;
    s_scheme_options scheme;
    s_datafit_options dataFit;
    s_datatw_options dataTW;
    s_plot_detectors plotDetectors;
    s_ST_option secondaryTarget;
    s_RayFileData rayFile;
    // The batch rate run's rectangle and switches (options/s_batch_options.h). Not stored in any file.
    s_batch_options batch;
    // The stripper-foil lifetime calculator's settings (options/s_foil_lifetime.h); its .foil files store
    // them, the option file does not.
    FoilLifetimeSettings foilLifetime;
    // The chain of nuclides the abrasion-ablation fit compares locally: a chain kind (0 Z, 1 A, 2 N, 3 N-Z,
    // 4 N-2Z, 5 <N>/Z, 6..8 sums at constant Z, A, N; nucdata/nuclide_chains.h) and its value, and the
    // lowest Z the fit's calculation goes down to. Not stored in any file.
    int fitChainKind = 0;
    int fitChainValue = 11;
    int fitLowestZ = 1;
    // The chain plots' records (options/plot_chain_records.h): filled by the plot-type dialogs, read by the
    // cross-section and fission-fragment plots; their memory between calls and the fusion set-up's
    // excitation-function switches. Not stored in any file.
    s_plot_chain plotChain;
    s_plot_range plotRange;
    s_plot_energies plotEnergies;
    CrossSectionPlotMemory crossSectionPlot;
    FusionPlotSettings fusionPlot;
    // The fission-fragment property plots' memory between calls (options/fission_plot_memory.h).
    FissionPropertyPlotMemory fissionPropertyPlot;
    // The two-body and fission fragment scatter plot's choices for the program's run. Not stored in any file.
    s_kinematics_plot_settings fragmentPlot;
    // The fission and calculator windows' memory for the program's run (options/calculator_memory.h).
    CalculatorMemory calculators;
    // The debug view of the distributions after a block: its abscissa, D4 class and extra plots
    // (options/debug_plot_mode.h). Not stored in any file.
    DebugPlotMode debugPlotMode;
    // The plot-type dialogs' "Dimension of the plot": 1 two-dimensional (a nuclide map), else curves.
    int plotDimension = 0;
    // What the plot-type dialogs remember between uses (options/plot_type_memory.h).
    PlotTypeDialogMemory plotTypeMemory;
    // What the Monte Carlo dialog remembers between uses (options/monte_carlo_memory.h).
    MonteCarloDialogMemory monteCarloMemory;

    // The option groups edited since the option file was last written (options/option_groups.h).
    std::uint32_t OptionGroupMask = 0;
    std::uint32_t ConfigGroupMask = 0;

    // Set while the production-mechanism dialog edits the option record: the set-up panel keeps showing
    // the mechanism it showed before until OK or Cancel.
    bool MechanismDialogOpen = false;

    // The temperature (K) and pressure (Torr) of the material dialogs' last gas-density calculation, which
    // the next one starts from. Not stored in any file.
    double GasDensityTemperature_K = 293.15;
    double GasDensityPressure_Torr = 760.0;

    // The current configuration and option-file names the file commands keep ("*": none loaded yet).
    std::string currentConfigurationName = "*";
    std::string currentOptionFileName;
};

} // namespace zefo
