#pragma once
// An RF buncher (kind 14): a cavity that changes each ion's energy by the RF phase at its passage, to
// bunch or debunch the beam in time. Its length is a drift before the gap ("La"), the gap and a drift
// after it ("Lb"); optically it is a drift of that length. TrackIon steps an ion through the gap and gives
// its energy behind the block and the time at the block's exit, and keeps the time, energy, velocity,
// phase and field profiles of the last tracked ion along the gap. No rigidity of its own.
//
// Units: lengths and gap m, field kV/m, voltage kV, frequency MHz, phase degrees, times ns, energies MeV/u.
#include "base/missing_value.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/RfSettings.h"

#include <array>
#include <memory>

namespace zefo {

class Creglage;
class distribution;

class BLOCK_Buncher : public BLOCK_Optic {
public:
    // What TrackIon returns instead of an energy.
    static constexpr double kTooSlow = -776.0;   // the ion enters below 1e-4 MeV/u
    // The tracking profiles.
    enum Profile : int { kTime = 0, kEnergy = 1, kVelocity = 2, kPhase = 3, kSine = 4, kProfiles = 5 };

    BLOCK_Buncher(const char* name, BLOCK* insertAfter, BeamLine& line);
    ~BLOCK_Buncher() override;

    // Whatever length is given, the length is "La" + "Gap" + "Lb" and the matrix is rebuilt; the length
    // coefficient is the gap's share of it.
    void SetLength(double length_m, bool noRebuild) override;
    // A drift of the block length; a remote request leaves the matrix alone (false).
    bool RecalculateMatrix(bool remote) override;
    void SetMatrixMode(int) override {}
    // B-rho (Tm) of the setting fragment at the charge state of the nearest rigidity block before the block.
    double GetRigidity() override;

    // Transit-time factor at energy_MeVu: the manual one ("ttf_mode" 1), else a polynomial in the ion's
    // velocity between 1.517 and 28.49 cm/ns and 1 outside.
    double TransitTimeFactor(double energy_MeVu) const;
    // The energy (MeV/u) of the ion behind the block, entering the drift before the gap with energy_MeVu at
    // t0_ns; kTooSlow or kMissingValue. The ion takes its charge state of this block. The exit time is kept
    // (GetTime), and the profiles along the gap hold the ion's track (up to where it stopped).
    double TrackIon(Creglage& ion, double energy_MeVu, double t0_ns);
    // Five profiles over [0, gap] with the default bin count / none.
    void CreateTrackingProfiles();
    void FreeTrackingProfiles();
    // Null until the first track.
    const distribution* GetProfile(int which) const { return m_profiles[static_cast<std::size_t>(which)].get(); }
    double GetTime() const { return m_time; }   // ns

    RfSettings& Rf() { return m_rf; }
    const RfSettings& Rf() const { return m_rf; }
    double Frequency() const;          // MHz, of the RF in force (the beam's unless set by hand)
    double AngularFrequency() const;   // rad/s
    void SetRfFrequency(double frequency_MHz) { m_rf.SetManualFrequency(frequency_MHz); }
    double GetRfFrequency() const { return m_rf.GetManualFrequency(); }
    void SetTransitTimeFactor(double factor) { m_ttfManual = factor; }
    double GetTransitTimeFactor() const { return m_ttfManual; }
    int GetFieldInputMode() const { return m_rf.GetFieldInputMode(); }
    void SetVoltageMode(bool voltageGiven) { m_rf.SetVoltageMode(voltageGiven); }
    double GetField() { return m_rf.GetField(); }
    double GetVoltage() { return m_rf.GetVoltage(); }
    double GetGap() { return m_rf.GetGap(); }
    void SetField(double field_kVm) { m_rf.SetField(field_kVm); }
    void SetVoltage(double voltage_kV) { m_rf.SetVoltage(voltage_kV); }
    // The other of field and voltage follows; then the length.
    void SetGap(double gap_m);

    // "BuncherSettings".
    double GetLengthBefore() const { return m_La; }   // "La", m
    double GetLengthAfter() const { return m_Lb; }    // "Lb", m
    // Both drifts; the block length follows.
    void SetDrifts(double before_m, double after_m);
    int GetTtfMode() const { return m_ttfMode; }       // "ttf_mode": 0 calculated, 1 manual ("ttf_manual")
    void SetTtfMode(int mode) { m_ttfMode = mode; }
    int GetTuningMode() const { return m_tuningMode; } // "tuning_mode" (read by the dialog and the Monte Carlo)
    void SetTuningMode(int mode) { m_tuningMode = mode; }

private:
    double m_La = 0.0;
    double m_Lb = 0.0;
    int m_ttfMode = 1;
    int m_tuningMode = 2;
    std::array<std::unique_ptr<distribution>, kProfiles> m_profiles;
    RfSettings m_rf;
    double m_ttfManual = 1.0;
    double m_time = 0.0;   // ns
};

} // namespace zefo
