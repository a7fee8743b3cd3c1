#pragma once
// "List of isotopes from file to produce inside target": the isotope list a Monte Carlo run of source
// mode 2 traces. Open (17481) reads a list file into the store's Monte Carlo list and reports the reading,
// View (17482) shows the file, Clear (17495) forgets the file (the list stays), Save (17392) writes the
// calculated fragments to a list file and lists them. The name (17483) and the number of listed isotopes
// (17486) are shown. OK keeps the file as the program's list file; Cancel reads the former one again.
#include "dialogs/montecarlo/isotope_list_file.h"
#include "platform/ui/Dialog.h"

#include <filesystem>
#include <string>

namespace zefo {

class Ccalc;
class CalculatedFragmentStore;

class TMC_ListFileDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 17391;
    static constexpr int kOpen = 17481;
    static constexpr int kView = 17482;
    static constexpr int kClear = 17495;
    static constexpr int kSave = 17392;
    static constexpr int kFileName = 17483;
    static constexpr int kRows = 17486;

    // file: the program's list file (edited, not owned); store: the fragment store whose Monte Carlo list
    // is read; work: the record the list's entries are made from; filesFolder: the user's "files" folder.
    TMC_ListFileDlg(QWidget* parent, std::string& file, CalculatedFragmentStore& store, const Ccalc& work,
                    std::filesystem::path filesFolder);
    ~TMC_ListFileDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void refresh();
    void CmOpen();
    void CmView();
    void CmClear();
    void SaveCalculatedIsotopes();

    std::string& m_file;
    CalculatedFragmentStore& m_store;
    std::unique_ptr<Ccalc> m_work;
    std::filesystem::path m_filesFolder;
    IsotopeListFileModel m_model;
};

// Reads the list file into the store as the dialog does, with the report window (a child of parent).
// -1 when the file could not be opened.
int ReadIsotopeList(QWidget* parent, CalculatedFragmentStore& store, const Ccalc& work,
                    const std::filesystem::path& file, const std::string& saveFolder);

} // namespace zefo
