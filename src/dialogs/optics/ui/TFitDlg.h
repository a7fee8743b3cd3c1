#pragma once
// The fitting-constraint block's dialog: the block's cumulative first-order matrix and the beam it
// transports (the optical-matrix-and-beam dialog it is built on), with the constraint the optics fit
// reads from the block: the element (a first-order element, a beam coordinate at the block or a
// second-order element), equal to / lower limit / upper limit, the desired value and accuracy, whether
// it is used, and its name. Every edit reaches the block at once; Cancel gives back the constraint and
// the name the block had at set-up. The card the constraint makes in TRANSPORT notation is shown as it
// changes; two text windows list the matrices at the block, plain or scaled by the beam with their
// aberration analysis.
#include "dialogs/beamline/ui/TOpticMatrixAndBeamDlg.h"
#include "dialogs/optics/ui/TDOB.h"

#include <string>

namespace zefo {

class BLOCK_Fit;
class Session;

class TFitDlg : public TOpticMatrixAndBeamDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18525;
    static constexpr int kElementGroup = 11306, kFirstElementRadio = 11401;   // 11401-11444: elements 0-43
    static constexpr int kKind = 11307, kValue = 11300, kAccuracy = 11301, kName = 11305, kActive = 11450;
    static constexpr int kCard = 11302, kSecondOrderI = 11463, kSecondOrderJ = 11464, kSecondOrderK = 11465;
    static constexpr int kSecondOrderValue = 11461, kAberration = 11462, kRadius = 1299, kRadiusUnit = 1255;
    static constexpr int kTypicalConstraints = 11304, kAberrationList = 11467, kSecondOrderMaps = 11468,
                         kInitialBeam = 11469;
    static constexpr int kBeamOptimumDialog = 1092;
    static constexpr int kConstraintsPicture = 8;
    static constexpr const char* kHelpDocument = "9_10/9_10_minimization.pdf#page=6";

    TFitDlg(QWidget* parent, BLOCK_Fit& block, int resourceId, Session& session, TDOB::DialogOpener open);

    const BEAM& ShownBeam() const { return m_beam; }

protected:
    void SetupWindow() override;
    // The units switch: the base's, then the beam and the constraint in the new unit.
    void CmUnits() override;
    void CmOk() override;
    void CmCancel() override;
    virtual void Help();

    // The transported beam (matrix shown times the initial beam, in the unit shown) into its statics.
    void UpdateBeam();
    void ShowConstraint();
    void ConstraintChanged();
    void KindChanged();
    void ElementChanged();
    void ShowTypicalConstraints();
    void ChooseInitialBeam();
    // The block's cumulative matrices in a text window, scaled by the initial beam with aberrations.
    void ListMatrices(bool aberrations);

private:
    void buildControls();
    BEAM shownInitialBeam() const;

    BLOCK_Fit& m_block;   // not owned
    Session& m_session;
    TDOB::DialogOpener m_open;
    BEAM* m_initialBeam;   // not owned: the program's beam of the optics
    BEAM m_beam;           // transported, in the unit shown
    bool m_fitReady = false;
    // The constraint and name at set-up, for Cancel.
    int m_keptElement = 0, m_keptKind = 0, m_keptSecondOrder = 0;
    bool m_keptActive = true;
    double m_keptValue = 0.0, m_keptAccuracy = 0.0;
    std::string m_keptName;
    bool m_keptUserName = false;
};

} // namespace zefo
