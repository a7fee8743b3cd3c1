#pragma once
// "Brho(Erho) Analyzer": where the rays of a beam with a momentum and a position spread leave a magnetic
// dipole or an electrostatic deflector, and where they are after a drift behind it; their shifts from the
// central trajectory, the local rigidity dispersion, and a plot of the geometry. Modeless. The geometry
// itself is utilities/brho_analyzer.h; this window reads the cells into it and shows its results.
//
// The analyzer works on its own copy of the projectile, slowed down by the line's target and stripper. The
// beam buttons edit that copy with the beam dialog; OK there also makes the program's current fragment the
// beam's nucleus, fully stripped.
#include "platform/ui/Dialog.h"
#include "utilities/brho_analyzer.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QLabel;

namespace zefo {

class Cproj;
class Session;
class TGraph;

class TBeamAnalyzer : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18800;
    static constexpr int kRadio0 = 18801;          // 18801-18804: Brho_0, B_0, Erho_0, E_0
    static constexpr int kSetting0 = 18805;        // 18805-18808: their edits
    static constexpr int kRadius = 18850, kPlotHalfWidth = 18851, kAngle = 18852;
    static constexpr int kShiftGroup = 18860, kUseDrift = 18861, kDriftLength = 18862;
    static constexpr int kProjectileButton = 18810, kEnergyButton = 18812, kSpreadButton = 18814,
                         kPositionButton = 18817;
    static constexpr int kBeamName = 18811, kEnergy = 18813, kMomentumSpread = 18815, kErhoSpread = 18816,
                         kPositionSpread = 18818;
    static constexpr int kBeamBrho = 18841, kBeamErho = 18842, kModeText = 18843;
    static constexpr int kShift0 = 18831;          // 18831-18839; momentum k, entry j at 18833 + 3k - j
    static constexpr int kBrhoDispersion = 18840, kErhoDispersion = 18844;
    static constexpr int kWarning = 18825;
    static constexpr int kCalculate = 18821, kPlot = 18820;

    // The beam dialog's answers as the analyzer reads them.
    static constexpr int kBeamOk = 1, kBeamPick = 2;
    // Opens the beam dialog on copy, with dX (mm) and dP/P (%) as its beam's x and d entries, which it may
    // change: kBeamOk, kBeamPick (the user wants to pick the nucleus on the chart), or anything else.
    using BeamEditor = std::function<int(Cproj& copy, double& dx_mm, double& dp_percent)>;

    // projectile: copied. session: read at set-up (line, target, stripper, beam) and written by the beam
    // dialog's OK (current fragment); must outlive the dialog.
    TBeamAnalyzer(QWidget* parent, Session& session, const Cproj& projectile, BeamEditor editBeam,
                  int resourceId = kResource);
    ~TBeamAnalyzer() override;

    static int ShiftCell(int k, int j) { return 18833 + 3 * k - j; }
    const BrhoAnalyzer& analyzer() const { return m_an; }
    const Cproj& beam() const { return *m_beam; }
    // The plot window of the last Plot, while it is open.
    TGraph* lastPlot() const;

protected:
    void SetupWindow() override;
    void CmOk() override;   // Enter calculates

private:
    void buildControls();
    void ShowBeam();
    void EvRigidityChoice();
    void SettingEdited(int index);
    void EvRadiusChange();
    void EvAngleChange();
    void EvUseDrift();
    void EvDriftLengthChange();
    void ClearResults();
    void CmBeam();
    void CmCalculate();
    void CmPlot();
    void ShowSettings();
    // The warning picture and the Calculate and Plot buttons after a change of the cells.
    void UpdateInputState();
    // The angle, the drift length and the chosen setting each hold one number.
    bool cellsValid() const;

    Session& m_session;
    BeamEditor m_editBeam;
    std::unique_ptr<Cproj> m_beam;
    BrhoAnalyzer m_an;
    int m_selected = 0;
    bool m_ready = false;
    bool m_radiusValid = true;
    std::string m_shownSetting[4];   // the setting cells' texts as the dialog last wrote them
    QLabel* m_warning = nullptr;  // child
    QPointer<QWidget> m_plot;   // the last plot window (a TGraph), while it is open
};

} // namespace zefo
