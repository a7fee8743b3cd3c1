#pragma once
// "Compounds": the four sections of the installation's compound list (nuclear physics materials, plastics,
// liquids, gases), each in a list with an "Input" button that replaces the composition, state and density
// of the edited Compound with the chosen row and ends the dialog with IDOK. A list that cannot be read is
// reported ("Can't open file!", its path and why) and the dialog ends as cancelled; an empty section's
// "Input" is disabled.
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class Compound;

class TCompoundDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1034;
    static constexpr int kList0 = 17400;    // 17400 .. 17403
    static constexpr int kInput0 = 17404;   // 17404 .. 17407
    static constexpr int kListLength = 200;

    // listPath: the compound list file.
    TCompoundDlg(QWidget* parent, Compound& compound, std::string listPath, int resource = kResource);

protected:
    void SetupWindow() override;

private:
    void CmInput(int id);

    Compound& m_compound;   // not owned
    std::string m_listPath;
};

} // namespace zefo
