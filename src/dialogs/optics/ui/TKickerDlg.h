#pragma once
// The RF separator dialog: the field or the voltage between the plates (tied by the gap), the geometry
// (drift before, plates, drift after), the RF frequency (the beam's or its own) and phase shift, the
// separation plane and how the separator is tuned. For the setting fragment at three energies it shows the
// time of flight, RF phase and position behind the separator, the dispersion and the slit of the
// separation plane. Two buttons open the phase-shift profile and the intensity-and-purity optimisation.
// Every edit is written into the block at once; Cancel gives the remembered values and both slits back.
#include "dialogs/optics/rf_separator_table.h"
#include "beamline/s_slit_one.h"
#include "dialogs/optics/ui/TDOB.h"

#include <functional>

namespace zefo {

class BLOCK_Kicker;
class TGraph;

class TKickerDlg : public TDOB {
    Q_OBJECT
public:
    static constexpr int kResource = 18514;
    static constexpr int kMethodGroup = 576, kFieldLabel = 589, kVoltageLabel = 590;
    static constexpr int kGap = 18552, kLengthBefore = 14528, kPlateLength = 14529, kLengthAfter = 14530;
    static constexpr int kPhaseShift = 14531;
    static constexpr int kRfGroup = 14522, kBeamRf = 14523, kOwnRf = 14524, kRfFrequency = 14525,
                         kBeamFrequency = 14526;
    static constexpr int kPlaneGroup = 17487, kHorizontal = 17488, kVertical = 17489;
    static constexpr int kTuningGroup = 2807, kTunePosition = 2808, kTunePhase = 2809;
    static constexpr int kOptionGroup = 2820, kFirstOption = 2821, kSetSlits = 2831;
    static constexpr int kSlitCentre = 2800, kSlitHalfWidth = 2801, kDispersion = 598;
    static constexpr int kFirstEnergy = 14540, kFirstTime = 14543, kFirstPhase = 14546, kFirstPosition = 14549;
    static constexpr int kPhaseProfile = 14527, kOptimisation = 2830;
    static constexpr int kMainSetLogName = 19058;
    static constexpr const char* kHelpPage = "7_9/zefo++_7_6.pdf";
    static constexpr const char* kProfileTitle = "Spatial distribution after the RF separator";

    // What the optimisation asks of the program: the parameter dialog (its answer; IDOK starts the scan)
    // and the scan on the block (the main window's command with the block as the scanned one).
    struct Optimisation {
        std::function<int(QWidget* parent, BLOCK_Kicker& block, double maxDeflection_mm)> askParameters;
        std::function<void(BLOCK_Kicker& block)> runScan;
    };

    TKickerDlg(QWidget* parent, BLOCK_Kicker& block, int resourceId, Session& session, DialogOpener open,
               Optimisation optimisation);
    ~TKickerDlg() override;

    const RfSeparatorTable& table() const { return m_table; }
    // The last phase-shift profile window (owned by its parent; null before the first).
    TGraph* profileWindow() const { return m_profile; }

    // The largest deflection (mm) of the setting fragment at its mean energy over a turn of the phase shift
    // (91 phases from 0.001 to 359.999 degrees); the phase shift is given back.
    static double MaximumDeflection(BLOCK_Kicker& block, Creglage& fragment, double E, double T);

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    void SelectCalibrationOption() override;
    void OpenAcceptances() override;
    void Recalculate() override;
    void ShowValues() override;
    void Help() override;
    void ShowSectionControls() override;
    void ReadCalibrationValue(int row) override;

    void PlaneChanged();
    void GapChanged();
    void GeometryChanged();
    void RfModeChanged();
    void TuningModeChanged();
    void TuningOptionChanged();
    void EnableAutoSlits();
    void AutoSlitsChanged();
    void PlotPhaseProfile();
    void OpenOptimization();

private:
    // What Cancel gives back.
    struct Kept {
        int voltageMode = 1, plane = 1, tuningMode = 1, tuningOption = 1, ownFrequency = 0, setSlits = 1;
        double voltage = 0.0, field = 0.0, gap = 0.0, La = 0.0, L = 0.0, Lb = 0.0, phase = 0.0, frequency = 0.0;
    };

    void buildControls();
    void notifyParent();
    s_slit_one& separationSlit();

    BLOCK_Kicker& m_kicker;   // not owned
    Optimisation m_optimisation;
    Kept m_kept;
    s_slit_one m_slitX, m_slitY;   // both slits as they were at opening
    RfSeparatorTable m_table;
    TGraph* m_profile = nullptr;
};

} // namespace zefo
