#pragma once
// "File with initial settings for the Evaporation calculator  (CSEV)": builds the initial excited nuclei of
// nucleon pick-up (calculators/PickupModel.h) and saves them as an evaporation input list. The cells write
// the [ProtonPickup] settings at once; Calculate fills the channel table of the pick-up mode, Save writes
// it, View shows the saved file as text and the two chart buttons plot its cross sections and excitation
// energies. Quit marks [ProtonPickup] for the next option-file write when "Make default" is on. Modeless.
#include "base/file_support.h"
#include "calculators/PickupModel.h"
#include "platform/ui/Dialog.h"
#include "reactions/prefragment/Fireball.h"

#include <functional>
#include <string>

namespace zefo {

struct Options;

class TPickupDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1088;
    static constexpr int kEabrasion = 12570;   // cells 12570 .. 12575 in the model's cell order
    static constexpr int kManualTotal = 12575;
    static constexpr int kManualLabel = 12593;
    static constexpr int kModeProton = 12581;   // 12581, 12582, 12583: pick-up modes 1, 2, 3
    static constexpr int kGeometric = 12591;    // cross-section modes 0, 1
    static constexpr int kManual = 12592;
    static constexpr int kMakeDefault = 10519;
    static constexpr int kFileLine = 1644;
    static constexpr int kCount = 18652;
    static constexpr int kSum = 18654;
    static constexpr int kCalculate = 1;
    static constexpr int kQuit = 2;
    static constexpr int kSave = 1645;
    static constexpr int kView = 5965;
    static constexpr int kPlotCrossSections = 5864;
    static constexpr int kPlotExcitation = 5865;
    static constexpr int kOptionGroup = 29;   // [ProtonPickup]

    // What the dialog asks of the program besides the options.
    struct Services {
        // The projectile, the target material and the projectile-side abrasion model now (null pointers
        // when the line has no beam or no target).
        std::function<PickupReaction()> reaction;
        FireballParameters fireballParameters;    // of the target-side abrasion model
        std::function<void(const std::string& path)> view;             // a text window on the file
        std::function<void(const std::string& path, int mode)> plot;   // chart plot, mode 1 or 2
        std::string crossSectionsFolder;          // where saves start; names there are kept relative
    };

    TPickupDlg(QWidget* parent, Options& options, Services services);

    const PickupModel& model() const { return m_model; }

protected:
    void SetupWindow() override;
    void CmOk() override;       // "Calculate": the dialog stays open
    void CmCancel() override;   // "Quit"

private:
    void CmCalculate();
    void CmSaveFile();
    void CmViewFile();
    void CmPlotCrossSections();
    void CmPlotExcitation();
    void EvModeChanged();
    void EvCrossSectionModeChanged();
    void EvCellChanged(int index);
    void UpdateControls();
    bool hasReaction(const PickupReaction& reaction);

    Options& m_options;
    Services m_services;
    PickupModel m_model;
    FileDialogData m_files;
    bool m_ready = false;
};

} // namespace zefo
