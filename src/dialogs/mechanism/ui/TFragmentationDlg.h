#pragma once
// Every setting of the projectile-fragmentation mechanism but its cross-section file, on three pages: the
// fragment velocity models, the momentum-distribution width models, and the cross-section method with the
// entries to the prefragment and excitation-energy settings. While the user changes a setting it is written
// at once and the dialog shows, for the current projectile, target and fragment, what each model gives, so
// that they can be compared before one is chosen; one recomputation per burst of typing. A button writes
// these values into a ".velocity" file. Cancel puts the twenty live settings back.
#include "dialogs/mechanism/FragmentationModel.h"
#include "dialogs/mechanism/ui/queued_refresh.h"
#include "platform/ui/Dialog.h"

#include <filesystem>
#include <functional>
#include <optional>

class QTabBar;

namespace zefo {

class FragmentModelServices;
struct Options;

class TFragmentationDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1077;
    static constexpr int kOptionGroup = 7;
    static constexpr int kTabs = 16666, kReaction = 16949, kFirstVelocity = 655, kFirstWidth = 16733;
    static constexpr int kGSurface = 16706, kSymmetry = 16682, kPfaff = 16683, kChargeExchange = 16659;
    static constexpr int kEpaxMethod = 16773, kFirstEpax = 12715, kEpaxH = 12721, kAAFast = 3828;
    static constexpr int kConvolutionSettings = 16767, kConvolutionSettingsVelocity = 16711,
                         kFriedmanSettings = 16768, kPrefragmentOptions = 16787, kExcitationEnergy = 16786;
    static constexpr int kWriteVelocityFile = 672, kAsymmetryHelp = 12680, kMakeDefault = 10519, kHelp = 9;
    static constexpr int kRefreshFromFriedman = 15485, kRefreshCalculation = 26203, kClearRates = 26208;
    static constexpr int kHelpTopic = 18820;

    struct Services {
        // The sub-dialogs with this dialog as parent; each answers IDOK or IDCANCEL.
        std::function<int(QWidget* parent)> convolution, friedman, prefragment, excitation;
        // The save-file dialog started on the suggested path; nothing when cancelled.
        std::function<std::optional<std::filesystem::path>(QWidget* parent, const std::filesystem::path&)> saveFile;
        std::function<void(const std::filesystem::path&)> showFile;   // a text window on the written file
        std::function<void(int context)> helpContext;
        std::function<void(const char* page)> help;
        std::filesystem::path resultsFolder;
    };

    // models: not owned; reaction: the beam, target material (null without a target block) and fragment.
    TFragmentationDlg(QWidget* parent, Options& options, const FragmentationReaction& reaction,
                      FragmentModelServices& models, Services services, int resource = kResource);

    // How many times the shown values were recomputed (one per burst of changes).
    int recomputations() const { return m_recomputations; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void TabSelChange();
    void VelocityModelChanged();
    void WidthModelChanged();
    void SwitchChanged(int id);
    void BorrelBindingChanged();
    void CellChanged(int id);
    void AsymmetryChanged();
    void EpaxMethodChanged();
    void UpdateModelValues();
    void CmConvolutionSettings();
    void CmFriedmanSettings();
    void CmPrefragmentOptions();
    void CmExcitationEnergy();
    void CmWriteVelocityFile();
    void SendRefresh();
    void applyStates(const std::vector<ControlState>& states);
    void checkRadio(int first, int count, int index);

    Options& m_options;               // not owned
    FragmentationReaction m_reaction;
    FragmentModelServices& m_models;  // not owned
    Services m_services;
    FragmentationKept m_kept;
    bool m_ready = false;
    bool m_setupDone = false;
    int m_recomputations = 0;
    QTabBar* m_tabs = nullptr;
    QWidget* m_pages[3] = {};
    mechanism_ui::QueuedRefresh m_refresh;
};

} // namespace zefo
