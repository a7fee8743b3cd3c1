#pragma once
// An RF separator (kind 13): a pair of electrodes with a radio-frequency transverse electric field between
// a drift before ("La") and a drift after ("Lb") them. An ion is kicked by the field at the phase of its
// arrival, so that ions of different velocities land at different places in the deflection plane, where
// the block's slit picks the wanted ones. The block computes that deflection for any ion, finds the phase
// that puts the setting fragment where wanted and positions the slit. It has no rigidity of its own and its
// matrix stays the unit matrix; its length is always the sum of its three parts.
//
// Units: lengths m, gap mm, field kV/m, voltage kV, frequency MHz, phase degrees, times ns, energies MeV/u,
// deflections mm.
#include "beamline/BLOCK_Optic.h"
#include "beamline/RfSettings.h"
#include "beamline/s_slit_one.h"

namespace zefo {

class Creglage;

class BLOCK_Kicker : public BLOCK_Optic {
public:
    // How the kick moves a fragment in the deflection plane as a line in its momentum p (MeV/c), written by
    // the transport's slit step for the fragment in hand and applied by its slit (position) and optics
    // (angle) steps: position p * positionSlope + positionOffset, angle p * angleSlope + angleOffset, and
    // the part of the kick spread that the line does not follow.
    struct KickCoefficients {
        double positionSlope = 0.0;    // mm per MeV/c
        double positionOffset = 0.0;   // mm
        double residualSpread = 0.0;   // mm
        double angleSlope = 0.0;       // mrad per MeV/c
        double angleOffset = 0.0;      // mrad
        bool operator==(const KickCoefficients&) const = default;
    };

    // "TuneOnPosition": where the phase search puts the setting fragment.
    enum TuneTarget : int {
        kRisingZero = 0,     // a quarter period after the peak, slit on the axis
        kFallingZero = 1,    // a quarter period after the valley, slit on the axis
        kValley = 2,         // deflection minimum, slit on it
        kPeak = 3,           // deflection maximum, slit on it
        kSlitFromPeak = 4,   // the phase that puts the fragment on the slit centre, searched from the peak
        kSlitFromValley = 5, // the same, searched from the valley
    };

    BLOCK_Kicker(const char* name, BLOCK* insertAfter, BeamLine& line);

    // The momentum is that of the previous enabled block.
    double CentralMomentum(const Celement& ion, double energy_MeVu, bool searchForward) override;
    // Whatever length is given, the length is "La" + "Lelectrode" + "Lb"; the length coefficient is the
    // electrodes' share of it.
    void SetLength(double length_m, bool noRebuild) override;
    bool RecalculateMatrix(bool) override { return false; }
    void SetMatrixMode(int) override {}
    void SetRigidity(double) override {}
    // B-rho of the setting fragment at the block's own charge state.
    double GetRigidity() override;
    // Keeps (gives back) the phase shift and the deflection plane's slit around scans.
    void SaveSetting() override;
    void RestoreSetting() override;
    // Tunes the phase (or only the slit) for the setting fragment arriving as the line calculation gives
    // it; the momentum is not used.
    void TuneToMomentum(double momentum_MeVc) override;

    // Transverse position (mm) behind the block of an ion entering the drift before the electrodes with
    // energy_MeVu at time t0_ns and angle_mrad; 0 below 1e-4 MeV/u. The ion takes its charge state of this
    // block.
    double Deflection(Creglage& ion, double energy_MeVu, double t0_ns, double angle_mrad);
    // Centres the deflection plane's slit on the setting fragment's deflection (useDeflection) or on the
    // axis; nothing while the phase is searched ("TuningMode" 1) without "AutoSetSlits".
    void SetSlitFromDeflection(double energy_MeVu, double t_ns, bool useDeflection);

    RfSettings& Rf() { return m_rf; }
    const RfSettings& Rf() const { return m_rf; }
    double Frequency() const;          // MHz, of the RF in force (the beam's unless set by hand)
    double AngularFrequency() const;   // rad/s
    void SetRfFrequency(double frequency_MHz) { m_rf.SetManualFrequency(frequency_MHz); }
    double GetRfFrequency() const { return m_rf.GetManualFrequency(); }
    int GetFieldInputMode() const { return m_rf.GetFieldInputMode(); }
    void SetVoltageMode(bool voltageGiven) { m_rf.SetVoltageMode(voltageGiven); }
    double GetField() { return m_rf.GetField(); }
    double GetVoltage() { return m_rf.GetVoltage(); }
    double GetGap() { return m_rf.GetGap(); }
    void SetField(double field_kVm) { m_rf.SetField(field_kVm); }
    void SetVoltage(double voltage_kV) { m_rf.SetVoltage(voltage_kV); }
    void SetGap(double gap_mm) { m_rf.SetGap(gap_mm); }

    // "KickerSettings".
    int GetDeflectionPlane() const { return m_plane; }          // "XYdirection": 0 x, 1 y
    void SetDeflectionPlane(int plane) { m_plane = plane != 0 ? 1 : 0; }
    double GetLengthBefore() const { return m_La; }             // "La", m
    double GetElectrodeLength() const { return m_Le; }          // "Lelectrode", m
    double GetLengthAfter() const { return m_Lb; }              // "Lb", m
    // Each part of the length; the block length follows.
    void SetLengths(double before_m, double electrode_m, double after_m);
    int GetAutoSetSlits() const { return m_autoSetSlits; }       // "AutoSetSlits"
    void SetAutoSetSlits(int on) { m_autoSetSlits = on; }
    // A stored mode or target out of range (a damaged file) is taken as the nearest one.
    int GetTuningMode() const { return m_tuningMode; }           // "TuningMode": 0 position, 1 phase
    void SetTuningMode(int mode) { m_tuningMode = mode <= 0 ? 0 : 1; }
    int GetTuneOnPosition() const { return m_tuneOn; }           // "TuneOnPosition"
    void SetTuneOnPosition(int target)
    {
        m_tuneOn = target < kRisingZero ? kRisingZero : target > kSlitFromValley ? kSlitFromValley : target;
    }
    double GetSavedPhase() const { return m_savedPhase; }
    KickCoefficients& Kick() { return m_kick; }
    const KickCoefficients& Kick() const { return m_kick; }
    // Distance (m) from the middle of the electrodes to the block's exit, over which a deflection builds up
    // from its kick angle; 1 when the parts give none.
    double KickDistance() const
    {
        const double L = 0.5 * m_Le + m_Lb;
        return L > 0.0 ? L : 1.0;
    }
    const s_slit_one& GetSavedSlit() const { return m_savedSlit; }

private:
    s_slit_one& deflectionSlit() { return Plane(m_plane).Slit(); }
    // The phase search for the setting fragment arriving with E at t.
    void tunePhase(Creglage& fragment, double E, double t);
    double deflectionAtPhase(Creglage& fragment, double E, double t, double phase_deg);

    int m_plane = 1;
    double m_La = 0.0;
    double m_Le = 0.7;
    double m_Lb = 1.5;
    RfSettings m_rf;
    int m_autoSetSlits = 1;
    int m_tuningMode = 1;
    int m_tuneOn = kFallingZero;
    double m_savedPhase = 0.0;
    KickCoefficients m_kick;
    s_slit_one m_savedSlit;
};

} // namespace zefo
