#pragma once
// "File with initial settings for the Evaporation calculator  (CSEV)": chooses the evaporation input list
// that the evaporation calculator starts from, shows its statistics (calculators/csev_statistics.h), views
// it as text, plots its cross sections and sets whether the calculator names its output files after it.
// "Calculate" (OK) is enabled exactly when the file could be read; a file that cannot be read says why in
// the line below the statistics. Modal.
#include "base/file_support.h"
#include "calculators/pickup_channels.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <string>

namespace zefo {

struct Options;

class TEvapCalcFileDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1087;
    static constexpr int kFileLine = 1644;
    static constexpr int kBrowse = 1645;
    static constexpr int kView = 5965;
    static constexpr int kPlot = 5864;
    static constexpr int kCount = 18652;
    static constexpr int kSum = 18654;
    static constexpr int kAutoRename = 18655;
    static constexpr const char* kReasonLine = "listReason";   // object name of the line that says why

    struct Services {
        std::function<void(const std::string& path)> view;             // a text window on the file
        std::function<void(const std::string& path, int mode)> plot;   // chart plot, mode 1
        std::string crossSectionsFolder;   // where Browse starts; names there are kept relative
    };

    // statistics: the caller's record, filled from the file (not owned). The list name is the options'
    // evaporation input file; the rename flag is kept in the options' calculator memory.
    TEvapCalcFileDlg(QWidget* parent, s_pickup_statistics& statistics, Options& options, Services services,
                     int resource = kResource);
    // With a record of its own (opened from the dialog registry).
    TEvapCalcFileDlg(QWidget* parent, Options& options, Services services);

    bool fileSet() const { return m_fileSet; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void ReadStatistics();
    void ShowState();
    void CmBrowse();
    void CmView();
    void CmPlot();
    std::string absoluteName() const;

    s_pickup_statistics m_ownStatistics;
    s_pickup_statistics& m_statistics;   // not owned (or m_ownStatistics)
    Options& m_options;
    Services m_services;
    FileDialogData m_files;
    std::string m_reason;
    bool m_fileSet = false;
    bool m_ready = false;
};

} // namespace zefo
