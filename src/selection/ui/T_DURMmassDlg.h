#pragma once
// The dialog that converts an outside mass table of even-even nuclei (binding energies and pairing gaps)
// into a user mass-excess file (.zmx) next to it: the user opens the table, sees how many lines, comments
// and data rows it holds, may view it, and converts it. The file converted last is offered again the next
// time (the path record keeps it).
#include "platform/ui/Dialog.h"
#include "selection/DurmMassConverter.h"

#include <string>

class QLabel;

namespace zefo {

class TMyGlyphButton;
struct s_paths;

class T_DURMmassDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 17479;
    static constexpr int kFileName = 17483, kDataRows = 17486, kCommentLines = 17394, kTotalLines = 17393;
    static constexpr int CM_OPEN_FILE = 17481, CM_VIEW_FILE = 17482, CM_CLEAR = 17495, CM_OPEN_LINK = 9;
    static constexpr int kNameLimit = 200;   // characters of the file name shown
    // The site of the mass tables' publisher, opened by the link button.
    static constexpr const char* kPublisherSite = "https://www-astro.ulb.ac.be/bruslib/";

    // paths: the path record (not owned): its user folder, and the last converted table, which the dialog
    // starts with and a conversion replaces.
    T_DURMmassDlg(QWidget* parent, s_paths& paths, int resourceId = kResource);
    ~T_DURMmassDlg() override;

    void CmOpenFile();
    void CmViewFile();
    void CmClear();
    void CmConvert();
    void CmOpenLink();

    bool fileValid() const { return m_fileValid; }
    const std::string& fileName() const { return m_fileName; }
    const DurmFileCounts& counts() const { return m_converter.counts(); }

protected:
    void SetupWindow() override;
    void CmOk() override { CmConvert(); }   // the Convert button is the dialog's OK

private:
    void ShowFileInfo();
    // The file name made absolute against the user's "files" folder.
    std::string fullFileName() const;
    // Takes file as the table, counts its lines and shows what it holds.
    void takeFile(const std::string& file);

    s_paths& m_paths;
    std::string m_defaultFolder;   // the user's "files" folder
    std::string m_fileName;        // empty when none
    std::string m_displayName;     // without its folder, with extension
    bool m_fileValid = false;
    DurmMassConverter m_converter;
};

} // namespace zefo
