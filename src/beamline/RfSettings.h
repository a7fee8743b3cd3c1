#pragma once
// The radio-frequency settings that the RF separator and the RF buncher share: the frequency (the
// accelerator's or a manual one), the phase shift and the electrodes, whose field amplitude and voltage
// amplitude follow each other through the gap, one of the two being the input.
//
// Units: frequency MHz, phase degrees, field kV/m, voltage kV; the gap in the unit the owner gives
// (mm for the separator, m for the buncher).

namespace zefo {

class Cproj;

class RfSettings {
public:
    // gapToMetre: the gap unit in metres; smallestGapReplacement: what a gap below 1e-10 becomes.
    RfSettings(double voltage_kV, double gap, double manualFrequency_MHz, double phase_deg, double gapToMetre,
               double smallestGapReplacement);

    // The manual frequency in manual mode ("RFmode" 1), else the RF frequency of the primary beam (0
    // without one).
    double Frequency(const Cproj* beam) const;
    double AngularFrequency(const Cproj* beam) const;   // rad/s
    int GetRfMode() const { return m_rfMode; }
    void SetRfMode(int mode) { m_rfMode = mode; }
    double GetManualFrequency() const { return m_manual; }        // "RFmanual"
    void SetManualFrequency(double frequency_MHz) { m_manual = frequency_MHz; }
    double GetPhaseShift() const { return m_phase; }              // "PhaseShift", degrees
    void SetPhaseShift(double phase_deg) { m_phase = phase_deg; }
    double PhaseShiftRadians() const;

    // "EUmode": 1 the voltage is the input, 0 the field.
    int GetFieldInputMode() const { return m_voltageMode; }
    void SetVoltageMode(bool voltageGiven) { m_voltageMode = voltageGiven ? 1 : 0; }
    // The field; in voltage mode recomputed from the voltage first.
    double GetField();
    // The voltage; in field mode recomputed from the field first.
    double GetVoltage();
    // The gap; one below 1e-10 in magnitude is replaced first.
    double GetGap();
    // The field is taken only in field mode, the voltage only in voltage mode; the other follows.
    void SetField(double field_kVm);
    void SetVoltage(double voltage_kV);
    // The other of field and voltage follows the new gap.
    void SetGap(double gap);
    double StoredGap() const { return m_gap; }

private:
    void followInput();

    double m_field = 0.0;     // "ElecField", kV/m
    double m_voltage;         // "Voltage", kV
    double m_gap;             // "Gap"
    int m_voltageMode = 1;    // "EUmode"
    int m_rfMode = 0;         // "RFmode"
    double m_manual;          // "RFmanual", MHz
    double m_phase;           // "PhaseShift", degrees
    double m_gapToMetre;
    double m_smallestGapReplacement;
};

} // namespace zefo
