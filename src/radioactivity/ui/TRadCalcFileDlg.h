#pragma once
// "List of isotopes from file to implant in material": chooses, views, clears or writes the implanted-
// isotope list of the radiation-residue calculator. The list can be written from the rates of the isotopes
// stopped in the calculator's detector block. OK hands the chosen list to the calculator; Cancel counts the
// calculator's list again (and drops it when it can no longer be read).
#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

namespace zefo {

class Radiation;
struct FileDialogData;
struct ImplantedListState;

class TRadCalcFileDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 17478;

    // Control ids.
    static constexpr int kOpen = 17481, kView = 17482, kClear = 17495, kSave = 17392;
    static constexpr int kFileName = 17483, kRows = 17486;

    // chart: the chart chain whose slots the detector rates follow (not owned); detectorRates: pps per chart
    // slot, or null when the calculator has none (not owned); list: the calculator's list (not owned);
    // filesFolder: the user folder's "files", where relative list names lie.
    TRadCalcFileDlg(QWidget* parent, const Radiation* chart, const std::vector<double>* detectorRates,
                    ImplantedListState& list, std::string filesFolder, int resourceId = kResource);
    ~TRadCalcFileDlg() override;

    bool HasFile() const { return m_hasFile; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void ShowFileState();
    void CmOpenFile();
    void CmViewFile();
    void CmClear();
    void CmSaveDetectorList();
    bool hasDetectorRates() const;
    FileDialogData listDialogData() const;   // the open and save dialogs' start

    const Radiation* m_chart;                     // not owned
    const std::vector<double>* m_detectorRates;   // not owned
    ImplantedListState& m_list;
    std::string m_filesFolder;
    std::string m_fileName;      // the dialog's own copy: a full path
    std::string m_displayName;   // the file name without its folder
    bool m_hasFile = false;
};

} // namespace zefo
