#pragma once
// A solenoid (kind 15): a block whose matrix is the solenoid model's for the setting fragment, rebuilt
// whenever the line is recalculated, because it depends on the ion. Its field can be tuned so that a chosen
// quantity of the beam at a later reference block (a beam size, a centroid or a matrix element) is
// smallest; the reference is kept by name through the ClassCalculateForBlock mix-in.
//
// The beams of the tuning: the input sigmas and centroids (x, a, y, b, l, d in mm, mrad, percent) in front
// of the solenoid, and the output ones behind the reference block, whose fifth and sixth elements hold the
// radius sqrt(x^2 + y^2) and the radial angle sqrt(a^2 + b^2).
#include "beamline/BLOCK_Optic.h"
#include "beamline/ClassCalculateForBlock.h"
#include "beamline/o_solenoid.h"
#include "numerics/BEAM.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <algorithm>

namespace zefo {

class Cproj;
class Creglage;

class BLOCK_Sol : public BLOCK_Optic, public o_solenoid, public ClassCalculateForBlock {
public:
    static constexpr int kTuningOptions = 28;

    // Element mode; slits and angular acceptances off in both planes; length coefficient 0.6.
    BLOCK_Sol(const char* name, BLOCK* insertAfter, BeamLine& line);
    ~BLOCK_Sol() override;

    // The solenoid's total length, when the block is enabled or with the flag; also sets the length
    // coefficient to CoilLength / length.
    double GetLength(bool includeDisabled) const override;
    // The block length is the solenoid's total length whatever is asked.
    void SetLength(double length_m, bool noRebuild) override;
    // Rebuilds the matrix for the setting fragment, except on a remote request while the block is not
    // recalculated automatically.
    bool RecalculateMatrix(bool remote) override;
    void SetMatrixMode(int) override {}
    // Sets the field that minimises the chosen quantity for the setting fragment at this momentum (MeV/c),
    // then recalculates the line.
    void TuneToMomentum(double momentum_MeVc) override;
    // B-rho (Tm) of the setting fragment at the block, at Z minus the block's Z - Q.
    double GetRigidity() override;

    // The own matrix for the particle, or without one for the setting fragment at the block's charge state
    // and its energy behind the previous enabled block.
    void UpdateMatrix(const Cproj* particle);
    // The own matrix for the particle at its charge state for this block, at the energy (MeV/u).
    void UpdateMatrixFor(Creglage& particle, double energy_MeVu);
    // The system matrix from the solenoid's entrance (or, with the start-from-line flag, from the start of
    // the line) to the end of the reference block when it follows the solenoid (else to the solenoid's
    // end), and the input beams carried through it into the output beams.
    void TransportToReference(Creglage& particle, double energy_MeVu, bool recompute, BLOCK* reference);
    // The setting fragment's beam in front of the solenoid: from its distributions at the previous block
    // after a transport (true), else from the line calculation and the global beam (false). Fills the input
    // beams; the momentum spread comes back in percent of the momentum.
    bool PrepareInputBeams(double& energy_MeVu, double& energySpread_MeVu, double& momentum_MeVc,
                           double& momentumSpread_percent);
    // The absolute value of the tuning option's quantity after TransportToReference.
    double TuningQuantity() const;

    int GetPolarity() const { return m_polarity; }
    void SetPolarity(int polarity) { m_polarity = polarity; }
    bool GetEdgeCorrection() const { return m_edgeCorrection != 0; }
    void SetEdgeCorrection(bool on) { m_edgeCorrection = on ? 1 : 0; }
    bool GetStartFromLine() const { return m_startFromLine != 0; }
    void SetStartFromLine(bool on) { m_startFromLine = on ? 1 : 0; }
    int GetTuningOption() const { return m_tuningOption; }
    // A parameter outside 0..27 (a damaged document) is taken as the nearest one.
    void SetTuningOption(int option) { m_tuningOption = std::clamp(option, 0, kTuningOptions - 1); }
    int GetDisplaySwitch() const { return m_displaySwitch; }
    void SetDisplaySwitch(int value) { m_displaySwitch = value; }

    BEAM& InputSigmas() { return m_inputSigmas; }
    BEAM& InputCentroids() { return m_inputCentroids; }
    const BEAM& OutputSigmas() const { return m_outputSigmas; }
    const BEAM& OutputCentroids() const { return m_outputCentroids; }
    const OPTICAL_MATRIX& SystemMatrix() const { return m_system; }

private:
    int m_polarity = 1;
    int m_edgeCorrection = 1;
    int m_startFromLine = 1;
    int m_tuningOption = 0;
    int m_displaySwitch = 0;
    BEAM m_inputSigmas;
    BEAM m_inputCentroids;
    BEAM m_outputSigmas;
    BEAM m_outputCentroids;
    OPTICAL_MATRIX m_system;
};

} // namespace zefo
