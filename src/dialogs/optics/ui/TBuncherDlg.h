#pragma once
// The RF buncher dialog: the buncher's field or voltage (the two rows of the base), the drift before the
// gap, the gap and the drift after it, the RF phase shift and frequency (the beam's or its own), the
// transit-time factor (parameterised or given) and the energy-spread measure the tuning minimises. For
// the setting fragment at the entrance it shows, at <E> - dE, <E> and <E> + dE, the time and RF phase at
// the middle of the gap and the energy behind the buncher. Two tools look for the phase, and the phase
// and voltage, of least energy spread (dialogs/optics/buncher_phase_scan.h); "Previous" tunes the block
// and sets the phase of least spread.
#include "dialogs/optics/buncher_phase_scan.h"
#include "dialogs/optics/buncher_table.h"
#include "dialogs/optics/ui/TDOB.h"

#include <QPointer>

#include <optional>

namespace zefo {

class BLOCK_Buncher;
class TGraph;

class TBuncherDlg : public TDOB {
    Q_OBJECT
public:
    static constexpr int kResource = 18520;
    static constexpr int kMethodGroup = 576, kFieldLabel = 589, kVoltageLabel = 590;
    static constexpr int kLengthBefore = 14528, kGap = 14529, kLengthAfter = 14530, kPhaseShift = 14531;
    static constexpr int kRfGroup = 14522, kBeamRf = 14523, kOwnRf = 14524, kRfFrequency = 14525,
                         kBeamRfFrequency = 14526;
    static constexpr int kTtfGroup = 2833, kTtfParameterised = 2834, kTtfManual = 2835, kTtfComputed = 2836,
                         kTtfValue = 2837;
    static constexpr int kSpreadMode = 2842, kPlots = 14527, kOptimise = 2830, kOptimisationUtility = 2843;
    // The table: entrance energies, times and phases at the middle of the gap, energies behind the block.
    static constexpr int kFirstEnergy = 14540, kFirstTime = 14543, kFirstPhase = 14546, kFirstAfter = 14549;
    // The phase of least spread of the last scan ("no valid phase" when none had a value).
    static constexpr int kMinimumPhase = 14552;
    static constexpr const char* kHelpPage = "9_4/buncher/9_4_87_buncher.pdf";

    TBuncherDlg(QWidget* parent, BLOCK_Buncher& block, int resourceId, Session& session, DialogOpener open);

    // The entrance values computed at opening.
    const BuncherEntrance& entrance() const { return m_entrance; }
    const std::optional<double>& minimumPhase() const { return m_minimumPhase; }
    // The windows of the last phase scan with plots and of the last map (null before, or after ESC).
    TGraph* phaseScanWindow() const;
    TGraph* mapWindow() const;

    // The scan (with or without its window); always sets the phase of least spread.
    void PhaseScan(bool plots);
    void OptimisePhaseAndVoltage();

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

    void GapChanged();
    void DriftsChanged();
    void RfModeChanged();
    void TtfModeChanged();
    void SpreadModeChanged();

private:
    struct Kept {
        int voltageMode = 1;
        double voltage = 0.0, field = 0.0, La = 0.0, gap = 0.0, Lb = 0.0, phase = 0.0;
        int rfMode = 0;
        double rf = 0.0;
        int ttfMode = 1;
        double ttf = 1.0;
        int spreadMode = 2;
    };

    void buildControls();
    void showMinimumPhase();
    void notifyParent();

    BLOCK_Buncher& m_buncher;   // not owned
    Kept m_kept;
    BuncherEntrance m_entrance;
    std::optional<double> m_minimumPhase;
    QPointer<QWidget> m_scanWindow;   // the windows close and delete themselves
    QPointer<QWidget> m_mapWindow;
};

} // namespace zefo
