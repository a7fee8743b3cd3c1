#pragma once
// "Excitation energy file": chooses, shows and clears the excitation-function file (".exfunc") of a catcher
// set-up. It works on a copy of the caller's model and hands the copy back only on OK; Cancel leaves the
// caller's model as it was. A file that fails to load is named in a box with the reason and shown as absent.
#include "platform/ui/Dialog.h"
#include "utilities/o_isol_catcher.h"

#include <functional>
#include <optional>
#include <string>

namespace zefo {

class TExcitationFileDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 17497;
    static constexpr int kFileName = 17483, kRows = 17486;
    static constexpr int kOpenFile = 17481, kViewFile = 17482, kClear = 17495;
    static constexpr const char* kAbsent = "--- absent ---";

    struct Services {
        // The file chosen in an open dialog that starts in folder; nothing when cancelled. Empty: the
        // program's file dialog.
        std::function<std::optional<std::string>(QWidget* parent, const std::string& folder)> chooseFile;
        // Shows the file at a full path in a text window. Empty: the program's text window.
        std::function<void(QWidget* parent, const std::string& path)> viewFile;
    };

    // model: the caller's (not owned), written on OK. crossSectionsFolder: where relative names lie.
    TExcitationFileDlg(QWidget* parent, o_isol_catcher& model, std::string crossSectionsFolder,
                       Services services = {}, int resource = kResource);

    const o_isol_catcher& workingModel() const { return m_working; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void ShowFile();
    void CmOpenFile();
    void CmViewFile();
    void CmClear();
    std::string fullName() const;

    o_isol_catcher m_working;
    o_isol_catcher& m_model;   // not owned
    std::string m_folder;
    Services m_services;
    bool m_fileLoaded;           // the working model holds a file
    std::string m_name;          // as stored: relative to the folder when the file lies there
    std::string m_display;       // the name without folder
};

} // namespace zefo
