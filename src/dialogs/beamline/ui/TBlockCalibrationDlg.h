#pragma once
// Chooses the calibration file (.cal) of a magnetic block: checks its header, shows its columns and rows,
// shows the file in a text window, and on OK stores the name in the block (relative to the calibrations
// folder when the file lies in it) or removes it. The block is untouched until OK.
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class BLOCK_Optic;

class TBlockCalibrationDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 17480;
    static constexpr int kOpenFile = 17481, kViewFile = 17482, kClear = 17495;
    static constexpr int kFileName = 17483, kColumns = 17485, kRows = 17486;

    // block: not owned. calibrationsFolder: where relative names live and the file dialog starts;
    // filesFolder: where the text window saves.
    TBlockCalibrationDlg(QWidget* parent, BLOCK_Optic& block, std::string calibrationsFolder,
                         std::string filesFolder = {}, int resource = kResource);
    ~TBlockCalibrationDlg() override;

    bool HasFile() const { return m_hasFile; }
    const std::string& FileName() const { return m_fileName; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void ReadHeader();
    void ShowFile();
    void CmOpenFile();
    void CmViewFile();
    void CmClear();

private:
    bool m_hasFile;
    std::string m_displayName;
    std::string m_fileName;
    std::string m_calibrationsFolder;
    std::string m_filesFolder;
    BLOCK_Optic& m_block;
    int m_rows = 0;
    int m_columns = 0;
    bool m_rowsRead = false;
};

} // namespace zefo
