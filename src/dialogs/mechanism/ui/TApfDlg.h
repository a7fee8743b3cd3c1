#pragma once
// The prefragment and evaporation settings: the channels of the evaporation cascade, its level density,
// barriers, break-up and dissipation, the AUTO mode, and (in the prefragment variant) the prefragment
// searches for the nucleus in the cells. Most settings go into the option records as the user acts and
// Cancel puts them back; the dimension, the file version and the file switches are written by OK.
//
// Two variants: prefragment and evaporation (resource 1044, for projectile fragmentation) and evaporation
// only (22001: no prefragment panel, the nucleus cells hidden). OK never applies the nucleus typed in the
// cells; it sends the clearing of all rates (26208) to the parent.
#include "dialogs/mechanism/ApfDialogModel.h"
#include "dialogs/mechanism/PrefragmentPanel.h"
#include "selection/ui/TCNSDlg.h"

#include <functional>
#include <string>

class QTimer;

namespace zefo {

class Fireball;
struct Options;

class TApfDlg : public TCNSDlg {
    Q_OBJECT
public:
    static constexpr int kResourcePrefragment = 1044;
    static constexpr int kResourceEvaporation = 22001;
    static constexpr int kExcitationDialog = 11600;
    static constexpr int kAutoDialog = 13200;
    static constexpr int kFissionBarrierDialog = 1744;
    static constexpr int kOptionGroup = 3;   // [Evaporation]
    // How long the cells stay quiet before the prefragment panel follows them, ms: a burst of typing gives
    // one refresh (each runs two prefragment searches).
    static constexpr int kRefreshDelay_ms = 120;

    // Control ids.
    static constexpr int kMethodA = 11402, kMethodB = 11403, kReaction = 534, kCrossSection = 11400,
                         kZefoMode = 11470, kExcitation = 11401, kModify = 11436;
    static constexpr int kLastA = 11404, kLastB = 11405, kPreviousA = 11406, kPreviousB = 11407, kMassA = 11408,
                         kMassB = 11409, kEnergyA = 11410, kEnergyB = 11411, kProbabilityA = 11412,
                         kProbabilityB = 11413, kCorrectedB = 11417;
    static constexpr int kDimension = 1640, kFileVersion = 11425, kDR = 11433, kBarrierModel = 11420,
                         kBarrierFactor = 11233, kBarrierSettings = 11236, kTunnelling = 11431, kUnbound = 11429,
                         kCrossSectionFile = 11427, kParentDaughterFile = 11426, kAblation = 11428,
                         kAvoidShortLived = 11237, kProtected = 11238, kDebugging = 11239;
    static constexpr int kFirstChannel = 26173, kFirstChannelLabel = 26161;
    static constexpr int kManual = 11451, kAuto = 11450, kAutoSettings = 11453, kParticleDistribution = 11651,
                         kParticleAverage = 11652, kFirstStateDensity = 12181, kKramers = 11860,
                         kStepFunction = 11862, kBeta = 11861, kDeltaEvaporation = 11234, kDeltaFission = 11235,
                         kT050 = 11422, kT150 = 11423, kT250 = 11424, kDiffuseness = 11421, kMakeDefault = 10519,
                         kLevelDensityPlots = 11640, kWidthPlots = 11641, kHelp = 9;

    // What the dialog needs of the program besides the option records.
    struct Services {
        Fireball* fixedFireball = nullptr;             // the prefragment search's (not owned)
        std::function<ReactionPartners()> partners;    // the reaction in force
        std::function<double(int Z, int A)> crossSection;   // EPAX 2.15, mb
        std::string reactionText;                      // "projectile + target"
        // Runs the excitation-energy dialog (11600) on the nucleus; IDOK when accepted.
        std::function<int(QWidget* parent, Celement& nucleus)> excitation;
        // Runs the fission-barrier dialog (1744) on the second fragment record; IDOK when accepted.
        std::function<int(QWidget* parent)> fissionBarrier;
        // The two plot windows (each first asks for the nucleus).
        std::function<void(QWidget* parent)> levelDensityPlots;
        std::function<void(QWidget* parent)> widthPlots;
    };

    // nucleus: the current fragment (not owned); mode above 9: no chart button. evaporationOnly: 22001.
    // options: the records the dialog edits (not owned). setup: whose selected fragment the nucleus cells
    // read and write (not owned).
    TApfDlg(QWidget* parent, Options& options, LineSetup& setup, Celement& nucleus, int mode, int* resultCode,
            bool evaporationOnly, Services services);
    ~TApfDlg() override;

    // The prefragment mass estimate (handed to the AUTO-mode dialog).
    double PrefragmentMassEstimate() const { return m_massEstimate; }
    // Prefragment panel refreshes so far (each runs the two searches).
    int panelRefreshCount() const { return m_refreshes; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    // The nucleus cells hold a valid nucleus: the prefragment panel follows once the typing pauses.
    void BeforeReadCells() override;

private:
    void buildControls();
    void refreshPanel();
    void EnTunnellingDR();
    void CmSearchMethod();
    void CmStateDensity();
    void CmEvaporationMode();
    void CmAutoSettings();
    void CmFissionBarrier();
    void CmChannel();
    void CmTunnelling();
    void CmModifyExcitation();
    void CmChannelProtection();
    void EnOddEvenDelta();
    void EnBreakupParameters();
    void CmDissipation();
    void EnableChannelParameters();
    void CheckNecessaryChannels();
    void ShowFissionBarrier();
    void enableControls();
    void enable(int id, bool on);

    Options& m_options;   // not owned
    Services m_services;
    bool m_evaporationOnly;
    bool m_ready = false;
    ApfKeptSettings m_kept;
    double m_massEstimate;
    int m_refreshes = 0;
    QTimer* m_refreshTimer = nullptr;   // child
};

} // namespace zefo
