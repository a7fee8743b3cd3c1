#pragma once
// The solenoid dialog: the solenoid's geometry (its two halves, the coil length and effective radius),
// the constant MAconst that turns the coil current into a field, and the field B0 or the current I (the
// two rows of the base, one of them the input); the field direction, the soft-edge correction, the
// "non-drift" mode that centres the coil, and the quantity after a chosen later block that the block's
// automatic tuning minimises. It shows the setting fragment's beam in front of the solenoid, tunes the
// solenoid to it ("Previous") and plots the tuning quantity against the field
// (dialogs/optics/solenoid_tuning_scan.h).
#include "beamline/o_solenoid.h"
#include "dialogs/optics/ui/TDOB.h"

#include <QPointer>

#include <optional>
#include <string>
#include <vector>

namespace zefo {

class BLOCK_Sol;
class TGraph;

class TSolDlg : public TDOB {
    Q_OBJECT
public:
    static constexpr int kResource = 18515;
    static constexpr int kRowGroup = 582;
    static constexpr int kFirstHalf = 14867, kSecondHalf = 14868, kCoilLength = 14865, kEffectiveRadius = 14866,
                         kMAconst = 14875;
    static constexpr int kMA = 14876, kBlockLength = 14857, kVolume = 2871, kVolumeOverBrho = 2872,
                         kBeamMethod = 2870, kFirstMean = 2850, kFirstSigma = 2860;
    static constexpr int kSoftEdge = 14794, kDirectionGroup = 14890, kPositive = 14891, kNegative = 14892;
    static constexpr int kGlobalMatrix = 14888, kTuningParameter = 14887, kNonDrift = 14889, kReferenceBlock = 102;
    static constexpr int kPlotTuning = 14886;
    static constexpr const char* kHelpPage = "8_3/SolenoidBlock_v8_3_58.pdf";
    static constexpr const char* kGeometryText = "Check geometry consistency!\n\nCells: 1st and 2nd halfs,\n vs. Coil lengths";
    static constexpr const char* kGeometryCaption = "Error is the Solenoid Geometry!";

    TSolDlg(QWidget* parent, BLOCK_Sol& block, int resourceId, Session& session, DialogOpener open);

    // The tuning window of the last plot (null before, after ESC or once closed).
    TGraph* tuningWindow() const;
    double incomingEnergy() const { return m_E; }
    BLOCK* referenceBlock() const { return m_reference; }

    void PlotTuning();
    // False (with the message) when half the coil is longer than either half of the solenoid.
    bool CheckGeometry();

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    void SelectCalibrationOption() override;
    void OpenOpticalMatrix() override;
    void Recalculate() override;   // "Previous": tuned to the setting fragment's momentum
    void ShowValues() override;
    void Help() override;
    void ShowSectionControls() override;
    void ReadCalibrationValue(int row) override;

    void GeometryChanged();
    void NonDriftModeChanged();
    void ReferenceBlockChanged();
    void TuningChanged();
    void SoftEdgeChanged();
    void DirectionChanged();
    void ShowIncomingBeam();

private:
    void buildControls();
    void notifyParent();

    BLOCK_Sol& m_sol;   // not owned
    o_solenoid m_keptModel;
    int m_keptSoftEdge = 1, m_keptDirection = 1, m_keptGlobal = 1, m_keptTuning = 0, m_keptNonDrift = 0;
    std::optional<std::string> m_keptReference;   // the stored name, kept even for a block not in the line
    BLOCK* m_reference = nullptr;       // not owned
    std::vector<BLOCK*> m_candidates;   // the blocks of combo 102, the solenoid first
    double m_E = 0.0, m_dE = 0.0, m_P = 0.0, m_dP = 0.0;   // MeV/u, MeV/u, MeV/c, percent
    QPointer<QWidget> m_tuningWindow;
};

} // namespace zefo
