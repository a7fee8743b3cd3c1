#pragma once
// The question before a rigidity scan: the nucleus with its charge states, the rigidity range of the scan
// (9666, 9667, Tm) and, optionally, a rectangle of nuclei whose background rate the scan computes too
// (7176 switches it on; 7170 and 7171 choose its corners, 7172..7175 show Z min, N min, Z max, N max;
// 7177 transports the beam as well when it lies outside the rectangle). 9671 opens the options of the
// target optimisation.
//
// The caller's range and area record are written only when OK accepts the nucleus and the range (no
// negative limit, the minimum not above the maximum: refused in a box naming the field); a refusal or
// Cancel leaves them as they were. With the background rate on, OK also makes the rectangle the area of
// nuclei of the session's calculation (upper corner first).
#include "nucdata/Celement.h"
#include "selection/scan_settings.h"
#include "selection/ui/TCN2Dlg.h"

#include <functional>

namespace zefo {

class Session;

class TCNscanDlg : public TCN2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1048;   // "Brho Scanning"
    static constexpr int kMinimum = 9666, kMaximum = 9667;
    static constexpr int kFirstCorner = 7170, kSecondCorner = 7171;
    static constexpr int kZMinimum = 7172, kNMinimum = 7173, kZMaximum = 7174, kNMaximum = 7175;
    static constexpr int kBackgroundRate = 7176, kBeamOutside = 7177;
    static constexpr int kTargetOptions = 9671;
    static constexpr int kTargetOptionsDialog = 1085;   // "Target optimization options"

    // Opens a dialog of the program by resource, modally, with this dialog as parent; its answer.
    using DialogOpener = std::function<int(int resource)>;

    // brhoMin_Tm, brhoMax_Tm, area: the caller's (read now, written on an accepted OK; not owned).
    TCNscanDlg(QWidget* parent, Session& session, Creglage& fragment, int mode, int* resultCode,
               double& brhoMin_Tm, double& brhoMax_Tm, ScanArea::Record& area, int resourceId = kResource);
    ~TCNscanDlg() override;

    // Who opens the target-optimisation options (the program's dialog registry). Without one, 9671 is greyed.
    void SetDialogOpener(DialogOpener opener) { m_opener = std::move(opener); }

    const ScanRectangle& Rectangle() const { return m_rectangle; }

protected:
    // The session whose options, data and line the dialog reads (the base needs less).
    Session& session() const { return m_session; }
    void SetupWindow() override;
    // The range cells besides the numbers: no negative limit, the minimum not above the maximum.
    bool CanClose() override;
    void CmOk() override;

private:
    void ShowRectangle();
    void BackgroundRateChanged();
    void ChooseCorner(int which);
    void CmTargetOptions();

    Session& m_session;   // not owned
    double& m_brhoMin;            // not owned
    double& m_brhoMax;            // not owned
    ScanArea::Record& m_callerArea;   // not owned
    ScanArea::Record m_area;      // the dialog's copy
    Celement m_corners[2];
    ScanRectangle m_rectangle;
    bool m_armed = false;
    DialogOpener m_opener;
};

} // namespace zefo
