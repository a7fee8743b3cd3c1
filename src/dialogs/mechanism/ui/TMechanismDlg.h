#pragma once
// "Production Mechanism": the one place where the user chooses the current production mechanism, adds
// further mechanisms calculated alongside it, opens each mechanism's settings, picks the energy-loss,
// straggling and charge-state models with their coefficients, and the mass tables and the isomer and user
// databases. Four pages on a tab bar; the rules live in dialogs/mechanism/MechanismChoiceModel.h.
//
// The mechanism, the mask and the three file names change while the dialog is open (the set-up panel keeps
// showing the former mechanism meanwhile: Options::MechanismDialogOpen); everything else changes at OK.
// OK checks every cell before it writes anything; a refused cell keeps the dialog open with nothing
// changed. Cancel puts back the mechanism, the mask and the three names exactly as they were at opening.
#include "dialogs/mechanism/MechanismChoiceModel.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTabBar;

namespace zefo {

class Session;

class TMechanismDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1015;
    static constexpr int kOptionGroup = 6;   // [Mechanism]

    // Control ids.
    static constexpr int kTabs = 16665, kReactionText = 16948;
    static constexpr int kMechanismRadio = 7100;      // 7100 + choice, 0..8
    static constexpr int kSettingsButton = 7111;      // 7111 + row, 0..8
    static constexpr int kAdditionalBox = 12781;      // 12781 + box, 0..5
    static constexpr int kPicture = 12791;            // 12791 + picture, 0..5
    static constexpr int kPrefragmentOptions = 16784;
    static constexpr int kEnergyLoss = 16775, kEnergyStraggling = 20010, kAngularStraggling = 20009;
    static constexpr int kShapeGaussian = 7133, kShapeMoyal = 7134;
    static constexpr int kIntegration = 20020, kInterpolation = 20021;
    static constexpr int kSlope = 20002, kFreeMember = 20003, kStragglingHelp = 20008;
    static constexpr int kChargeModel = 16771, kChargeOptimisation = 20479, kSuppression = 3380;
    static constexpr int kChargeForEnergyNo = 20471, kChargeForEnergyYes = 20472, kChargeForEnergyAuto = 20473;
    static constexpr int kAutoEnergy = 20477, kHelpAllPoints = 20478;
    static constexpr int kLeonWidth = 16778, kLeonCorrection = 16781, kLeonPower = 19767, kHelpLeon = 16783;
    static constexpr int kAlwaysEquilibrium = 16800, kNonEquilibrium = 16801;
    static constexpr int kUB = 16806, kMinZ = 16824, kEquilibriumThickness = 3382, kZmQ = 16834;
    static constexpr int kDatabaseAndCalculations = 20052, kOnlyCalculations = 20051;
    static constexpr int kMassDatabase = 20055, kMassFormula = 20056;
    static constexpr int kMassExcessName = 18341, kBrowseMassExcess = 18342;
    static constexpr int kIonisationEnergy = 20065;
    static constexpr int kIsomerName = 20061, kBrowseIsomers = 20060;
    static constexpr int kUserDatabaseName = 7141, kBrowseUserDatabase = 7140;
    static constexpr int kMakeDefault = 10519, kHelp = 9;

    // The dialogs it opens.
    static constexpr int kFragmentationDialog = 1077, kFusionDialog = 11581, kCoulombFissionDialog = 3301;
    static constexpr int kAbrasionFissionDialog = 3302, kPrefragmentDialog = 1044, kSuppressionDialog = 11580;
    static constexpr int kRefreshRequest = 15485;   // a child dialog asks for the main window's refresh

    // Opens a dialog modally by resource with an argument (the fusion variant, the prefragment mode) and
    // returns its answer; without one the settings buttons do nothing.
    using DialogOpener = std::function<int(QWidget* parent, int resource, int argument)>;

    // session: the program state it edits (not owned; outlives the dialog). Sets MechanismDialogOpen.
    TMechanismDlg(QWidget* parent, Session& session, DialogOpener openDialog = {}, int resourceId = kResource);
    ~TMechanismDlg() override;

    // The page shown (0..3).
    int currentPage() const;
    // The id lists of the four pages: every control of a list is shown with its page, hidden otherwise.
    static const std::vector<int>& PageControls(int page);

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void TabChanged();
    void ShowCurrentMark();
    void CmMechanismChosen();
    void EnableSettingsButtons();
    void UpdateAdditionalReactions();
    void ApplyAdditionalReactions();
    // A charge-state or straggling model, the mass method or the charge-for-energy choice changed: the
    // cells and combo boxes that depend on them follow (applyEnables).
    void ModelChanged();
    void NotifyMainWindow();
    void openSettings(int resource, int argument);
    void CmAbrasionFissionSettings();
    void CmPrefragmentOptions();
    void browse(int which);
    void RestoreSettings();
    void showBoxes(const AdditionalBoxes& boxes);
    void showCell(int id);   // its page shown, the focus in it
    AdditionalBoxes boxes() const;
    void applyEnables();
    MechanismCells cells() const;
    void writeSettings();
    void rebuildMasses(int source, int tableIndex, int formulaIndex);

    Session& m_session;                 // not owned
    DialogOpener m_openDialog;
    MechanismFolders m_folders;
    MechanismFileNames m_namesAtOpening;   // exactly as the path record held them (Cancel)
    MechanismFileNames m_keptFull;         // made full against their folders (OK compares)
    int m_projectileZ = 0;
    std::unique_ptr<MechanismChoiceModel> m_model;
    QTabBar* m_tabs = nullptr;
    bool m_ready = false;
    bool m_closed = false;              // OK or Cancel ran
};

} // namespace zefo
