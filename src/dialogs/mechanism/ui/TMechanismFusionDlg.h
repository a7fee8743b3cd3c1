#pragma once
// The fusion mechanism settings (resource 11581), for fusion-evaporation (index 0, "Fusion -> Residues")
// and fusion-fission (index 1, "Fusion -> Fission"): the barrier transmission, compound formation, the
// vanishing of the fission barrier and the nuclear potential of the [Fusion] settings, edited live with
// the reaction's characteristic angular momenta recomputed as the user types. It opens the evaporation,
// fission-property and fission-barrier settings, the reaction-characteristics calculator and the fusion
// information window, and shows the partial cross sections, the details report and five more plots.
// Cancel puts back the ten [Fusion] values; OK sends 28877 then 26203 to the main window.
//
// The first-step grid of the compound nucleus is kept between plots and dropped whenever a cell or a
// sub-dialog changes the settings it depends on.
#include "dialogs/mechanism/FusionPartialCrossSections.h"
#include "dialogs/mechanism/FusionSettingsModel.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zefo {

class FusionReactionSource;
struct FusionPlotReaction;
struct Options;
struct PlotWindowContents;

// The angular momenta (hbar) the dialog takes from the compound nucleus and the abrasion geometry.
struct FusionLimits {
    int LZivev = 0;           // L(Bfis=0) of the Zivev fit at L = 0, truncated
    int LFisRot = 0;          // L(Bfis=0) of the rotating liquid drop
    double LdirectAA = 0.0;   // k (b + Rp + Rt) / 2
};

class TMechanismFusionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11581;
    static constexpr int kOptionGroup = 14;               // [Fusion]
    static constexpr int kCmClearCachedResults = 28877;   // to the main window
    static constexpr int kCmFusionInformation = 18751;
    static constexpr int kReaction = 3890, kClassical = 18321, kQuantum = 18322, kHOmega = 18323, kPcn = 3474,
                         kUseVanishing = 3874, kZivev = 3875, kFisRot = 3876, kBass = 3881, kWoodsSaxon = 3882,
                         kV0 = 3883, kR0 = 3884, kA = 3885, kDiffuseness = 3886, kLVanishing = 3895,
                         kLcrit = 3897, kLdirect = 3855, kLgrazing = 3896, kLmaxRint = 3898, kBlank = 3894;
    static constexpr int kEvaporation = 16784, kFissionProperties = 3385, kFissionBarrier = 3870,
                         kReactionCharacteristics = 3871, kFusionInformation = 3872, kPartnerFusion = 3862,
                         kPartnerTheory = 3863, kDetails = 3893, kPartialPlot = 3892, kPotentialPlot = 3888,
                         kProbabilityPlot = 3887, kBarrierPlot = 3899, kBassPlot = 3891, kMapPlot = 3889,
                         kHelpTransmission = 3865, kHelpFusion = 3856, kWarning = 12683, kMakeDefault = 10519,
                         kHelp = 9;

    // What the dialog needs of the rest of the program. The sub-dialogs answer IDOK when accepted.
    struct Services {
        std::function<int(QWidget* parent)> evaporationSettings;   // 22001
        std::function<int(QWidget* parent)> fissionProperties;     // 3300
        std::function<int(QWidget* parent)> fissionBarrier;        // 1744
        std::function<void(QWidget* parent)> reactionCharacteristics;   // 24300, modeless
        std::function<void(QWidget* parent, const PlotWindowContents&)> showPlot;
        std::function<void(QWidget* parent, const FusionPlotReaction&)> showMaps;   // fills as it draws
        std::string reportFolder;   // where the report's "File Save" starts
    };

    // index 0 fusion-residue, 1 fusion-fission; options: edited in place (not owned).
    TMechanismFusionDlg(QWidget* parent, int index, Options& options, std::unique_ptr<FusionReactionSource> source,
                        FusionLimits limits, Services services);
    ~TMechanismFusionDlg() override;

    // The partial cross sections (the de-excitation grid first when it is missing or stale).
    PartialCrossSections CalculatePartialCrossSections();
    const DeexcitationChannels& channels() const { return m_channels; }
    const FusionSettingsModel& model() const { return m_model; }
    int index() const { return m_index; }

protected:
    void SetupWindow() override;
    // Refuses OK while the diffuseness cell holds no number in its range, saying which and why.
    bool CanClose() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void ReadSettings();
    void BarrierShapeChanged();
    void VanishingChanged();
    void PotentialChanged();
    void UpdateBarrierWarning();
    void NotifyMainWindow();
    void subDialogEnded(int answer);
    void CmEvaporationSettings();
    void CmFissionProperties();
    void CmFissionBarrier();
    void ShowDetails();
    void CmPartialCrossSections();
    void PlotBarrierVersusL();
    void PlotProbabilitiesVersusL();
    void PlotPotentials();
    void PlotPotentialMaps();
    void PlotBassFusion();
    void openDocument(const std::string& path);
    void openPartnerPage(const std::string& path);
    void showPlot(const PlotWindowContents& contents);

    int m_index;
    Options& m_options;   // not owned
    std::unique_ptr<FusionReactionSource> m_source;
    FusionLimits m_limits;
    Services m_services;
    FusionSettingsModel m_model;
    DeexcitationChannels m_channels;
    int m_Lcrit = 0;
    std::string m_reactionText;
    bool m_ready = false;
};

} // namespace zefo
