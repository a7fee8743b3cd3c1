#pragma once
// "Calibration file": the error-of-mean calculator (ErrorOfMeanFile). It reads a data file of points with
// uncertainties in one of two column layouts and shows the weighted mean and spread with their
// statistical, instrumental and Monte Carlo errors; it shows the file, plots the points and writes the
// results to a file. The last data file (relative to the results folder) and the layout are remembered
// while the program runs.
#include "calculators/error_of_mean.h"
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class CalculationState;
struct WindowFlags;
class RandomGenerator;
struct Options;

class TErrorMeanDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 4480;
    static constexpr int kFormat0 = 4450;   // "X, Y, d_Y"; 4451 "X, d_X, Y, d_Y"
    static constexpr int kOpen = 17481;
    static constexpr int kView = 17482;
    static constexpr int kFileName = 17483;
    static constexpr int kColumns = 17485;
    static constexpr int kRows = 17486;
    static constexpr int kMeanCell0 = 4459;     // 4459..4462: <X>, stat, instr, Monte Carlo
    static constexpr int kSpreadCell0 = 4464;   // 4464..4467: Sig(X), stat, instr, Monte Carlo
    static constexpr int kMonteCarlo = 4452;
    static constexpr int kPlot = 4453;
    static constexpr int kSave = 4454;
    static constexpr int kHelp = 9;

    // options: the paths (results folder, the remembered file) and the format choice; state: the plot
    // windows'; random: the Monte Carlo's draws.
    TErrorMeanDlg(QWidget* parent, Options& options, CalculationState& state, WindowFlags& windows,
                  RandomGenerator& random);

    const ErrorOfMeanFile& file() const { return m_file; }
    const std::string& dataFile() const { return m_dataFile; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void FormatChanged();
    void CmOpen();
    void CmView();
    void CmMonteCarlo();
    void CmPlot();
    void CmSave();
    void ReadFile();
    void RefreshCells();
    void RememberFile();

    Options& m_options;
    CalculationState& m_state;
    WindowFlags& m_windows;
    RandomGenerator& m_random;
    ErrorOfMeanFile m_file;
    std::string m_dataFile;    // full name
    std::string m_shownName;   // without folder
    bool m_loaded = false;
    bool m_ready = false;
};

} // namespace zefo
