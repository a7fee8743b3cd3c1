#pragma once
// The settings of the abrasion-ablation fit to user cross sections ("User Cross-Section analysis using
// Abrasion-Ablation model"): the <E*> and sigma grid, the four weights, the correction for the number of
// points, the line of the chart compared along and the lowest Z, and the two result files. It checks first
// that the fit is possible; when not, "Make Analysis" is disabled and the failed condition is named. The
// grid is written on OK only, after the scan-range rule; Cancel leaves every record as it was.
#include "platform/ui/Dialog.h"
#include "resultplots/batch_datafit_settings.h"

#include <functional>
#include <string>

namespace zefo {

struct s_datafit_options;

class TDataFitDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11052;
    static constexpr int kLineDialog = 18821;   // TPlotCS1Dlg
    static constexpr int kHelpId = 9;

    // Control ids.
    static constexpr int kLine = 8751, kChangeLine = 8750, kLowestZ = 8781;
    static constexpr int kEmin = 8755, kEmax = 8756, kEpoints = 8757;
    static constexpr int kSmin = 8760, kSmax = 8761, kSpoints = 8762;
    static constexpr int kLocalChi2 = 8765, kLocalLoD = 8766, kGlobalChi2 = 8767, kGlobalLoD = 8768;
    static constexpr int kDivide = 8769;
    static constexpr int kLogName = 8772, kLogBrowse = 8773, kStatisticsName = 8774, kStatisticsBrowse = 8775;
    static constexpr int kErrorMessage = 8780, kMakeDefault = 10519;

    struct Context {
        s_datafit_options* settings = nullptr;
        int* lineKind = nullptr;     // the line compared along: kind 0..4 and value (-777: not set)
        int* lineValue = nullptr;
        int* lowestZ = nullptr;
        std::string* logFile = nullptr;          // relative to the results folder unless absolute
        std::string* statisticsFile = nullptr;
        std::string resultsFolder;
        DataFitConditions conditions;
        int projectileZ = 0;
        int fragmentZ = 0;           // takes the place of a line value that was never set
        // The line dialog on kind and value; true on OK.
        std::function<bool(int& kind, int& value)> chooseLine;
        std::function<std::string(const std::string& folder, const std::string& name, const char* filter)>
            chooseFile;   // full path; empty when cancelled
        std::function<void()> markDefault;
        std::function<void()> help;
    };

    TDataFitDlg(QWidget* parent, Context context);
    ~TDataFitDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void showLine();
    void showFileNames();
    void changeLine();
    void browse(std::string* path, const char* filter);

    Context m_c;
    s_datafit_options& m_s;
};

} // namespace zefo
