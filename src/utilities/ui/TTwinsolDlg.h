#pragma once
// "TwinSol": the two-solenoid utility. It keeps one system of up to three solenoids with an absorber,
// read from the current ".twnsl" file when it opens (the path record's twinsolFile, relative to the user's
// "files" folder), lets the user edit it, calculates the beam sigma and a ray through it by matrices and
// by a ray trace, shows the values at a chosen place, plots the results along the system and scans one
// parameter. "Save && Exit" writes the file back (a save that fails says so and keeps the dialog open
// with its edits); "Quit" writes nothing.
//
// The main window opens it modelessly; the solenoid block dialog runs it modally on a file it has written.
#include "platform/ui/Dialog.h"
#include "platform/ui/file_dialogs.h"
#include "utilities/twinsol_dialog_model.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>

namespace zefo {

class BEAM;
class Compound;
class Cproj;
class MATRIX;
class Session;
class TGraph;
class o_solenoid;
struct FileDialogData;

class TTwinsolDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 14700;
    static constexpr int kMatrixAndBeam = 1498;   // matrix with its transported beam
    static constexpr int kMatrixView = 1499;      // matrix alone
    static constexpr int kSchemePicture = 5;

    // Control ids.
    static constexpr int kUseSecond = 14703, kAntiparallel = 14706, kParallel = 14707;
    static constexpr int kUseDefocusing = 14709, kUseAbsorber = 14708, kSoftEdge = 14794;
    static constexpr int kSystemLength = 14702, kMaxDistance = 14705, kStep = 14858;
    static constexpr int kBlockLength0 = 14720;   // 14720..14722
    static constexpr int kBField0 = 14717;        // 14717..14719
    static constexpr int kAbsorberName = 14736, kAbsorberDistance = 14731, kZmQ = 14730;
    static constexpr int kAbsorberLabel0 = 14733; // 14733..14735
    static constexpr int kBeamText = 14741;
    static constexpr int kSigma0 = 14750;         // 14750..14755: X, T, Y, F, R, A
    static constexpr int kRay0 = 14950;           // 14950..14953 edit cells, 14954, 14955 R and A
    static constexpr int kMomentum = 14756;
    static constexpr int kTrackingPlace = 14940, kTrackingPosition = 14774;
    static constexpr int kTable0 = 14960;         // 14960 + 10 column + row (column sigma, ray, trace)
    static constexpr int kEnergy = 14941, kTimeOfFlight = 14942;
    static constexpr int kFileName = 14761;
    static constexpr int kPlotOption0 = 14775;    // 14775..14778
    static constexpr int kSelectedPlot = 14795;
    static constexpr int kQuantity = 14881, kParameter = 14882, kUtilityPlace = 14883, kUtilityPosition = 14884;
    static constexpr int kProjectile = 14740;
    static constexpr int kSolenoidSettings0 = 14714;   // 14714..14716
    static constexpr int kSolenoidMatrix0 = 14710;     // 14710..14712
    static constexpr int kAbsorberSettings = 14732, kSystemMatrix = 14798, kScheme = 14799, kMatr = 14996;
    static constexpr int kSaveFileAs = 14762, kLoadFile = 14763, kSaveForMultiDisplay = 14764;
    static constexpr int kCalculate = 14771, kPlot = 14770, kUtilityCalculate = 14880, kSaveAndExit = 14796;
    static constexpr int kCmFragmentChanged = 26205;   // to the main window: the current fragment changed
    static constexpr int kPickOnChart = 2;             // the beam dialog's answer: pick on the chart

    // What the dialog asks of the program. Empty members do nothing (or, for editSolenoid, run
    // TSolenoidDlg).
    struct Services {
        // The beam dialog (mode 2) on copies of the projectile and the beam sigma: its modal answer;
        // answer becomes kPickOnChart when the user asks to pick the nucleus on the chart.
        std::function<int(QWidget* parent, Cproj& projectile, BEAM& sigma, int& answer)> editBeam;
        // The material and thickness dialog on the absorber, with a caption: its modal answer.
        std::function<int(QWidget* parent, Compound& material, const std::string& caption)> editMaterial;
        // A matrix window: kMatrixAndBeam with the beam sigma (beam not null) or kMatrixView.
        std::function<void(QWidget* parent, int resource, const MATRIX& matrix, BEAM* beam,
                           const std::string& caption)>
            showMatrix;
        // The solenoid dialog on a solenoid: its modal answer. Empty: TSolenoidDlg.
        std::function<int(QWidget* parent, o_solenoid& solenoid, const Cproj& particle, bool softEdge)>
            editSolenoid;
        // A file chosen in an open (save false) or save dialog; nothing when cancelled.
        FileChooser chooseFile;
        // Stores the path record in the settings file.
        std::function<void()> writeSettings;
        // The picture of a two-solenoid system.
        std::function<void(QWidget* parent)> showScheme;
    };

    // session: the options and path record (the current file), the current fragment and the plot
    // windows' state; it outlives the dialog.
    TTwinsolDlg(QWidget* parent, Session& session, Services services = {});
    ~TTwinsolDlg() override;

    TwinsolDialogModel& model() { return m_model; }
    const TwinsolDialogModel& model() const { return m_model; }
    // The plot window of the last "Plot", "Calculate " (scan) or solenoid scheme while it is open.
    TGraph* lastPlotWindow() const;

protected:
    void SetupWindow() override;
    // Enter is "Calculate"; the dialog closes through "Save && Exit" or "Quit".
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void SolenoidUseChanged(int index);
    void AbsorberUseChanged();
    void DirectionChanged();
    void SoftEdgeChanged();
    void TrackingChanged();
    void AbsorberChanged();
    void InitialRayChanged();
    void PlotOptionChanged();
    void SelectedPlotChanged();
    void TrackingPlaceChanged();
    void UtilityPlaceChanged();
    void ListChanged();
    void CmSolenoidSettings(int index);
    void CmSolenoidMatrix(int index);
    void CmAbsorberSettings();
    void CmProjectile();
    void CmSystemMatrix();
    void CmMatr();
    void CmScheme();
    void CmCalculate();
    void CmPlot();
    void CmUtility();
    void CmSaveFileAs();
    void CmLoadFile();
    void CmSaveAndExit();

    void FillPlaceLists();
    void ShowControls();
    void ShowBeam();
    void ShowInitialRay();
    void ShowTracking();
    void ShowResults();
    void Stale();

    std::string filesFolder() const;
    std::string currentFullPath() const;
    FileDialogData fileDialogData() const;
    std::optional<std::string> chooseFile(bool save);
    TGraph* newPlotWindow(QWidget* parent);

    Session& m_session;
    Services m_services;
    TwinsolDialogModel m_model;
    bool m_ready = false;
    QPointer<TGraph> m_lastGraph;
};

} // namespace zefo
