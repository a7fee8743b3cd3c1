#pragma once
// "Abrasion-Fission": the three excitation-energy regions of abrasion-fission (production mechanisms 4, 5,
// 6), each a fissile nucleus with its excitation energy and cross section; the primary region and the
// regions used in transmission calculations; the boundaries and Zb coefficient of the abrasion-ablation
// estimate, the estimate itself ("Calculate"), its hints and its excitation-function plot; the previous
// settings (the restore dialog, 3303), the settings of a document file, and the fission properties (3300),
// evaporation (22001) and prefragment excitation (11600) dialogs. What is stored when is decided by
// dialogs/fission/AbrasionFissionEditor.h; this window shows its views.
//
// The program's "abrasion-fission dialog open" flag is set from the set-up until the dialog ends, however
// it ends (OK, Cancel, the close box, or being destroyed).
#include "dialogs/fission/AbrasionFissionEditor.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace zefo {

class Celement;

class TAbrasionFissionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 3302;
    // The dialogs this one opens.
    static constexpr int kFissionPropertiesDialog = 3300, kEvaporationDialog = 22001, kPrefragmentDialog = 11600;
    static constexpr int kSettingsMode = 10;
    static constexpr const char* kHelpDocument = "7_5/zefo++_7_5.pdf";
    static constexpr const char* kFileFilter = "ZEFO++ files (*.zpp)|*.zpp";

    struct Services {
        // The abrasion-ablation estimate of the regions, with this dialog as the parent of its progress.
        std::function<void(QWidget* parent, AF_FissileRegion& region)> estimate;
        // The excitation functions of the estimate, a plot window child of parent.
        std::function<void(QWidget* parent)> plot;
        // Opens a dialog by resource modally with parent and argument; its answer (IDOK, IDCANCEL, ...).
        std::function<int(QWidget* parent, int resource, int argument)> openDialog;
        // "Choose Fissile nucleus" on a copy of nucleus: the choice on OK, none on Cancel.
        std::function<std::optional<Celement>(QWidget* parent, const Celement& nucleus)> chooseNucleus;
        // Makes the current fragment the projectile less one proton and one neutron, fully stripped.
        std::function<void()> prefragmentFragment;
        // Reads the fission, evaporation and region settings of a document (1 when read).
        std::function<Result<int>(const std::string& path)> readSettings;
        std::string userFolder;   // where "Load from file" starts
    };

    // options, region and openFlag: edited in place (not owned). partners: the beam and target of the
    // session; reaction: the reaction line (AbrasionFissionEditor::ReactionText).
    TAbrasionFissionDlg(QWidget* parent, Options& options, AF_FissileRegion& region, bool& openFlag,
                        ReactionPartners partners, std::string reaction, Services services = {},
                        int resourceId = kResource);

    const AbrasionFissionEditor& editor() const { return m_editor; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void apply(const AbrasionFissionView& view);
    std::array<bool, 3> states(int firstId) const;
    void EvPrimaryRegion();
    void EvTransmissionRegions();
    void EvRegionCellChange();
    // Whether the boundary and Zb cells hold numbers; else the first that does not is refused, naming its
    // field and text (the estimate would run on the last number read from it).
    bool estimateCellsTaken();
    void EvBoundaryChange();
    void EvZbCoefficientChange();
    void CmChooseFissileNucleus(int id);
    void CmRestorePrevious();
    void CmLoadFromFile();
    bool settingsDialog(int resource, int argument);
    void CmHelp();
    void CmPlotExcitationFunctions();

    Services m_services;
    AbrasionFissionEditor m_editor;
    Options& m_options;   // not owned
};

} // namespace zefo
