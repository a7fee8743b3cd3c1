#pragma once
// The evaporation calculator without its window: it runs the evaporation engine (ManagementAbrationAblation)
// for one of three starting points and says what every control of the calculator shows.
//
// Modes: 0 one excited nucleus (by default the fusion compound) in an excitation window with a production
// cross section typed by the user; 1 fragmentation of the projectile in the target (abrasion-ablation);
// 2 the initial excited nuclei of an evaporation input list. The engine kinds are 1, 0 and 3.
//
// Every change of an input clears "computed", and the next RefreshResults deletes the engine, so results
// are never shown for other inputs than those they were computed with. A change of the final nucleus only
// shows another nucleus of the same results.
//
// Energies in MeV, cross sections in mb.
#include "calculators/pickup_channels.h"
#include "nucdata/Celement.h"
#include "transport/CalculationContext.h"

#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zefo {

class ManagementAbrationAblation;
struct EvaporationRunControl;
struct FusionDepthTable;

// The controls of the calculator.
namespace evapcell {
constexpr int kModeExcited = 22115, kModeFragmentation = 22116, kModeFile = 22117;
constexpr int kInitialNucleus = 22110, kInitialName = 22111;
constexpr int kShapeGaussian = 22193, kShapeRectangle = 22194;
constexpr int kLower = 22113, kUpper = 22114, kInitialCS = 22112, kLastZ = 22119;
// Per output table (cross sections, parent-daughter references, fission cross sections).
constexpr std::array<int, 3> kOutputBox = {22103, 22108, 22401};
constexpr std::array<int, 3> kOutputName = {22100, 22105, 22402};
constexpr std::array<int, 3> kOutputBrowse = {22101, 22106, 22403};
constexpr std::array<int, 3> kOutputShow = {22102, 22107, 22404};
constexpr int kCalculate = 23117, kSettings = 22187;
constexpr int kPlotResidues = 22118, kPlotTemperature = 14013, kPlotExcitation = 22109;
constexpr int kPlotFissionCS = 22408, kPlotFissionExcitation = 22409, kPlotBreakupCS = 22410;
constexpr int kDecayChannelAnalysis = 22411, kInitialPrefragments = 23118;
constexpr int kHelp = 9, kHelpAbrasion = 13370;
constexpr int kChannelHeadFirst = 26161;   // 26161..26170: 1n .. Break-up
constexpr int kParentFirst = 22120, kParentSum = 22130, kParentMax = 22131;
constexpr int kDaughterFirst = 22140, kDaughterSum = 22150, kDaughterMax = 22151;
constexpr int kChannelSumFirst = 22160, kInitialTotal = 22170, kResidueTotal = 22171;
constexpr int kFinalCS = 22180, kFinalInitialCS = 22181, kNucleusCount = 22182, kMeanExcitation = 22183;
constexpr int kNegativeWarning = 22184, kMinimumThreshold = 22185, kMinimumSeparation = 22159;
constexpr int kFissionBarrier = 22191, kMeanTemperature = 14012;
constexpr int kFissionExcitationLabel = 22406, kFissionExcitation = 22407;
constexpr std::array<int, 3> kFinalInitialRow = {22181, 28192, 28193};
constexpr std::array<int, 3> kEpaxRow = {22188, 22189, 22190};
} // namespace evapcell

// The decay modes shown in the result rows: 1n, 2n, 1p, 2p, alpha, d, t, 3He, fission, break-up.
inline constexpr int kEvaporationShownChannels = 10;

// The table kinds of the outputs.
enum EvaporationOutput : int { kOutputCrossSections = 0, kOutputReferences = 1, kOutputFission = 2 };

// Where the calculator starts: the mode and initial nucleus by the production mechanism (mechanisms 1 and 2
// start from the fusion compound in mode 0, the others from the projectile in mode 1), the excitation
// window from the compound's excitation at the target's entrance and exit (at least 0.2 MeV wide), the
// cross section averaged over the three depths (at least 1e-12 mb) and the last Z.
struct EvaporationStart {
    int mode = 1;
    Celement initial;
    double lower = 0.0, upper = 0.0;   // MeV
    double initialCS = 1e-12;          // mb
    int lastZ = 0;
};
EvaporationStart EvaporationStartOf(int mechanism, const Celement& compound, const Celement& projectile,
                                    const Celement& fragment, const FusionDepthTable& depths);

// The three output names (full paths in folder): "f<name>" in mode 0, "%03d%02d_%03d%02d" of the initial
// nucleus and the target nucleus in mode 1, "file_%d_%d_-_%2d_%02d" of month, day, hour and minute of now
// in mode 2; extensions .zcs, .zpd, .zfcs.
std::array<std::string, 3> EvaporationDefaultNames(int mode, const Celement& initial, const Celement& target,
                                                   const std::string& folder, const std::tm& now);
// The names made from an input list's name: its name without folder and extension, with .cs, .pd, .fcs.
std::array<std::string, 3> EvaporationListNames(const std::string& folder, const std::string& listName);

// The save dialog's filter of an output table. The references table lists its own pattern (*.zpd) in
// its label, since the dialog takes the label's pattern.
const char* EvaporationOutputFilter(int table);

// What the controls show after a step: texts, enabling, visibility, read-only cells and check boxes. Only
// the controls a step concerns are listed.
struct EvaporationControls {
    std::map<int, std::string> texts;
    std::map<int, bool> enabled;
    std::map<int, bool> visible;
    std::map<int, bool> readOnly;
    std::map<int, bool> checked;
};

class EvaporationCalculatorModel {
public:
    static constexpr const char* kLastZMessage = "Last Z must be >= 1 and  =< %d !";

    struct Services {
        // The input-list dialog with the statistics record it fills; true when it ended with OK. After OK
        // the list is the options' evaporation input file.
        std::function<bool(s_pickup_statistics&)> chooseInputList;
        // The EPAX 2.15 cross section (mb) of a nucleus from the projectile in the target.
        std::function<double(const Celement&)> epaxCrossSection;
        // The date and time the mode-2 names are made of.
        std::function<std::tm()> clock;
    };

    enum class Outcome { kCalculated, kLastZRefused, kListCancelled };

    // calc: the program state the calculator reads and the engine runs on (its parts are not owned and
    // must outlive the model).
    EvaporationCalculatorModel(const CalculationContext& calc, Services services);
    ~EvaporationCalculatorModel();

    // The start of the dialog: the start values, the output boxes from the options, the default names;
    // ready, not computed.
    void Setup();

    // Input changes; each clears computed.
    void SetMode(int mode);                      // also the default names
    void SetShape(int shape);
    void SetWindow(double lower, double upper, double initialCS);   // read only in mode 0
    void SetOutputOn(int table, bool on);
    void SetOutputName(int table, const std::string& path);
    void SetInitialNucleus(const Celement& nucleus);   // also the default names
    void InputChanged() { m_computed = false; }
    void SetFinalNucleus(const Celement& nucleus) { m_final = nucleus; }   // keeps the results
    void SetLastZ(double lastZ) { m_lastZ = lastZ; }
    void SetDefaultNames();

    // The calculation with the last Z set. An out-of-range last Z (modes 0 and 1) is refused after the
    // message; a cancelled input-list dialog leaves no calculation. window: the engine's progress and ESC
    // seam (null: silent).
    Outcome CmCalculate(const EvaporationRunControl* window);

    // The mode's cells: channel heads, the window cells, the initial nucleus and the mode-dependent rows.
    EvaporationControls ShowModeControls();
    // Every result cell and every enabling. Nothing before Setup.
    EvaporationControls RefreshResults();

    int mode() const { return m_mode; }
    int shape() const { return m_shape; }
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    double initialCS() const { return m_initialCS; }
    double lastZ() const { return m_lastZ; }
    bool computed() const { return m_computed; }
    bool ready() const { return m_ready; }
    bool outputOn(int table) const { return m_outputOn[static_cast<std::size_t>(table)]; }
    const std::string& outputName(int table) const { return m_names[static_cast<std::size_t>(table)]; }
    const Celement& initial() const { return m_initial; }
    const Celement& finalNucleus() const { return m_final; }
    const ManagementAbrationAblation* engine() const { return m_engine.get(); }
    ManagementAbrationAblation* engine() { return m_engine.get(); }
    const s_pickup_statistics& listStatistics() const { return m_statistics; }
    const CalculationContext& calculation() const { return m_calc; }
    // The input list's file name without its folder.
    std::string ListFileName() const;
    // The channel switch (1n ... Gamma) is on.
    bool ChannelOn(int channel) const;
    std::string CrossSectionsFolder() const;

private:
    Celement projectile() const;
    Celement targetNucleus() const;

    const CalculationContext m_calc;
    Services m_services;
    int m_mode = 1;
    int m_shape = 0;
    Celement m_initial;
    Celement m_final;
    double m_lower = 0.0, m_upper = 0.0, m_initialCS = 1e-12;
    double m_lastZ = 0.0;
    std::array<bool, 3> m_outputOn = {};
    std::array<std::string, 3> m_names;
    bool m_computed = false;
    bool m_ready = false;
    std::unique_ptr<ManagementAbrationAblation> m_engine;
    s_pickup_statistics m_statistics;
};

} // namespace zefo
