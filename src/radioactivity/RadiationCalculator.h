#pragma once
// What the radiation-residue calculator window shows and computes, without Qt: the implantation mode, the
// nucleus kept for mode 0, the implanted-isotope list, the detector blocks of the beam line with the rates
// of the fragments stopped in the chosen one, the run and its results, and everything the window draws
// from them (cell texts and which controls show, the three plots, the text report).
//
// Results are "ready" only after a complete run with the inputs as they stand: every change of mode,
// nucleus, times, rates, list file or detector drops them, so no plot or report ever mixes two inputs.
#include "radioactivity/radiation_run.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;
class Radiation;
class distribution2;
struct BlockRateContext;
struct DecayChainSources;
struct ImplantedListState;
struct Options;
struct RadiationChains;
struct s_option;

// The blocks offered as detectors: from the head of the line over the enabled blocks, passing over
// fitting blocks, every matter block in line order; the walk ends after the first enabled Faraday cup.
std::vector<const BLOCK*> ListDetectorBlocks(const BeamLine& line);

// One calculated fragment and its rate (pps) of nuclei that stop in a block.
struct StoppedFragment {
    int Z = 0, N = 0;
    double rate_pps = 0.0;
};
// Every fragment of the context's store with the rate that stops in block (FragmentRateInBlock).
std::vector<StoppedFragment> StoppedFragmentsIn(const BlockRateContext& context, const BLOCK& block);

// Rates per chart-chain slot of the nuclei stopped in the detector, their total and the number of slots
// with a positive rate. Fragments with no positive rate or without a slot in the chart are left out.
struct DetectorRates {
    std::vector<double> rates;   // pps, one per chart slot
    double total_pps = 0.0;
    int count = 0;
};
DetectorRates ComputeDetectorRates(const Radiation& chart, const std::vector<StoppedFragment>& stopped);

// The half-life cell: "> 1e+20" above 9e19 s, "%.2e" down to 1e-19 s, "< 1e-19" below (and for -777).
std::string HalfLifeText(double halfLife_s);
// "%.3g" tidied, as the yield and time cells show numbers.
std::string TidiedNumber(double value);
// "Elapsed time is %02d:%02d:%02d.%02d\nor %.2f sec".
std::string ElapsedTimeText(const TimeStamp& elapsed);

// Which residues the plots and the report show (the setting IsotopesToPlot): 0 all, 1 radioactive
// (lambda not 0), 2 stable (lambda 0).
bool PassesIsotopeFilter(double lambda, int filter);

// ---- the residue-curve selection ---------------------------------------------------------------------

// The smallest display threshold: a curve whose maximum is 0 is never shown.
inline constexpr double kLeastCurveThreshold = 1e-20;
inline constexpr double kHiddenCurve = -777.0;

struct CurveSelection {
    std::vector<double> weights;   // 1 shown, -777 hidden; one per curve
    double threshold = kLeastCurveThreshold;
    int shown = 0;
    double yMin = 0.9, yMax = 1.1;   // 0.9 x the smallest positive value, 1.1 x the largest, of the shown
};
// curves and their decay constants in residue order; at most maxCurves (NdistPlot) of the curves that
// pass the filter, those with the largest maxima, are shown.
CurveSelection SelectResidueCurves(const std::vector<const distribution2*>& curves,
                                   const std::vector<double>& lambdas, int maxCurves, int filter);

struct RadiationCurvePlot {
    std::string title;
    std::vector<const distribution2*> curves;   // not owned: the calculator's result
    std::vector<std::string> names;
    std::vector<double> weights;
    double xMin = 0.001, xMax = 1.0, yMin = 0.0, yMax = 1.0;   // s; atoms or decays per second
    std::string xTitle = "Time [sec]", yTitle;
    double bandIT_s = 0.0;                    // the vertical band at the end of the irradiation
    std::optional<double> bandRate_pps;       // the horizontal band of the implantation rate
    std::array<std::string, 3> labels;
};

struct RadiationChartPlot {
    std::string title = "Radioactive decay residues";
    int chainKind = 2;                        // k + 2 of the setting plot2D k: N, N - Z or N - 2Z along x
    std::vector<double> x, y, values;         // x = N - k Z, y = Z, atoms at the final time
    std::vector<std::string> names;           // the nuclide of each point, for tests and the report
    double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
    std::string xTitle, yTitle = "Protons (Z)";
    std::array<std::string, 3> labels;
};

struct RadiationCalculatorContext {
    Options& options;                 // the settings ([RadiationRes]) and IrrRate, IrrTime, DecayTime
    RadiationChains& chains;          // chart and residue chains, list file, mode and detector index
    const DecayChainSources& sources; // what the chains are built from and the half-life of mode 0
    IntegrationState& integration;
    std::string filesFolder;          // the user folder's "files", where relative list names lie
};

// What the window shows after a refresh (CheckEntry).
struct RadiationEntryView {
    bool modeZeroGroup = false;            // cells of the nucleus, rate, T1/2 and its yields
    std::array<bool, 4> pictures{};        // 3071 .. 3074
    bool ratesGroup = false;               // 3040..3043 and the escape hint 3076
    bool calculateEnabled = true;
    bool resultButtonsEnabled = false;     // the three plots and the report
    bool listFileEnabled = false, detectorEnabled = false;
    std::string fileIsotopes, detectorIsotopes, totalRate;
    std::string yieldAtIT, yieldAtFT, totalYield, isotopesAtIT, isotopesAtFT, elapsed;
    std::string halfLife;
    std::string listFileButton;            // "\"name\"" or "no file"
    std::string stiffnessIrradiation, stiffnessDecay;   // empty: hidden
};

class RadiationCalculator {
public:
    explicit RadiationCalculator(RadiationCalculatorContext context);
    ~RadiationCalculator();
    RadiationCalculator(const RadiationCalculator&) = delete;
    RadiationCalculator& operator=(const RadiationCalculator&) = delete;

    // Builds the chart chain when it does not exist yet (with the progress window "Radiation class init"
    // at 10 %), sizes the detector rates and takes the list file's row count.
    void Setup(UserHooks& hooks);

    int mode() const;
    // Changes the mode; a change drops the results. False for a mode outside 0..2 (nothing changes).
    bool SetMode(int mode);
    // The nucleus of the cells (mode 0). A nucleus of another Z or A becomes the kept one and drops the
    // results; true then.
    bool SetNucleus(int Z, int A);
    int Z() const { return m_Z; }
    int A() const { return m_A; }

    // IT, the rate and DT as typed (the first 15 characters of each). All three must be numbers; else the
    // message naming the first bad cell is returned and nothing changes. Either way the results drop.
    std::optional<std::string> ReadTimeCells(std::string_view irradiationTime, std::string_view rate,
                                             std::string_view decayTime);

    // The list file chosen in the list dialog: has-file and its row count are taken over; drops results.
    void TakeListFile();
    bool hasFile() const { return m_hasFile; }
    int fileIsotopes() const { return m_fileIsotopes; }

    // The listed detector blocks (ListDetectorBlocks): the selection, and the saved index, become
    // min(saved index, listed - 1); none with no block listed (the saved index is then kept for a later
    // line). Drops results.
    void SetDetectorBlocks(std::vector<const BLOCK*> blocks);
    // The user's choice in the box; it is kept for the next opening. Drops results.
    void SelectDetector(int index);
    const std::vector<const BLOCK*>& detectorBlocks() const { return m_blocks; }
    int detectorSelection() const { return m_selection; }
    const BLOCK* detectorBlock() const;
    // The rates of the fragments stopped in the chosen block; with no block chosen all rates are 0.
    void SetDetectorRates(const std::vector<StoppedFragment>& stopped);
    const DetectorRates& detector() const { return m_detector; }

    void DropResults();
    bool ready() const { return m_result.ready; }
    const RadiationResult& result() const { return m_result; }

    // The request of the present inputs.
    RadiationRequest Request() const;
    // The run (RadiationRun); stores the result. 1 or the run's negative code.
    int Calculate(UserHooks& hooks);

    RadiationEntryView View() const;

    // The three label lines of every plot and the report's head.
    std::array<std::string, 3> PlotLabels() const;
    // "Evolution of Radiation Residue Yield": the curves chosen by SelectResidueCurves.
    RadiationCurvePlot ResiduePlot() const;
    // "Activity": the activity curve alone.
    RadiationCurvePlot ActivityPlot() const;
    // "Radioactive decay residues": none when no residue passes.
    std::optional<RadiationChartPlot> ResidueChart() const;
    // The lines of the text report (without line ends), the caption line first.
    std::vector<std::string> ReportLines(std::string_view caption) const;

    // The decay constant of a nuclide code (1/s): the residue chain's, else the chart chain's; 0 for none.
    double LambdaOfCode(int code) const;
    // The atoms of the mode-0 nucleus and of all residues at the final time.
    double NucleusYieldAtEnd() const;
    double TotalYieldAtEnd() const;
    int ResiduesAtEnd() const;

private:
    const s_option& settings() const;
    // The slots of the residue chain with positive yield that pass the filter.
    std::vector<int> shownResidueSlots() const;

    RadiationCalculatorContext m_context;
    int m_Z = 0, m_A = 0;
    bool m_hasFile = false;
    int m_fileIsotopes = 0;
    std::vector<const BLOCK*> m_blocks;   // not owned: blocks of the line
    int m_selection = -1;
    DetectorRates m_detector;
    RadiationResult m_result;
};

} // namespace zefo
