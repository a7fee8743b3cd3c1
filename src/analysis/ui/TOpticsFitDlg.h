#pragma once
// "Optics fit": lists the varied fields and the constraints found in the line, runs the fit and the
// initial-conditions listing (each shown in a text window), restores the start values, and opens the
// minimiser settings, the fast optics editor, the optimisation beam and the matrix and beam-size plots.
#include "platform/ui/Dialog.h"
#include "platform/user_hooks.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zefo {

class BEAM;
class BeamLine;
class OpticsFitProblem;
struct Options;

class TOpticsFitDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11055;
    // Controls.
    static constexpr int kParameterList = 3101, kConstraintList = 3102, kNotFittable = 3111;
    static constexpr int kIterationLimit = 3014, kLogName = 3113, kFit = IDOK, kShowInitial = 3119;
    static constexpr int kRestore = 3110, kOpticsSettings = 3118, kBeamEdit = 3120, kFitOptions = 3100;
    static constexpr int kMatrixPlot = 3115, kBeamSigmaPlot = 3116, kBrowse = 3112, kExit = IDCANCEL;
    static constexpr int kHelp = 9;
    // The dialogs it opens (resources) and the plot commands it sends to its parent.
    static constexpr int kSettingsDialog = 11056, kFastEditingDialog = 29550, kBeamDialog = 1092;
    static constexpr int kCmMatrixPlot = 18882, kCmBeamSigmaPlot = 18879;
    static constexpr const char* kHelpDocument = "9_10/9_10_minimization2.pdf";

    // What the dialog reaches outside itself.
    struct Links {
        std::function<int(int resource, QWidget* parent)> openDialog;   // modally; IDOK, IDCANCEL, ...
        std::function<void(int command)> sendToParent;                  // the plot commands, synchronously
        std::function<void()> refreshSetupPanel;                        // after a fit or a restore
    };

    // line, beam (the optimisation beam) and options (the minimiser settings and the results folder): not
    // owned, outlive the dialog. logPath: the default log.
    TOpticsFitDlg(QWidget* parent, BeamLine& line, BEAM& beam, Options& options, std::filesystem::path logPath,
                  Links links, int resourceId = kResource);
    ~TOpticsFitDlg() override;

    const std::filesystem::path& LogPath() const { return m_logPath; }
    int LastResult() const;
    const OpticsFitProblem* Problem() const { return m_problem.get(); }

    void CollectFitProblem();
    void ReleaseFitProblem();
    void RunFit();
    void WriteInitialConditions();
    void RestorePreviousValues();
    void UpdateControls();

protected:
    void SetupWindow() override;
    void CmOk() override;       // "   F I T"
    void CmCancel() override;   // "Exit"

private:
    void buildControls();
    void openFitOptions();
    void browseLogFile();
    void editOpticsSettings();
    void editBeam();
    void showTextFile(const std::filesystem::path& path);
    void refreshSetupPanel();

    BeamLine& m_line;
    BEAM& m_beam;
    Options& m_options;
    std::filesystem::path m_logPath;
    Links m_links;
    std::unique_ptr<OpticsFitProblem> m_problem;
    int m_lastResult;
    bool m_collected = false;
};

} // namespace zefo
