#pragma once
// "Cross section file": the user cross sections in memory and their file. The user chooses a file
// (Browse), reads it into memory (Load), looks at it (View), writes the list with a comment (Save As),
// edits single values (the cross-section values dialog), clears the list, copies the cross sections of the
// current calculation into it and plots it on the chart of nuclides; the switches set how files are read,
// how a document keeps them and whether plots show them. What it shows and does comes from
// CsFileDialogModel (dialogs/fission/CsFileDialogModel.h).
//
// Modal. The list and its file name change at once and stay changed; Cancel only puts the switches back.
// Either way, when the list changed what the rates depend on, the main window forgets its rates and
// calculations (26208, 28877).
#include "dialogs/fission/CsFileDialogModel.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <string>

namespace zefo {

class CSfile;
struct Options;

class TCSfileDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 5700;
    static constexpr int kHelp = 9;
    static constexpr int kHelpTopic = 18018;

    struct Services {
        CalculatedCrossSectionSource calculated;            // empty: nothing to copy
        std::function<void(QWidget* parent)> plot;           // the list in memory on the chart of nuclides
        std::function<int(QWidget* parent)> valuesDialog;    // the cross-section values dialog, modally
        // The comments dialog (several lines) on the text; IDOK when the text is to be used.
        std::function<int(QWidget* parent, std::string& text)> editComment;
        std::function<void()> help;
    };

    // options: folders, current mechanism, option groups; file: the user cross sections (both not owned).
    TCSfileDlg(QWidget* parent, Options& options, CSfile& file, Services services);
    ~TCSfileDlg() override;

    const CsFileDialogModel& Model() const { return m_model; }

    void CmBrowse();
    void CmLoad();
    void CmView();
    void CmSaveAs();
    void CmRemoveAll();
    void CmValuesDialog();
    void CmCopyCalculated();
    void CmPlot();
    void CmHelp();
    void SettingChanged();

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void showState();
    void sendToMainWindow(const std::vector<int>& commands);

    Options& m_options;
    CSfile& m_file;
    CsFileDialogModel m_model;
    Services m_services;
};

} // namespace zefo
