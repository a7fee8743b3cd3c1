#pragma once
// "Excitation functions plot (fission)": how the excitation functions of the fission fragments of the
// current fragment's element are drawn. "Show" chooses the final results only (0) or also the intermediate
// results without odd-even corrections and neutron evaporation (1); "Number of Isotopes" all isotopes of
// the element (0) or the count chosen in the list (1..19). The intermediate results are drawn for the
// setting fragment alone, so they force the count to 1 and grey the count controls.
//
// Each click writes the results mode and the count to the caller's values at once (Cancel keeps them);
// OK also takes the count from the list.
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class T_NI_Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11302;
    static constexpr int kFragmentName = 11340;
    static constexpr int kShowGroup = 11341, kFinalOnly = 11342, kWithIntermediate = 11343;
    static constexpr int kCountGroup = 11344, kAllIsotopes = 11345, kUsersNumber = 11346;
    static constexpr int kCountList = 11347;
    static constexpr int kMaxIsotopes = 19;

    // resultsMode, isotopeCount: the caller's values, kept for the program's run (not owned).
    // fragmentName: the name of the current fragment shown at the top.
    T_NI_Dlg(QWidget* parent, int* resultsMode, int* isotopeCount, std::string fragmentName,
             int resource = kResource);
    ~T_NI_Dlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void ApplyCoupling();

    int* m_resultsMode;
    int* m_isotopeCount;
    std::string m_fragmentName;
    bool m_ready = false;   // clear while the controls are filled and while a click is handled
};

} // namespace zefo
