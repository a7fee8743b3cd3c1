#pragma once
// "Input ions rays from file emitted from target": the choice of the input-rays file the Monte Carlo starts
// its rays from. Open (17481) counts the file chosen in the open dialog, View (17482) shows it in a text
// window, Clear (17495) forgets it; the name (17483) and the rows (17486), comments (17394) and total lines
// (17393) of the count are shown. OK stores the file and its count in the edited choice; Cancel leaves it
// (forgetting only a file that no longer opens). Help (9) opens the page of the input-rays file.
#include "dialogs/montecarlo/input_rays_choice.h"
#include "platform/ui/Dialog.h"

#include <filesystem>
#include <string>

namespace zefo {

class TMC_OutsideFileDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 17487;
    static constexpr int kOpen = 17481;
    static constexpr int kView = 17482;
    static constexpr int kClear = 17495;
    static constexpr int kFileName = 17483;
    static constexpr int kRows = 17486;
    static constexpr int kComments = 17394;
    static constexpr int kTotal = 17393;
    static constexpr int kHelp = 9;
    static constexpr const char* kHelpPage = "9_6/9_6_23.pdf";

    // file and count: the program's choice, edited (not owned); filesFolder: the user folder's "files"
    // folder.
    TMC_OutsideFileDlg(QWidget* parent, std::string& file, int& count, std::filesystem::path filesFolder);

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void showState();
    void CmOpen();
    void CmView();
    void CmClear();

    void store(const InputRaysChoice& choice);

    std::string& m_file;
    int& m_count;
    std::filesystem::path m_filesFolder;
    InputRaysFileModel m_model;
};

} // namespace zefo
