#pragma once
// The question before a gas-pressure scan: the nucleus with its charge states, the pressure range (9666,
// 9667, Torr) and the gas-filled separator to scan, chosen in list 5694 among the enabled ones behind the
// stripper. The caller's range and separator index (the position in that list, -1 when the line has
// none) are written only when OK accepts the nucleus and the range (no negative limit, the minimum not
// above the maximum: refused in a box naming the field).
#include "selection/ui/TCN2Dlg.h"

namespace zefo {

class Session;

class TCNpresureDlg : public TCN2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1049;
    static constexpr int kMinimum = 9666, kMaximum = 9667;
    static constexpr int kSeparatorList = 5694;

    // pressureMin_Torr, pressureMax_Torr, separator: the caller's (read now, written on an accepted OK;
    // not owned).
    TCNpresureDlg(QWidget* parent, Session& session, Creglage& fragment, int mode, int* resultCode,
                  double& pressureMin_Torr, double& pressureMax_Torr, int& separator, int resourceId = kResource);
    ~TCNpresureDlg() override;

protected:
    // The session whose options, data and line the dialog reads (the base needs less).
    Session& session() const { return m_session; }
    void SetupWindow() override;
    // The range cells besides the numbers: no negative limit, the minimum not above the maximum.
    bool CanClose() override;
    void CmOk() override;

private:
    Session& m_session;   // not owned
    double& m_pressureMin;   // not owned
    double& m_pressureMax;   // not owned
    int& m_separator;        // not owned
    QComboBox* m_separators = nullptr;   // child
};

} // namespace zefo
