#pragma once
// The "Preferences" dialog: in one place the start-up files (default configuration and option file), the
// working folder, the distribution sizes, the calculation threshold and the display and model switches;
// it opens the target, scheme, plot and cross-section-file option dialogs. OK writes the option records,
// the settings record and the path record, writes the settings file and tells the main window what to
// refresh: 18877 alone when the charge-state calculation was switched, else 26203 and 26208 as the changed
// values need; the views switched on or off get their own commands at once. Cancel changes nothing.
#include "platform/ui/Dialog.h"

#include <functional>
#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;

namespace zefo {

class Session;

class TOptDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1014;
    static constexpr int kHelpTopic = 18018;

    // Control ids.
    static constexpr int kDefaultConfigurationName = 1644, kDefaultOptionName = 1650;
    static constexpr int kBrowseConfiguration = 1645, kBrowseOptions = 1651;
    static constexpr int kProgramFolderWritable = 8670, kWorkInDocuments = 8671, kWorkInProgramFolder = 8672;
    static constexpr int kTargetOptions = 12401, kSchemeOptions = 3674, kPlotOptions = 5964;
    static constexpr int kThreshold = 648;
    static constexpr int kSizeSimple = 1639, kSizeChargeStates = 1638, kSizeWedge = 1642;
    static constexpr int kBrhoMaximal = 5671, kBrhoMean = 5672, kBrhoLeftPeak = 5673, kBrhoRightPeak = 5674;
    static constexpr int kEdgeEffectYes = 3680, kEdgeEffectNo = 3681;
    static constexpr int kChargeStatesNo = 644, kChargeStatesYes = 645;
    static constexpr int kCrossSectionFit = 642, kCrossSectionFile = 643, kCrossSectionFileSettings = 5665;
    static constexpr int kDisplay1 = 640, kDisplay2 = 641;
    static constexpr int kScattering = 5650, kNavigation = 5655, kScheme = 3673, kSound = 5656;
    static constexpr int kAnimation = 5651, kShowFit = 5664, kShowTime = 651;
    static constexpr int kChargeStateDebug = 650, kDistributionDebug = 649, kAbrasionAblationShow = 1646;
    static constexpr int kCheckFiles = 1647, kCoupleAngles = 5659, kMakeDefault = 5663, kHelp = 9;

    // The option dialogs it opens (resources).
    static constexpr int kTargetOptionsDialog = 1085, kSchemeOptionsDialog = 1074, kPlotOptionsDialog = 1025;
    static constexpr int kCrossSectionFileDialog = 5700;

    // Refresh commands to the main window.
    static constexpr int kCmToggleAnimation = 19023, kCmToggleOverview = 19024, kCmToggleScheme = 19027;
    static constexpr int kCmRefreshViews = 26277, kCmSynchroniseState = 18877, kCmMenuTexts = 26203;
    static constexpr int kCmClearRates = 26208;

    // The sizes the three size combos offer, and the entries chosen for a size above the largest.
    static constexpr int kSizes[] = {16, 32, 64, 128, 256, 512, 1024};
    static constexpr int kDefaultSimpleSize = 128, kDefaultOtherSize = 64;

    // session: the program state it edits (not owned; outlives the dialog).
    TOptDlg(QWidget* parent, Session& session, int resourceId = kResource);
    ~TOptDlg() override;

    // How the option dialogs are opened (modally, by resource); without one they are not offered.
    void SetDialogOpener(std::function<int(int resource)> open) { m_openDialog = std::move(open); }

    // The combo entry for a current size: the first size not smaller than it, or the default entry.
    static int SizeEntry(int size, int defaultSize);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void chargeStatesChosen();
    void crossSectionChosen();
    void workFolderChosen();
    void browse(bool configuration);
    void openOptionDialog(int resource);
    bool reactionWithPeaks() const;

    Session& m_session;
    std::function<int(int)> m_openDialog;
    std::string m_defaultConfiguration, m_defaultOptionFile;
    int m_chargeStates = 0;
    int m_workInRoot = 0;
    bool m_ready = false;
};

} // namespace zefo
