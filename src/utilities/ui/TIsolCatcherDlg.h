#pragma once
// "CATCHER utility": the set-up of an on-line isotope-separation or fusion-residue catcher (utilities/
// o_isol_catcher.h), kept in ".isol" files (utilities/catcher_file.h), and the Monte Carlo of where
// reaction products and beam particles stop, in a plot window of its own for each "Calculate".
//
// The dialog is modeless. It reads the current set-up file (the path record's catcherFile, relative to the
// user's "files" folder) when it opens; a file that cannot be read leaves the defaults without a word.
// "Save && Exit" writes the file back; a save that fails says so, keeps the old file and keeps the dialog
// open with its edits. "Load file" and "Save file as" change the current file and store the choice in the
// settings file.
#include "platform/ui/Dialog.h"
#include "platform/ui/file_dialogs.h"
#include "utilities/MonteCarloIsolPlot.h"
#include "utilities/o_isol_catcher.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zefo {

class Creglage;
class Session;
class TGraph;
struct FileDialogData;

class TIsolCatcherDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18300;
    static constexpr int kProjectile = 18340, kProjectileText = 18341;
    static constexpr int kReactionProduct = 18325, kFragmentText = 18326;
    static constexpr int kSourceTarget = 18380, kTargetCatcher = 18381, kTargetRadius = 18382;
    static constexpr int kCatcherRadius1 = 18385, kCatcherRadius2 = 18386, kMinimumSize = 18397;
    static constexpr int kFragmentation = 18511, kFusion = 18512;
    static constexpr int kBuiltInCrossSection = 18521, kFileCrossSection = 18522, kExcitationFile = 18523;
    static constexpr int kUse0 = 18541, kLayer0 = 18551;   // 18541..18546, 18551..18556
    static constexpr int kTargetMaterial = 18314, kCatcherMaterial = 18315;
    static constexpr int kFileName = 18361, kSaveFileAs = 18362, kLoadFile = 18363;
    static constexpr int kPlace0 = 18453;                  // 18453..18455
    static constexpr int kPlot0 = 18421;                   // 18421..18425
    static constexpr int kCalculate = 18371, kHelp = 18524, kSaveAndExit = 18396;
    static constexpr int kCmChooseNucleus = 209;           // to the main window: pick a nucleus
    static constexpr int kCmFragmentChanged = 26205;       // to the main window: the current fragment changed
    static constexpr int kPickOnChart = 2;                 // the beam dialog's answer: pick on the chart
    static constexpr const char* kHelpDocument = "8_5/2009_catcher.pdf";

    // What the dialog asks of the program. Empty members: the program's own dialogs and files.
    struct Services {
        // The beam dialog on copies of the projectile and the emittance: its modal result; answer becomes
        // kPickOnChart when the user asks to pick the nucleus on the chart.
        std::function<int(QWidget* parent, Cproj& projectile, BEAM& emittance, int& answer)> editBeam;
        // The material and thickness dialog on a material with a caption: its modal result.
        std::function<int(QWidget* parent, Compound& material, const std::string& caption)> editMaterial;
        // The excitation-file dialog on the model: its modal result.
        std::function<int(QWidget* parent, o_isol_catcher& model)> editExcitationFile;
        // A file chosen in an open (save false) or save dialog; nothing when cancelled.
        FileChooser chooseFile;
        // Stores the path record in the settings file.
        std::function<void()> writeSettings;
        // The program's reaction models for the Monte Carlo of a set-up.
        std::function<CatcherPhysics(const o_isol_catcher& model)> physics;
    };

    // session: the options and path record (the current file), the current fragment, the calculation
    // state and nuclear data of the plot windows; it outlives the dialog.
    TIsolCatcherDlg(QWidget* parent, Session& session, Services services = {});
    ~TIsolCatcherDlg() override;

    const o_isol_catcher& model() const { return *m_model; }
    o_isol_catcher& model() { return *m_model; }
    // The plot window of the last "Calculate" while it is open, else null.
    TGraph* lastPlotWindow() const;

protected:
    void SetupWindow() override;
    void CmCancel() override;

private:
    void buildControls();
    void EnGeometryChange();
    void EnMinimumSizeChange();
    void CmPlace();
    void CmPlot();
    void CmReaction();
    void CmCrossSectionSource();
    void CmMaterialUse(int layer);
    void CmMaterial(int layer);
    void CmTargetMaterial();
    void CmCatcherMaterial();
    void CmExcitationFile();
    void CmProjectile();
    void CmReactionProduct();
    void CmLoadFile();
    void CmSaveFileAs();
    void CmSaveAndExit();
    void CmHelp();
    void CmCalculate();

    void ShowAll();
    void ShowGeometry();
    void ShowMaterials();
    void ShowParticles();
    void ShowModes();
    // Reads the file at the path record's catcher file (made full against the "files" folder) into the
    // model; false when it cannot be read. A failing excitation file is reported in a box.
    bool ReadFile();
    // Writes the model to the current file; false (and a box) when that failed.
    bool WriteFile();
    // Before the set-up is saved or computed with: every typed cell judged (a text it does not take is
    // refused, naming the field, the text and the range, and false returned), then each cell's number taken
    // into the set-up, so that it is the set-up the cells show.
    bool takeTypedCells();
    std::string filesFolder() const;
    std::string currentFullPath() const;
    FileDialogData fileDialogData() const;
    std::optional<std::string> chooseFile(bool save);
    int firstChecked(int first, int count) const;

    Session& m_session;
    Services m_services;
    std::unique_ptr<o_isol_catcher> m_model;
    bool m_ready = false;
    QPointer<TGraph> m_lastGraph;
};

} // namespace zefo
