#pragma once
// Base of the ion-optical blocks: a block with a transfer map. It holds the block's own first-order matrix
// and second-order set, the line's cumulative map up to and including the block (also with its input
// turned by the rotation blocks up to the block), the beam envelope behind the block, the higher-order
// elements read from a document, the block's charge-state setting (Z - Q of the setting fragment) and the
// settings that the block dialogs and the optics fit read. Category 3 (a rigidity setting of its own)
// unless the kind says 2. Its slits start in use, shown and symmetric about the axis.
//
// Coordinates x, a, y, b, l, d (0..5); element (i|j) is row i, column j. Units flag 0: mm, mrad, percent;
// 1: cm, mrad, percent. Own maps may be built in either; cumulative maps are always formed in unit 0.
#include "beamline/BLOCK.h"
#include "beamline/TDoubleListImp.h"
#include "beamline/s_fit_variable.h"
#include "numerics/BEAM.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <array>
#include <memory>

namespace zefo {

class Celement;
class Creglage;

class BLOCK_Optic : public BLOCK {
public:
    ~BLOCK_Optic() override;

    // The operations through which the program drives a block without knowing its kind.
    //
    // Rebuilds the own matrix from the block's parameters; remote marks a request of a batch job or of the
    // optics fit. True when the matrix was rebuilt; the base does nothing.
    virtual bool RecalculateMatrix(bool remote);
    // 0 section (matrix given or imported), 1 element (matrix calculated from the block's parameters);
    // element mode takes the quadrupoles out of the set-up picture.
    virtual void SetMatrixMode(int mode);
    virtual void TuneToMomentum(double momentum_MeVc);
    virtual void SetRigidity(double rigidity);
    // Tm for magnetic blocks, MJ/C for electric ones; 0 for a block without a setting. Blocks that take
    // their rigidity from the line compute it for the setting fragment (and may set the fragment's charge).
    virtual double GetRigidity();
    // Keep and give back the rigidity around scans that change it.
    virtual void SaveSetting();
    virtual void RestoreSetting();
    // The same for scopes that may nest (a charge-state search inside a target optimisation): the block has
    // one save slot, so only the outermost hold saves and only its release gives the setting back; an inner
    // scope cannot overwrite what an outer one must restore.
    void HoldSetting();
    void ReleaseSetting();

    // Charge-state setting: Z - Q of the setting fragment at the block, and the block's index in the
    // fragment's per-block charge states (-1: none; kept by the column layout pass).
    void SetChargeState(int zMinusQ) { m_zMinusQ = zMinusQ; }
    int GetChargeState() const { return m_zMinusQ; }
    // The saved copy of the Z - Q setting that searches over charge states put back when they end
    // (SaveBlockValue, RestoreBlockSavedValue).
    int GetSavedChargeState() const { return m_savedZMinusQ; }
    void SetSavedChargeState(int zMinusQ) { m_savedZMinusQ = zMinusQ; }
    // The charge state that the block's Z - Q gives the ion (the setting fragment as a rule): its Z less it.
    int ChargeStateFor(const Celement& ion) const;
    int GetChargeStateIndex() const { return m_chargeStateIndex; }
    void SetChargeStateIndex(int index) { m_chargeStateIndex = index; }
    // The ion takes as Q its per-block charge state at this block's index (its array sized to the line's
    // table first); without an entry for the index it keeps its charge.
    void GiveBlockChargeState(Creglage& ion) const;

    int GetMatrixMode() const { return m_matrixMode; }
    bool IsElement() const { return m_matrixMode == 1; }
    void SetSecondOrder(bool on) { m_secondOrder = on; }
    bool HasSecondOrderMatrix() const { return m_secondOrder; }
    void SetHighOrder(bool on) { m_highOrder = on; }
    bool HasHighOrderElements() const { return m_highOrder; }

    // File names, stored up to their first newline; null clears them and is what an unset name returns.
    void SetCalibrationFile(const char* text);
    const char* GetCalibrationFile() const { return m_calibrationFile.get(); }
    void ClearCalibrationFile() { m_calibrationFile.reset(); }
    // An outside map the matrix is linked to: while set, the matrix is frozen.
    void SetLinkedMapName(const char* text);
    const char* GetLinkedMapName() const { return m_linkedMap.get(); }
    void ClearLinkedMap() { m_linkedMap.reset(); }
    bool HasLinkedMap() const { return m_linkedMap != nullptr; }

    // The maps. The rotated-back cumulative matrix is the cumulative one times the rotation by minus the
    // frame rotation of the block (unit 0 always): where the line in front of the rotations is symmetric
    // about the axis, it is the line's matrix as the rotated elements see it.
    OPTICAL_MATRIX& OwnMatrix() { return m_own; }
    const OPTICAL_MATRIX& OwnMatrix() const { return m_own; }
    OPTICAL_MATRIX& CumulativeMatrix() { return m_cumulative; }
    const OPTICAL_MATRIX& CumulativeMatrix() const { return m_cumulative; }
    const OPTICAL_MATRIX& CumulativeRotatedBack() const { return m_rotatedBack; }
    SecondOrderSet& OwnSecondOrder() { return m_ownSecond; }
    const SecondOrderSet& OwnSecondOrder() const { return m_ownSecond; }
    SecondOrderSet& CumulativeSecondOrder() { return m_cumulativeSecond; }
    const SecondOrderSet& CumulativeSecondOrder() const { return m_cumulativeSecond; }
    HighOrderElementList& HighOrderElements() { return m_highOrderElements; }
    const HighOrderElementList& HighOrderElements() const { return m_highOrderElements; }

    // (x|d) (vertical false) or (y|d) (vertical true) of the own or the cumulative matrix; the guard lifts
    // an element below 1e-10 in magnitude to 1e-10 so that it can divide.
    double DispersionElement(bool vertical, bool cumulative) const;
    void SetDispersionElement(bool vertical, bool cumulative, double value);
    void GuardDispersionElement(bool vertical, bool cumulative);

    // Both order flags off, the twelve second-order matrices zero, no high-order elements. Always true.
    bool ClearHigherOrders();
    // 1, 2 with second order, and with the high-order flag at least 3 or the highest element order.
    int MatrixOrder() const;
    // Every map the block keeps (not the rotated-back matrix) to the units flag.
    void ConvertUnits(int unit);
    // After the own map was (re)built, in line order: cumulative = own x the previous optical block's
    // cumulative (own converted to unit 0, near-zero diagonal terms of a non-rotation block lifted to
    // 1e-10), the rotated-back matrix, the characteristic elements and the cumulative second order.
    void UpdateCumulativeMatrix();
    void UpdateCumulativeSecondOrder();
    // The own second-order set that, composed with the previous optical block's cumulative map, gives this
    // block's cumulative second order (for maps imported whole). Fitted from 21 test rays; false, and the
    // own set left as it was, when the rays do not determine the 21 coefficients of each output.
    [[nodiscard]] bool DeriveOwnSecondOrder();
    // The half-widths of the input beam carried through the cumulative matrix (each output the root of
    // the summed squares); kept as the block's envelope, with its radius sqrt(x^2 + y^2).
    const BEAM& TransportBeam(const BEAM& in);
    const BEAM& BeamEnvelope() const { return m_envelope; }
    double EnvelopeRadius() const { return m_envelopeRadius; }

    // What the dialogs and the line editor ask.
    bool IsLengthEditable() const;
    // The fit variables in use (which 0 "B", 1 "S", 2 both summed) of an element block without a linked
    // map; 0 otherwise.
    int FitVariables(int which) const;
    // 'E'/'S' (dipole-like), 'e'/'s' (others): element or section; 'm' for a matter block.
    char ModeLetter() const;
    bool IsAutoRecalculated() const;
    // Momentum (MeV/c) of the setting fragment at the block; 0 without a setting fragment.
    double SettingFragmentMomentum();

    // Dispersion quantities of plane 0 (x) or 1 (y): mm (mrad) per MeV/c, 100 D / P with the dispersion D
    // in mm (mrad) per percent; 0 for P not above 0.1 MeV/c. A momentum_MeVc not above 0 is replaced by the
    // block's central momentum of the ion for energy_MeVu and searchForward.
    double PositionPerMomentum(int plane, const Celement& ion, double momentum_MeVc,
                               double energy_MeVu = -1.0, bool searchForward = false);
    // From the line's dispersion; also kept as the block's last line position per momentum.
    double LinePositionPerMomentum(int plane, const Celement& ion, double momentum_MeVc,
                                   double energy_MeVu = -1.0, bool searchForward = false);
    double AnglePerMomentum(int plane, const Celement& ion, double momentum_MeVc, double energy_MeVu = -1.0,
                            bool searchForward = false);
    double RigidityOverDispersion(bool vertical, bool cumulative);
    double DispersionOverRigidity(bool vertical, bool cumulative);
    double GuardedRigidity();
    double MomentumOverDispersion(bool vertical, bool cumulative, const Celement& ion, double momentum_MeVc,
                                  double energy_MeVu = -1.0, bool searchForward = false);
    double DispersionOverMomentum(bool vertical, bool cumulative, const Celement& ion, double momentum_MeVc,
                                  double energy_MeVu = -1.0, bool searchForward = false);
    // The position (mm) in front of the block of a ray found at x_mm behind it with momentum deviation
    // dl_percent, from the own map, or where the own (x|x) vanishes from the line's maps.
    double PositionBeforeBlock(double x_mm, double dl_percent, int plane, const Celement& ion);
    double GetLinePositionPerMomentum(int plane) const { return m_linePositionPerMomentum[plane]; }

    // Characteristic elements, refreshed by UpdateCumulativeMatrix: entries 0-7 from the own matrix, 8-17
    // from the rotated-back cumulative one. The entry for plane p is the pair's first entry + p.
    enum CharacteristicEntry : int {
        kOwnPosition = 0,          // (x|x), (y|y)
        kOwnDispersion = 2,        // (x|d), (y|d)
        kOwnAngle = 4,             // (a|a), (b|b)
        kOwnAngleDispersion = 6,   // (a|d), (b|d)
        kLinePosition = 8,         // (x|x), (y|y)
        kLineDispersion = 12,      // (x|d), (y|d)
        kCharacteristicCount = 18,
    };
    double CharacteristicElement(int entry) const
    {
        return m_characteristic[static_cast<std::size_t>(entry)];
    }

    // Settings kept with the block.
    int GetAngularAcceptanceShape() const { return m_angularShape; }   // 0 rectangle, 1 ellipse
    void SetAngularAcceptanceShape(int shape) { m_angularShape = shape; }
    int GetQuadsBefore() const { return m_quadsBefore; }
    int GetQuadsAfter() const { return m_quadsAfter; }
    void SetQuadsBefore(int count) { m_quadsBefore = count; }
    void SetQuadsAfter(int count) { m_quadsAfter = count; }
    bool GetQuadsBeforeHidden() const { return m_quadsBeforeHidden; }
    bool GetQuadsAfterHidden() const { return m_quadsAfterHidden; }
    void SetQuadsBeforeHidden(bool hidden) { m_quadsBeforeHidden = hidden; }
    void SetQuadsAfterHidden(bool hidden) { m_quadsAfterHidden = hidden; }
    int GetCalibrationOption() const { return m_calibrationOption; }
    void SetCalibrationOption(int option) { m_calibrationOption = option; }
    double GetLengthCoefficient() const { return m_lengthCoefficient; }
    void SetLengthCoefficient(double coefficient) { m_lengthCoefficient = coefficient; }
    // 0 nothing, 1 keep the matrix and follow with the field, 2 keep the field and rebuild the matrix.
    int GetCalculateAuto() const { return m_calculateAuto; }
    void SetCalculateAuto(int mode) { m_calculateAuto = mode; }
    int GetRemotePermission() const { return m_remotePermission; }
    void SetRemotePermission(int permission) { m_remotePermission = permission; }
    // 0 the field ("B"), 1 the sextupole or second field ("S").
    s_fit_variable& FitVariable(int which) { return m_fit[which == 0 ? 0 : 1]; }
    const s_fit_variable& FitVariable(int which) const { return m_fit[which == 0 ? 0 : 1]; }
    double GetSavedRigidity() const { return m_savedRigidity; }

protected:
    // Unit maps, no higher orders, section mode.
    BLOCK_Optic(int kind, const char* name, BLOCK* insertAfter, BeamLine& line);

    // The own (x|d) or (y|d) the position quantities use for the ion; a Wien filter gives the dispersion
    // of the ion in its selection plane.
    virtual double OwnDispersionForIon(int plane, const Celement& ion);
    // Maps a kind keeps beside the base ones, converted with them.
    virtual void ConvertExtraMatrices(int unit);

    // The nearest enabled optical block in front of this one; null for the first.
    BLOCK_Optic* PreviousOpticalBlock() const;
    // B-rho (Tm) of the setting fragment at the block's own charge state: the fragment's Q becomes
    // Z - (the block's Z - Q) (blocks without a field of their own: rotations, shifts, constraints).
    double RigidityAtOwnChargeState();
    // The block's Z - Q becomes that of the nearest rigidity block at or before it, or without one the
    // setting fragment's Z less its first per-block charge state (blocks that follow the line's charge
    // state: drifts, bunchers). Only with a setting fragment.
    void FollowLineChargeState();
    // B-rho (Tm) of the setting fragment at the block after FollowLineChargeState; 0 without one.
    double RigidityAtLineChargeState();
    // Switches off what would make the block cut the beam: slits, apertures, drawing and angular
    // acceptances in both planes (blocks without a field).
    void StopCutting(bool apertures);

private:
    double momentumFor(const Celement& ion, double momentum_MeVc, double energy_MeVu, bool searchForward);
    double perMomentum(double D, const Celement& ion, double momentum_MeVc, double energy_MeVu,
                       bool searchForward);
    double& dispersionElement(bool vertical, bool cumulative);

    OPTICAL_MATRIX m_own;
    OPTICAL_MATRIX m_cumulative;
    OPTICAL_MATRIX m_rotatedBack;
    SecondOrderSet m_ownSecond;
    SecondOrderSet m_cumulativeSecond;
    BEAM m_envelope;
    double m_envelopeRadius = 0.0;   // mm
    HighOrderElementList m_highOrderElements;
    int m_angularShape = 1;
    int m_quadsBefore = 0;
    int m_quadsAfter = 0;
    bool m_quadsBeforeHidden = false;
    bool m_quadsAfterHidden = false;
    int m_calibrationOption = 0;
    double m_lengthCoefficient = 1.0;
    int m_calculateAuto = 1;
    int m_remotePermission = 0;
    double m_linePositionPerMomentum[2] = {0.0, 0.0};   // mm per MeV/c
    std::array<s_fit_variable, 2> m_fit{};
    std::unique_ptr<char[]> m_calibrationFile;   // null: no name
    std::unique_ptr<char[]> m_linkedMap;
    int m_chargeStateIndex = -1;
    int m_zMinusQ = 0;
    int m_savedZMinusQ = 0;
    double m_savedRigidity = 0.0;
    int m_settingHolds = 0;
    bool m_secondOrder = false;
    bool m_highOrder = false;
    int m_matrixMode = 0;
    std::array<double, kCharacteristicCount> m_characteristic{};
};

// The block as an optical block; null for null or a matter block. Categories 2 and 3 are given only by
// BLOCK_Optic's constructors, so the category decides.
inline BLOCK_Optic* AsOptic(BLOCK* block)
{
    return block && block->IsOptic() ? static_cast<BLOCK_Optic*>(block) : nullptr;
}
inline const BLOCK_Optic* AsOptic(const BLOCK* block)
{
    return block && block->IsOptic() ? static_cast<const BLOCK_Optic*>(block) : nullptr;
}

} // namespace zefo
