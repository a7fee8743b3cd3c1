#pragma once
// "Calculations": the energies of one nucleus from each mass source (the three liquid-drop formulas, the
// database table and the user's table), chosen in a list. It keeps the nucleus it was opened on.
#include "nucdata/Celement.h"
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class TDBcalculDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1543;
    static constexpr int kSourceList = 16665, kHelpTopic = 18909;

    // userFile: the user's mass-excess file (its name is listed); formula: the formula in use (the list's
    // first choice); programFolder: where the help pages are.
    TDBcalculDlg(QWidget* parent, const Celement& nucleus, const std::string& userFile, int formula,
                 const std::string& programFolder, int resourceId = kResource);
    ~TDBcalculDlg() override;

    int source() const { return m_source; }
    void SourceChanged();
    void CmHelp();

protected:
    void SetupWindow() override;

private:
    void ShowValues();

    Celement m_nucleus;
    std::string m_userFile, m_programFolder;
    int m_formula = 0;
    int m_source = 0;
    bool m_ready = false;
};

} // namespace zefo
