#pragma once
// "Ideal magnet - TRANSPORT formalism": a modeless utility window on an ideal bending magnet, quadrupole
// or sextupole. It shows the derived radius, focusing strengths and curvature while the user types, and on
// request lists the element's first- and second-order matrices in a text window. The record starts from its
// defaults each time the window opens.
#include "beamline/s_ideal_magnet.h"
#include "platform/ui/Dialog.h"

#include <QPointer>

#include <string>

namespace zefo {

class TListWin;

class TIdealMagnetDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18519;
    static constexpr int kModeGroup = 3481, kBending = 3483, kQuadrupole = 3484, kSextupole = 3485;
    static constexpr int kLength = 3482, kN = 3486, kBeta = 3487, kAngle = 3488, kHalfAperture = 3490,
                         kField = 3491, kBrho = 3492, kSecondOrder = 3497;
    static constexpr int kRadius = 3489, kStrength = 3493, kStrengthY = 3494, kCurvature = 3495,
                         kIndexLetter = 3510, kMatrices = 3496;
    static constexpr int kFirstPicture = 3477;   // 3477..3479, one per type
    static constexpr const char* kReportTitle =
        " Utility: The First- and Second-Order Matrix Elements for an Ideal Magnet";
    static constexpr const char* kHelpDocument = "doc/trans/trans2.pdf#page=15";

    // saveFolder: where the report window's saves start.
    TIdealMagnetDlg(QWidget* parent, int resourceId, std::string saveFolder);

    const s_ideal_magnet& record() const { return m_record; }
    // The last report window while it is open.
    TListWin* report() const;

protected:
    void SetupWindow() override;
    void CmOk() override;       // Calculate: the default button lists the matrices
    void CmCancel() override;   // Quit

private:
    void buildControls();
    void FillCells();
    void ReadCells();
    void Update();
    void ReportMatrices();
    void Help();

    s_ideal_magnet m_record;
    std::string m_saveFolder;
    bool m_ready = false;
    QPointer<TListWin> m_report;
};

} // namespace zefo
